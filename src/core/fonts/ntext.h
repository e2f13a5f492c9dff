// Layout of TEXT elements: painting, collecting strokes, extent, lines, conversion.
#pragma once

class NDc;
class NElement;

// Lays the text out with the insertion point moved by (offX, offY) and places each glyph: painted
// on dc with the current pen, or, with collect set, appended to buffer (which must hold
// TextElementCount records). Returns the number of records collected.
int DrawText(const NElement& e, NDc* dc, float offX, float offY, bool draft, bool collect,
             NElement* buffer, bool firstOnly);
// The box of the text's rendered strokes; 32000/-32000 when it places no glyph.
void TextExtent(const NElement& e, float& xmin, float& ymin, float& xmax, float& ymax);
// Start of the first stroke of the text's rendering (the insertion point when there is none).
void TextStart(const NElement& e, float& x, float& y);
