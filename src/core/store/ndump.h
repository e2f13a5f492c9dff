// Diagnostic dump of a drawing store as an HTML page: the undo register, every layer entry and
// every element with all its fields and flag names.
#pragma once
#include <ostream>
#include <string>

class NGraphic;

// Writes the page (UTF-8; element texts and layer names converted from Latin-1 and escaped;
// numbers in the C form whatever the locale).
void writeStoreHtml(const NGraphic& g, std::ostream& out);

// Writes the page to debug.html in the cache folder, creating the folder. Returns the path
// written, or an empty string when the file could not be written.
std::string dumpStoreHtml(const NGraphic& g);
