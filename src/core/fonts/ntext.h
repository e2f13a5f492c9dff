// Layout of TEXT elements: painting, collecting strokes, extent, lines, conversion.
//
// A TEXT element: insertion point (x1, y1) (the centre of the circle for circular texts), height
// y2 (9 font units = y2), angle a1 in degrees, font number a2 (0 or 1; negative: no text),
// character spacing x2, blank width cx, line spacing cy, circle radius cr, alignment CENTER or
// RIGHT, circular placement ROUNDIN (clockwise, letters outside) or ROUNDOUT (counter-clockwise,
// letters inside). Its bytes are Latin-1; LF starts a new line, CR is ignored, the blank
// advances by cx. The text ends at its first NUL or after len - 1 bytes.
//
// Every function answers 0, nothing or the empty result for an element that is not a TEXT or
// whose font number is negative.
#pragma once
#include <string>
#include <vector>

class NDc;
class NElement;
class NGraphic;

// Lays the text out with the insertion point moved by (offX, offY) and places each glyph: painted
// on dc with the current pen (glyphs outside the store's window are skipped unless it prints;
// draft adds the outline of each line's box and leaves out the lines that start at index 9 or
// later and all from the 32nd on), or, with collect set, appended to buffer. capacity is the
// number of records buffer holds; -1 means TextElementCount(e), the size the buffer must have.
// firstOnly stops after the first glyph placed. Returns the number of records collected.
int DrawText(const NElement& e, NDc* dc, float offX, float offY, bool draft, bool collect,
             NElement* buffer, bool firstOnly, int capacity = -1);
// The placed strokes of the text as free-standing LINE and ARC records (those of the store).
std::vector<NElement> TextStrokes(const NElement& e);
// Width in drawing units of the line that starts at character index i (up to the next LF, CR or
// end): blanks add cx, glyphs their width plus x2, less one x2 after a last glyph; at least 0.
float LineWidth(const NElement& e, int i);
// Number of records DrawText collects: the glyph records of every character but LF, CR, blank.
int TextElementCount(const NElement& e);
// The box of the text: squares of side y2 around each glyph's middle; 32000/-32000 when the
// text places no glyph.
void TextExtent(const NElement& e, float& xmin, float& ymin, float& xmax, float& ymax);
// Start of the first stroke of the text's rendering (the insertion point when there is none).
void TextStart(const NElement& e, float& x, float& y);
// End of the last stroke of the text's rendering, where cutting the text leaves the tool (the
// start of the first stroke when there is none).
void TextEnd(const NElement& e, float& x, float& y);
// 1 + the number of LF characters.
int LineCount(const NElement& e);
// Line k of the text (LF separates, a CR next to the LF belongs to the separator, empty lines
// count), at most size - 1 bytes and a NUL into dest; empty beyond the last line.
void GetLine(const NElement& e, int k, char* dest, int size);
std::string GetLine(const NElement& e, int k);
// "Convert text in elements": every visible, tagged text is replaced by its strokes, on the
// text's layer, in the store's open undo step (the caller closes it with newUndoStep and
// repaints). A text that yields no stroke stays.
void ConvertTexts(NGraphic& graphic, NDc* dc);
