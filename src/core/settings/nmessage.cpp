#include "settings/nmessage.h"

#include "settings/nenv.h"

NMessage::NMessage(NEnv& env) : env_(env) {}

const char* NMessage::text(int n) const {
  if (n < 0 || n >= Count || !texts_[static_cast<std::size_t>(n)]) return nullptr;
  return texts_[static_cast<std::size_t>(n)]->c_str();
}

std::string NMessage::str(int n) const {
  const char* t = text(n);
  return t ? std::string(t) : std::string();
}

void NMessage::set(int n, std::string_view t) {
  if (n < 0 || n >= Count) return;
  texts_[static_cast<std::size_t>(n)] = std::make_unique<std::string>(t);
}

int NMessage::box(int n, int captionN, int type) const {
  if (n >= Count || captionN >= Count) return 3;
  return env_.port.messageBox(str(n), captionN > 0 ? str(captionN) : std::string(), type);
}

int NMessage::boxText(std::string_view t, int captionN, int type) const {
  if (captionN >= Count) return 3;
  return env_.port.messageBox(t, captionN > 0 ? str(captionN) : std::string(), type);
}

void NMessage::hint(int n) const { env_.port.hint(str(n)); }

void NMessage::hintText(std::string_view t) const { env_.port.hint(t); }

bool NMessage::load() { return false; }

bool NMessage::loadFile(const std::string&) { return false; }

void NMessage::parse(std::string_view) {}

std::string NMessage::helpTarget(std::string_view) const { return env_.programFolder() + "help/"; }

void NMessage::showHelp(std::string_view topic) const {
  env_.port.startProgram(env_.ini.BrowserPath, helpTarget(topic));
}
