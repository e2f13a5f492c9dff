// The drawing element: one fixed-size record per point, line, arc, circle, text or rapid move.
// Coordinates are single-precision millimetres; angles are degrees counter-clockwise from +x.
#pragma once
#include <cstdint>
#include <memory>

class NGraphic;
class NDc;

// Flag bits of NElement::flags: kind bits and state bits.
enum NElementFlag : std::uint32_t {
  VISIBLE = 1u << 0,
  POINT = 1u << 1,
  LINE = 1u << 2,
  ARC = 1u << 3,
  CIRCLE = 1u << 4,
  TEXT = 1u << 5,
  REVERSED = 1u << 6,   // arc or circle runs clockwise from a1 to a2
  TAGGED = 1u << 7,
  TAGGED1 = 1u << 8,    // start point selected (stretching)
  TAGGED2 = 1u << 9,    // end point selected (stretching)
  ROUNDOUT = 1u << 10,  // text along a circle, outside
  ROUNDIN = 1u << 11,   // text along a circle, inside
  CENTER = 1u << 12,
  RIGHT = 1u << 13,
  VCENTER = 1u << 14,
  BOTTOM = 1u << 15,
  UNDO = 1u << 16,      // deleted; waits in the store for a redo
  CONV = 1u << 17,      // work mark of contour building
  RADCORR = 1u << 18,
  RADCORL = 1u << 19,
  RADCORO = 1u << 20,
  CONTBEG = 1u << 21,
  CONTEND = 1u << 22,
  RAPID = 1u << 23,
  STARTWAY = 1u << 24,
  ENDWAY = 1u << 25,
  OPENCONT = 1u << 26,
};

// Name of a flag bit (0..26), for dumps; null for unused bits.
const char* flagName(int bit);

class NElement {
 public:
  NElement() { clear(); }
  explicit NElement(NGraphic* owner) : graphic(owner) { clear(); }
  // Copies are complete (undo step numbers included); assign() is the editing copy.
  NElement(const NElement& other);
  NElement& operator=(const NElement& other);
  NElement(NElement&& other) noexcept;
  NElement& operator=(NElement&& other) noexcept;
  ~NElement() = default;

  // ---- record operations
  void clear();
  // Copies geometry, flags, layer, contour and text; not the owner nor the undo step numbers.
  void assign(const NElement* src);
  void assign(const NElement& src) { assign(&src); }
  bool equals(const NElement* other) const;
  void setPoint(float x, float y, int layer);
  void setRapid(float x, float y);
  void setLine(float xa, float ya, float xb, float yb, int layer);
  void setArc(float cx, float cy, float r, float a1, float a2, bool reversed, int layer);
  void setCircle(float cx, float cy, float r, float a1, float a2, bool reversed, int layer);
  // A text buffer of size bytes (at least 1) holding as much of the string as fits.
  void setText(float x, float y, int font, const char* string, int size, std::uint32_t style,
               float height, float angle, float radius, float charSpacing, float blankWidth,
               float lineSpacing, int layer);
  void setString(const char* string, int size);
  const char* textPtr() const { return text.get(); }

  // Mask of the kind bit (STARTWAY, ENDWAY, LINE, ARC, CIRCLE, POINT, TEXT in this order), or -1.
  int typeCode() const;
  bool has(std::uint32_t bits) const { return (flags & bits) != 0; }
  bool tag();
  bool untag();
  void toggleTag() { flags ^= TAGGED; }
  void setDirection(bool ccw);
  void reverse();
  int roundMode() const;
  int alignMode() const;
  bool isOnScreen() const;

  // ---- measures (dispatching on typeCode)
  void extent(float& xmin, float& ymin, float& xmax, float& ymax) const;
  float length() const;
  float arcSweep() const;
  float refX() const;
  float refY() const;
  float pathMidX() const;
  float pathMidY() const;
  float startDir() const;
  float endDir() const;
  float midDir() const;
  float startX() const;
  float startY() const;
  // One piece (1 or 2) of an approach or departure way; false when there is none.
  bool wayPart(int part, NElement& out) const;

  // ---- arc bookkeeping (ARC and CIRCLE only)
  void updateArcPoints();
  void updateArcAngles();
  void updateRadius();
  void setRadius(float r);
  void setStartAngle(float a);
  void setEndAngle(float a);

  // ---- points on the element; (32000, 32000) when there is none
  void pointAtDistance(float& x, float& y, float d, bool fromStart) const;
  void footPoint(float& x, float& y, float px, float py) const;
  bool runsForward(float xa, float ya, float xb, float yb) const;

  // ---- transforms
  void move(float dx, float dy);
  void rotate(float a, float px, float py);
  void scale(float f, float px, float py);
  void mirror(float xa, float ya, float xb, float yb);

  // ---- fields, in record order
  std::uint32_t flags = 0;
  NGraphic* graphic = nullptr;
  std::uint8_t Layernumber = 0;
  std::int32_t Contour = 0;
  std::uint8_t unumD = 0;
  std::uint8_t unumC = 0;
  float x1 = 0, y1 = 0, x2 = 0, y2 = 0, cx = 0, cy = 0, cr = 0, a1 = 0, a2 = 0;
  std::unique_ptr<char[]> text;
  std::int32_t len = -1;  // size of text including the terminating zero; -1 without text
};
