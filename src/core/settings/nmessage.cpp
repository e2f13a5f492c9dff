/*
 * Loads the numbered message catalog of the chosen language and hands its texts to message boxes
 * and hints through the port. The catalog file is a series of words, a number followed by its
 * text; parse stores each text under its number, so a later entry replaces an earlier one. Help
 * topics map through a fixed table to pages of the help folder, which are opened in the configured
 * browser as file URLs. Documents are opened in the configured editor. A program that cannot be
 * started is logged and reported in a warning box.
 */
#include "settings/nmessage.h"

#include <climits>

#include "base/nfiles.h"
#include "base/nnumber.h"
#include "nc/nfileparse.h"
#include "settings/nenv.h"
#include "settings/nregister.h"

namespace {

// Longest message text in bytes.
constexpr std::size_t kMaxText = 1020;

struct HelpTopic {
  std::string_view topic;
  std::string_view page;  // below the help folder, with its anchor
};

// Each topic appears in only one row, so helpPage yields one page or an empty string; two topics
// share m13.html#camtools.
constexpr HelpTopic kHelpTopics[] = {
    {"contents", "index.html"},
    {"cam", "m11.html"},
    {"dlg_cam_auto", "m11.html#automatic"},
    {"dlg_cam_manual", "m11.html#manual"},
    {"dlg_font", "m07.html#texts"},
    {"dlg_layer", "m08.html#layers"},
    {"edit_move", "m08.html#move"},
    {"edit_rotate", "m08.html#rotate"},
    {"edit_scale", "m08.html#scale"},
    {"edit_mirror", "m08.html#mirror"},
    {"edit_move_rotate", "m08.html#move_rotate"},
    {"edit_rotate_rotate", "m08.html#rotate_rotate"},
    {"snap_distance", "m10.html#snap"},
    {"cam_edit_move", "m13.html#camtools"},
    {"cam_edit_scale", "m13.html#camtools"},
    {"dlg_options", "index.html#options"},
};

// The pages of every row that names the topic, appended in table order.
std::string helpPage(std::string_view topic) {
  std::string page;
  for (const HelpTopic& t : kHelpTopics)
    if (t.topic == topic) page += t.page;
  return page;
}

bool isBlank(char c) { return NFileParse::isSpace(c); }

// A cut inside a UTF-8 sequence would leave a broken character at the end.
std::size_t utf8Cut(std::string_view s, std::size_t n) {
  if (s.size() <= n) return s.size();
  while (n > 0 && (static_cast<unsigned char>(s[n]) & 0xC0) == 0x80) --n;
  return n;
}

// Decimal value of the leading digits (after an optional sign); 0 when there are none.
int leadingNumber(std::string_view w) {
  long long v = 0;
  if (scanLeadingInt(w, v) == 0) return 0;
  // The scanned value is clamped into int, so a huge number such as 99999999999 becomes INT_MAX
  // and is then stopped by the Count check.
  return static_cast<int>(v < INT_MIN ? INT_MIN : v > INT_MAX ? INT_MAX : v);
}

std::string percentEncoded(std::string_view path) {
  static constexpr char hex[] = "0123456789ABCDEF";
  std::string out;
  for (char ch : path) {
    auto c = static_cast<unsigned char>(ch);
    // Letters, digits and '/', '-', '.', '_' and '~' stay as they are; every other byte, each byte
    // of a UTF-8 character included, becomes %XX in upper-case hex, e.g. a space becomes %20 and
    // '#' becomes %23.
    bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                 c == '/' || c == '-' || c == '.' || c == '_' || c == '~';
    if (plain) {
      out += ch;
    } else {
      out += '%';
      out += hex[c >> 4];
      out += hex[c & 15];
    }
  }
  return out;
}

}  // namespace

NMessage::NMessage(NEnv& env) : env_(env) {}

const char* NMessage::text(int n) const {
  // Null for a number outside the catalog or one never loaded; the pointer stays valid until that
  // number is set again.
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
  // 3 is NBox::AnsNone, returned without showing a box when a number lies beyond the catalog; a
  // caption number of 0 or below gives an empty caption.
  if (n >= Count || captionN >= Count) return 3;
  return env_.port.messageBox(str(n), captionN > 0 ? str(captionN) : std::string(), type);
}

int NMessage::boxText(std::string_view t, int captionN, int type) const {
  if (captionN >= Count) return 3;
  return env_.port.messageBox(t, captionN > 0 ? str(captionN) : std::string(), type);
}

void NMessage::hint(int n) const { env_.port.hint(str(n)); }

void NMessage::hintText(std::string_view t) const { env_.port.hint(t); }

bool NMessage::load() {
  const std::string& language = env_.ini.Language;
  if (loadFile(env_.programFolder() + language + ".mes")) return true;
  // This text is built in and in English, because the catalog that would translate it is the one
  // that failed to load.
  boxText("Can't open file '" + language +
              ".mes'\nPlease check the Entry 'Language'\nin the file 'millvane.ini'!",
          0, NBox::Ok);
  return false;
}

bool NMessage::loadFile(const std::string& path) {
  std::string bytes;
  if (!readWholeFile(path, bytes)) return false;
  parse(bytes);
  return true;
}

void NMessage::parse(std::string_view bytes) {
  if (bytes.substr(0, 3) == "\xEF\xBB\xBF") bytes.remove_prefix(3);  // a UTF-8 mark of an editor
  std::size_t pos = 0;
  // The next word, whole: a word longer than a limit is cut, never split into two words.
  auto nextWord = [&](std::string_view& w) {
    while (pos < bytes.size() && isBlank(bytes[pos])) ++pos;
    if (pos >= bytes.size()) return false;
    std::size_t start = pos;
    while (pos < bytes.size() && !isBlank(bytes[pos])) ++pos;
    w = bytes.substr(start, pos - start);
    return true;
  };
  std::string_view w, t;
  while (nextWord(w)) {
    // A comment runs from a whole word "//" to the end of its line; "//" joined to other
    // characters is not a comment.
    if (w == "//") {
      while (pos < bytes.size() && bytes[pos] != '\n' && bytes[pos] != '\r') ++pos;
      continue;
    }
    int n = leadingNumber(w);
    // A number beyond the catalog ends the parse; nothing after it is read.
    if (n >= Count) break;
    if (!nextWord(t)) break;
    // A negative number still takes its text word with it, so the following words stay paired.
    if (n < 0) continue;
    std::string text(t.substr(0, utf8Cut(t, kMaxText)));
    // Words cannot hold blanks, so '_' stands for a space and '~' for a line break: the entry 12
    // Open_file~now stores "Open file", a line break and "now" as message 12.
    for (char& c : text) {
      if (c == '_') c = ' ';
      else if (c == '~') c = '\n';
    }
    texts_[static_cast<std::size_t>(n)] = std::make_unique<std::string>(std::move(text));
  }
}

std::string NMessage::helpTarget(std::string_view topic) const {
  return env_.programFolder() + "help/" + helpPage(topic);
}

std::string NMessage::helpUrl(std::string_view topic) const {
  std::string page = helpPage(topic);
  // The anchor is split off before encoding so that its '#' does not become %23;
  // m11.html#automatic gives the file URL of help/m11.html followed by #automatic.
  std::size_t hash = page.find('#');
  std::string anchor = hash == std::string::npos ? std::string() : page.substr(hash);
  std::string url = "file://" + percentEncoded(env_.programFolder() + "help/" + page.substr(0, hash));
  return url + anchor;
}

void NMessage::showHelp(std::string_view topic) const {
  const std::string url = helpUrl(topic);
  if (!env_.port.startProgram(env_.ini.BrowserPath, url)) reportNotOpened(url);
}

void NMessage::openInEditor(const std::string& fileName) const {
  // A relative name that begins with '-' would reach the editor as an option.
  std::string arg = !fileName.empty() && fileName[0] == '-' ? "./" + fileName : fileName;
  // The desktop's opener would hand an NC program back to this program when it is the
  // handler of NC programs: the editor is then the default application of plain text.
  const std::string& editor = env_.ini.EditorPath;
  if (editor == "xdg-open" || editor.ends_with("/xdg-open")) {
    const std::vector<std::string> command = plainTextEditor(env_.port, arg);
    // An empty command means no plain-text editor was found, and it is reported like a failed
    // start.
    if (command.empty() || !env_.port.startCommand(command)) reportNotOpened(arg);
    return;
  }
  if (!env_.port.startProgram(editor, arg)) reportNotOpened(arg);
}

void NMessage::reportNotOpened(const std::string& document) const {
  std::string shown = document;
  // Only a file URL is turned back into a path; any other document is shown as it was given.
  if (shown.rfind("file://", 0) == 0) {
    // The file behind the URL, anchor dropped and %XX decoded.
    std::string path = shown.substr(7, shown.find('#') == std::string::npos
                                           ? std::string::npos
                                           : shown.find('#') - 7);
    shown.clear();
    for (std::size_t i = 0; i < path.size(); ++i) {
      auto hexValue = [](char c) {
        return c >= '0' && c <= '9' ? c - '0' : c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
      };
      // Only upper-case %XX is decoded, the form percentEncoded writes; a '%' without two such
      // digits after it is kept, e.g. a%20b becomes "a b".
      if (path[i] == '%' && i + 2 < path.size() + 0 && hexValue(path[i + 1]) >= 0 &&
          hexValue(path[i + 2]) >= 0) {
        shown += static_cast<char>(hexValue(path[i + 1]) * 16 + hexValue(path[i + 2]));
        i += 2;
      } else {
        shown += path[i];
      }
    }
  }
  // The decoded path goes to the log as well, which is written only when LogFile is 1.
  env_.ini.logText("No program opened:");
  env_.ini.logText(shown);
  boxText(str(MsgNotOpened) + "\n\n" + shown, 0, NBox::Ok | NBox::IconWarning);
}

bool NMessage::knowsHelpTopic(std::string_view topic) { return !helpPage(topic).empty(); }

std::vector<std::string> NMessage::helpPages() {
  std::vector<std::string> pages;
  // The pages come in table order, one per row, so a page named by two topics appears twice.
  for (const HelpTopic& t : kHelpTopics) pages.emplace_back(t.page);
  return pages;
}
