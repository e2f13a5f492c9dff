// Dumps of a drawing store: as an HTML page for diagnosis (the undo register, every layer entry
// and every element with all its fields and flag names) and as JSON Lines for tools and tests.
#pragma once
#include <cstdio>
#include <ostream>
#include <string>

class NElement;
class NGraphic;

// Writes the page (UTF-8; element texts and layer names converted from Latin-1 and escaped;
// numbers in the C form whatever the locale).
void writeStoreHtml(const NGraphic& g, std::ostream& out);

// The store as JSON Lines: a header with the file name and the layers, then one object per
// element slot (kind, layer, flag names, the nine numbers, the text). Numbers locale-free.
// The kind of an element as the dumps and reports name it: LINE, ARC, CIRCLE, POINT, TEXT,
// RAPID, or NONE.
const char* elementKindName(const NElement& e);

void writeStoreJsonLines(std::FILE* f, const std::string& file, const NGraphic& g);

// Writes the page to debug.html in the cache folder, creating the folder. Returns the path
// written, or an empty string when the file could not be written.
std::string dumpStoreHtml(const NGraphic& g);
