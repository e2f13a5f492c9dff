// Inside the DXF reader: the flat scanner with its working values, shared by the files that
// handle the plain entities (ndxf_read.cpp) and the curves (ndxf_curves.cpp).
#pragma once
#include <string>
#include <vector>

#include "base/nnumber.h"
#include "formats/ndxf.h"
#include "store/ngraphic.h"

namespace dxf {

// Two points are equal when they differ by less than tol in x and in y.
inline bool samePoint(float xa, float ya, float xb, float yb, float tol = 0.0001f) {
  float dx = xa - xb, dy = ya - yb;
  return dx < tol && dx > -tol && dy < tol && dy > -tol;
}

// Text of a TEXT entity or a layer name as the store keeps it (Latin-1): UTF-8 converted when
// the file is UTF-8, Windows-1252 bytes without a Latin-1 twin made '?' otherwise; then
// \U+XXXX escapes replaced by their Latin-1 character or '?'.
std::string storeText(const char* value, std::size_t maxBytes, bool utf8);

}  // namespace dxf

class DxfReader {
 public:
  DxfReader(NDxf& file, NGraphic& g);

  // The counting pass: separates CR and LF on the way (the buffer must be fresh) and returns
  // the number of elements the file will give (at least 1 for a readable file).
  long long CountElements();
  // Whether the counting pass met anything of a DXF drawing (a section or a known entity).
  bool foundDxf() const { return foundDxf_; }
  // The reading pass into the store, which holds capacity allocated slots.
  void CreateElements(int capacity);

 private:
  struct Point {
    float x, y;
  };
  struct Segment {
    float xa, ya, xb, yb, bulge;
  };

  // ---- lines and groups
  char* line() { return separating_ ? file_.NextLineSeparating('\r', '\n') : file_.NextLine(); }
  // The next group of the current entity into code_ and value_; false at code 0 (whose value
  // line is not read) or at the end of the buffer.
  bool pair();
  float fval() const { return atofText(value_); }
  int ival() const { return atoiText(value_); }
  void layerGroup();
  void readVersion();

  // ---- counting
  void countEntity(const char* name);

  // ---- elements
  void dispatch(const char* name);
  NElement* slot();
  void commit(NElement& e);
  void grow();
  void tick();
  void makeLine(float xa, float ya, float xb, float yb);

  // ---- plain entities (ndxf_read.cpp)
  void readLayer();
  void readPoint();
  void readLine();
  void readArc();
  void readCircle();
  void readHatch();
  void readText();

  // ---- curves (ndxf_curves.cpp)
  void readPolyline();
  void readVertex();
  void readSeqend();
  void readLwPolyline();
  void readEllipse();
  void readSpline();
  void bulgeSegment(float xa, float ya, float xb, float yb, float bulge);
  void planeSegment(const Segment& sg, bool flip);
  Point ellipsePoint(double phiDeg, bool rotate) const;
  void uniformSpline(std::vector<Point>& p);
  void fitSpline(const std::vector<Point>& fit);
  bool nurbsSpline(const std::vector<Point>& p, int degree, const std::vector<double>& knots,
                   const std::vector<double>& weights);
  float ellipseStep() const;
  float splineSegments() const;

  NDxf& file_;
  NGraphic& g_;
  NEnv& env_;
  bool separating_ = false;
  bool foundDxf_ = false;
  bool utf8_ = false;
  bool outOfMemory_ = false;
  int code_ = 0;
  const char* value_ = "";

  // ---- working values: 0 when reading starts, each changed only by its own group
  float x_ = 0, y_ = 0, x2_ = 0, y2_ = 0;
  float cx_ = 0, cy_ = 0, r_ = 0, a1_ = 0, a2_ = 0;
  int layer_ = 0;
  std::string lastLayer_;
  int index_ = 0;
  int capacity_ = 0;
  int progressCount_ = 0;
  float progressFactor_ = 100.0f;

  bool closed_ = false;
  float firstX_ = 0, firstY_ = 0, prevX_ = 0, prevY_ = 0, pendingBulge_ = 0;
  float lwX_ = 0, lwY_ = 0, lwPrevX_ = 0, lwPrevY_ = 0, lwFirstX_ = 0, lwFirstY_ = 0;
  float axisX_ = 0, axisY_ = 0, ratio_ = 0;
  bool mirrored_ = false;
  bool polyFlip_ = false;             // the POLYLINE's plane is seen from below
  std::vector<Segment> lwSegments_;   // the segments of the LWPOLYLINE being read
};
