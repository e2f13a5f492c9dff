/*
 * Turns field text into numbers with the leading-number scanners and numbers into the short texts
 * used by fields and value lists.
 */
#include "dialogs/nnumbers.h"

#include <charconv>
#include <cmath>
#include <string>

#include "base/nnumber.h"

namespace {
std::string afterBlanks(const QString& text) {
  // The text is converted to UTF-8 first; the six C whitespace characters count as blanks.
  const std::string s = text.toStdString();
  std::size_t i = 0;
  while (i < s.size() && (s[i] == ' ' || s[i] == '\t' || s[i] == '\n' || s[i] == '\r' ||
                          s[i] == '\v' || s[i] == '\f'))
    ++i;
  return s.substr(i);
}
}  // namespace

double fieldValue(const QString& text) {
  // Only truly empty text is NoValue; text of blanks alone goes to the scanner.
  if (text.isEmpty()) return NoValue;
  double v = 0.0;
  if (scanLeadingFloat(afterBlanks(text), v) == 0) return 0.0;
  // A typed "nan" or "inf" would poison coordinates and the store: it counts as no number.
  return std::isfinite(v) ? v : 0.0;
}

long long fieldWholeValue(const QString& text) {
  long long v = 0;
  if (scanLeadingInt(afterBlanks(text), v) == 0) return 0;
  return v;
}

bool isNumberText(const QString& text, bool whole) {
  const std::string s = text.trimmed().toStdString();
  if (s.empty()) return false;
  std::size_t used = 0;
  if (whole) {
    long long v = 0;
    used = scanLeadingInt(s, v);
  } else {
    double v = 0.0;
    used = scanLeadingFloat(s, v);
    if (used != 0 && !std::isfinite(v)) return false;
  }
  // Leftover characters after the scanned number make the text no number, so "12x" gives false.
  return used == s.size();
}

QString formatTrimmed(double v) {
  char buf[400];
  auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, 5);
  // A failed conversion shows "0".
  if (r.ec != std::errc()) return QStringLiteral("0");
  std::string s(buf, r.ptr);
  if (s.find('.') != std::string::npos) {
    while (!s.empty() && s.back() == '0') s.pop_back();
    if (!s.empty() && s.back() == '.') s.pop_back();
  }
  return QString::fromStdString(s);
}

QString trimListEntry(const QString& text) {
  const int point = text.indexOf(QLatin1Char('.'));
  if (point < 0) return text;
  QString s = text;
  while (s.size() > point + 2 && s.endsWith(QLatin1Char('0'))) s.chop(1);
  return s;
}
