#include "settings/nini.h"

#include <charconv>
#include <cstdio>

#include "settings/nenv.h"

NIni::NIni(NEnv& env) : env_(env) {}

void NIni::setDefaults() {
  AutoPop = 1000;
  Initial = 1000;
  Reshow = 500;
  MachineGenerator = "iso";
  Language = "english";
  PreviewElements = 100;
  SnapRange = 32;
  EndpointSize = 2;
  ArrowSize = 3;
  DxfSplineSegments = 16.0f;
  DxfEllipseSegmentAngle = 5.0f;
  BrkContTolerance = 0.002f;
  DelayFactor = 30000;
  SupportSubroutines = 0;
  BorderLeft = 25.0f;
  BorderTop = BorderRight = BorderBottom = 15.0f;
  const std::string& home = env_.programFolder();
  DXFPath = home + "data/dxf";
  PLTPath = home + "data/plt";
  GERPath = home + "data/ger";
  NCPath = home + "data/nc";
  TXTPath = home + "data/txt";
  LogFile = 0;
}

std::string NIni::settingsPath() const { return env_.programFolder() + "millvane.ini"; }
std::string NIni::backupPath() const { return env_.programFolder() + "millvane.bak"; }
std::string NIni::logPath() const { return env_.programFolder() + "logfile.log"; }

void NIni::appendLog(std::string_view record) const {
  if (LogFile != 1) return;
  std::FILE* f = std::fopen(logPath().c_str(), "ab");
  if (!f) return;
  std::fwrite(record.data(), 1, record.size(), f);
  std::fclose(f);
}

void NIni::logText(std::string_view text) const {
  if (LogFile != 1) return;
  std::string rec;
  rec.reserve(text.size() + 1);
  rec += '\n';
  rec += text;
  appendLog(rec);
}

void NIni::logInt(long long n) const {
  if (LogFile != 1) return;
  char buf[32];
  buf[0] = ' ';
  auto r = std::to_chars(buf + 1, buf + sizeof buf - 1, n);
  *r.ptr++ = ' ';
  appendLog(std::string_view(buf, static_cast<std::size_t>(r.ptr - buf)));
}

void NIni::logFloat(double x) const {
  if (LogFile != 1) return;
  char buf[400];
  buf[0] = ' ';
  auto r = std::to_chars(buf + 1, buf + sizeof buf - 1, x, std::chars_format::fixed, 6);
  if (r.ec != std::errc()) return;
  *r.ptr++ = ' ';
  appendLog(std::string_view(buf, static_cast<std::size_t>(r.ptr - buf)));
}

bool NIni::readSettings() {
  setDefaults();
  return false;
}

bool NIni::rewriteSettings(const Rewrite&) { return false; }
