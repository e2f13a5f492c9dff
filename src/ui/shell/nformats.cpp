/*
 * Adapts the core's format table and drawing reader and writer to the workstation. It upper-cases
 * extensions, hands a failed read's reason back to the caller, and turns the format lists into the
 * Qt filters and default suffix of the file dialogs.
 */
#include "shell/nformats.h"

#include <cctype>

#include "nc/nncorder.h"
#include "settings/nenv.h"
#include "store/ngraphic.h"

std::string extensionUpper(const std::string& path) {
  std::string ext = fileExtension(path);
  for (char& c : ext) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return ext;
}

bool readDrawingFile(NEnv& env, const std::string& path, NGraphic& g, NNcOrder& nc,
                     std::string* error, NImportReport* report, NTextSettings* text) {
  NReadJob job{env, &nc, report, text};
  bool ok = readDrawing(path, g, job);
  // The reason is copied only on failure, so after a successful read *error keeps whatever it held
  // before.
  if (!ok && error) *error = job.error;
  return ok;
}

bool writeDrawingFile(NEnv& env, const std::string& path, NGraphic& g, std::string* error) {
  return writeDrawing(env, path, g, error);
}

namespace {
QStringList toList(const std::vector<std::string>& v) {
  QStringList out;
  for (const std::string& s : v) out << QString::fromStdString(s);
  return out;
}
}  // namespace

QStringList openDialogFilters() { return toList(openFilters()); }

QStringList saveDialogFilters() { return toList(saveFilters()); }

QString defaultSuffixOf(const QString& saveFilter) {
  for (const NFormat& f : drawingFormats()) {
    if (!f.write || saveFilter != QString::fromStdString(dialogFilter(f))) continue;
    // Drops the first character of the matching writable format's first extension; a filter that
    // matches no writable format falls back to "dxf".
    return QString::fromLatin1(f.extensions[0] + 1);
  }
  return QStringLiteral("dxf");
}
