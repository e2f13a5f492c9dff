// The file formats as the workstation sees them: the core's format table, with NC programs
// read by the application's NC object.
#pragma once
#include <QStringList>
#include <string>

#include "formats/nreaders.h"

class NEnv;
class NGraphic;
class NImportReport;
class NNcOrder;

// The extension of the file name (not of its folders): from the last dot, dot included, in
// capitals; empty without a dot.
std::string extensionUpper(const std::string& path);
// Reads the file into the store, replacing its contents; false (with the reason in *error when
// given) on failure. The report, when given, tells what was read and what was skipped.
// Text files start the text dialog from *text and keep the choice there, when given.
bool readDrawingFile(NEnv& env, const std::string& path, NGraphic& g, NNcOrder& nc,
                     std::string* error, NImportReport* report = nullptr,
                     NTextSettings* text = nullptr);
// Writes the store in the format the extension chooses (DXF or text); false (with the reason in
// *error when given) on failure or an extension that no writer takes.
bool writeDrawingFile(NEnv& env, const std::string& path, NGraphic& g, std::string* error = nullptr);
// The file dialogs' filters from the format table.
QStringList openDialogFilters();
QStringList saveDialogFilters();
// The extension (without its dot, in capitals) that a save filter stands for: "DXF".
QString defaultSuffixOf(const QString& saveFilter);
