// Conversions at the edge between the core's byte strings and Qt's QString.
// Catalog texts and file names are UTF-8; element texts and layer names are Latin-1.
#pragma once
#include <QString>
#include <string>
#include <string_view>

inline QString fromUtf8(std::string_view s) {
  return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
}
inline QString fromLatin1(std::string_view s) {
  return QString::fromLatin1(s.data(), static_cast<qsizetype>(s.size()));
}
inline std::string toUtf8(const QString& s) { return s.toStdString(); }
// Characters outside Latin-1 become '?'.
inline std::string toLatin1(const QString& s) {
  std::string out;
  out.reserve(static_cast<std::size_t>(s.size()));
  for (QChar c : s) out += c.unicode() < 256 ? static_cast<char>(c.unicode()) : '?';
  return out;
}
// File names: the bytes the file system uses (UTF-8 on every desktop we support).
inline QString fromPath(const std::string& p) { return QString::fromLocal8Bit(p.c_str()); }
inline std::string toPath(const QString& p) { return p.toLocal8Bit().toStdString(); }
