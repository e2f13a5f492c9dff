// Layout of TEXT elements: painting, collecting strokes, extent, lines, conversion.
#pragma once

class NElement;

// The box of the text's rendered strokes; 32000/-32000 when it places no glyph.
void TextExtent(const NElement& e, float& xmin, float& ymin, float& xmax, float& ymax);
// Start of the first stroke of the text's rendering (the insertion point when there is none).
void TextStart(const NElement& e, float& x, float& y);
