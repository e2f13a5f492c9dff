// The vocabulary of cutting to size: what a CAM run cuts per layer beyond the drawn line (tool
// offset, depth passes, holding tabs), what the writer learns of each element of a store made
// ready for it, the moves of a written program as the writer meant them, and the motion lines
// of a program as the NC reader met them.
//
// Units: millimetres (drawing units); depths count downwards from the surface (a depth of 3 is
// Z -3); feed rates in millimetres per minute.
#pragma once
#include <cstddef>
#include <cstdint>

// Cutting settings of one layer. All zero (the default) cuts on the drawn line, once, at the depth
// the generator writes by itself.
struct NcCutLayer {
  enum Side : char { On = 'n', Outside = 'o', Inside = 'i' };
  char side = On;           // of the layer's outermost closed contours; nested ones alternate
  float toolDiameter = 0;   // needed by the offsets; also widens the lifted stretch of a tab
  float depth = 0;          // final depth; 0: none set (the generator's own depth is written)
  float stepDown = 0;       // depth of each pass; 0 or not below depth: one pass
  int tabs = 0;             // holding tabs per closed contour
  float tabWidth = 5;       // material left standing along the contour
  float tabHeight = 1;      // above the final depth

  bool offset() const { return side != On && toolDiameter > 0; }
  bool hasDepth() const { return depth > 0; }
  bool operator==(const NcCutLayer&) const = default;
};

// What the writer needs to know of one element of a store made ready by PrepareCuts: the Z of
// the cut (minus the depth of its pass, or of the tab's top) and whether it runs over a tab.
struct NcCutMark {
  float z = 0;
  bool tab = false;
};

// One move of a program as the writer meant it, recorded while writing (NNcOrder::recordPath).
struct NcMove {
  enum Kind : std::uint8_t { Rapid, Line, Arc, Point };
  Kind kind = Line;
  bool tab = false;     // over a holding tab
  bool zKnown = false;  // the layer has a cut depth, so z is what the program must show
  std::uint8_t layer = 0;
  float x0 = 0, y0 = 0, x1 = 0, y1 = 0;  // start and end
  float cx = 0, cy = 0;                  // arc: centre
  float sweep = 0;                       // arc: signed sweep in degrees (+-360: full circle)
  float z = 0;
  float feed = 0;                        // the feed rate in force (mm/min); 0: not known
};

// One line of a program read back that carries X or Y (NNcOrder::readTrace).
struct NcReadStep {
  std::size_t offset = 0;  // of the line in the program's bytes
  std::int16_t motion = 0;   // 0, 1, 2, 3, 12, 13; -1 after a program stop
  std::uint8_t layer = 0;    // the current layer (the Z level) when the move is made
  bool moves = false;        // the target differs from the position before
  std::int32_t element = -1; // the element made by the line, or -1
};
