// Inside the DXF reader: the scanner with its working values, shared by the files that handle
// the plain entities (ndxf_read.cpp), the block references (ndxf_blocks.cpp), the curves
// (ndxf_curves.cpp) and the texts (ndxf_text.cpp).
#pragma once
#include <array>
#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

#include "base/nnumber.h"
#include "formats/ncurvefit.h"
#include "formats/ndxf.h"
#include "formats/ndxf_xform.h"
#include "store/ngraphic.h"

class NImportReport;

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
// The control codes of a TEXT value: %%d degree, %%p plus-minus, %%c diameter, %%% percent,
// %%nnn the character nnn; %%u and %%o (underline, overline) dropped.
std::string textControlCodes(const std::string& latin1);
// The lines of an MTEXT value with its inline formatting removed: \P (and \N) break lines,
// \~ is a blank, \\ \{ \} are the characters, stacked fractions become a/b, groups and
// formatting codes (\A \C \F \H \Q \T \W \p ... up to ';', \L \O \K and their ends) vanish,
// ^I is a blank and ^J a line break.
std::vector<std::string> mtextLines(const std::string& latin1);

// Millimetres per unit of $INSUNITS; 0 for unitless or unknown codes.
double unitFactor(int insunits);
const char* unitName(int insunits);

}  // namespace dxf

class DxfReader {
 public:
  DxfReader(NDxf& file, NGraphic& g);

  // The counting pass: separates CR and LF on the way (the buffer must be fresh) and returns
  // the number of elements the file will give (at least 1 for a readable file). It also finds
  // the block definitions, the units and where the file's structure breaks off.
  long long CountElements();
  // Whether the counting pass met anything of a DXF drawing (a section or a known entity).
  bool foundDxf() const { return foundDxf_; }
  // Why the file cannot be read although it is a DXF drawing (cut short inside a section or a
  // block definition); empty when it can.
  const std::string& damage() const { return damage_; }
  // The reading pass into the store, which holds capacity allocated slots.
  void CreateElements(int capacity);

  void setReport(NImportReport* report) { report_ = report; }

 private:
  struct Point {
    float x, y;
  };
  struct Segment {
    float xa, ya, xb, yb, bulge;
  };
  enum class Section { None, Header, Tables, Blocks, Entities, Other };
  // A block definition found by the counting pass.
  struct Block {
    std::string name;
    double bx = 0, by = 0, bz = 0;  // base point
    std::size_t start = 0;          // buffer position of its first entity's name
    std::size_t end = 0;            // buffer position of its ENDBLK
    long long elements = 0;         // elements its entities give (counted once)
    bool complete = false;          // its ENDBLK was found
  };

  // ---- lines and groups
  char* line() {
    if (pushed_ > 0) return back_[--pushed_];
    return file_.NextLine();
  }
  // Lines given back are read again, the last one given back first.
  void giveBack(char* l) { back_[pushed_++] = l; }
  // Where the next line() starts, and going there.
  std::size_t position() const;
  void seek(std::size_t p);
  // The next group of the current entity into code_ and value_; false at code 0 (whose value
  // line is not read) or at the end of the buffer.
  bool pair();
  // A text group whose value looked like a group code: when the line after it cannot be a
  // group code, the value was an empty line and both lines are read again.
  void emptyValue(char* v);
  static int separatorsBefore(const char* l);
 public:
  // Looks at the line ends of the file's first bytes (before any line is read).
  void measureLineEnds();
 private:
  float fval() const { return atofText(value_); }
  double dval() const { return atofText(value_); }
  int ival() const { return atoiText(value_); }
  // A z value kept as its text: seen from above through a map that keeps the plane, it does
  // not matter and is not converted.
  double height(const char* text) const { return text && !map_.identity ? atofText(text) : 0.0; }
  void layerGroup();
  void headerVariable(const char* name);
  static bool isZeroCode(const char* l);

  // ---- counting (ndxf_read.cpp)
  long long countEntity(int kind, const char* name);
  void countBlock();

  // ---- the reading loop
  // Reads entities until the end of the buffer, or until ENDBLK while inside a block.
  void entities(bool inBlock);
  // The entity whose name was just read. Then the next line is a name (its pairs were read up
  // to the next group 0), or a group code, or the loop ends (ENDBLK inside a block).
  enum class Next { Name, Code, End };
  Next dispatch(const char* name, bool inBlock);
  void skipEntity(const char* name);
  void startEntity();
  void commonGroup() {
    switch (code_) {
      case 5: handle_ = value_; break;
      case 67: paperSpace_ = ival() == 1; break;
      case 210: extrusion_.x = dval(); break;
      case 220: extrusion_.y = dval(); break;
      case 230: extrusion_.z = dval(); break;
      default: break;
    }
  }
  bool inPaperSpace(const char* name);
  void skipDefinition();
  NElement* slot();
  void commit(NElement& e);
  void grow();
  void tick();

  // ---- output through the entity's map (local coordinates; z is the elevation)
  void setEntityMap(const dxf::Vec3& extrusion, bool planar);
  void makePoint(double x, double y, double z = 0);
  void makeLine(double xa, double ya, double xb, double yb, double za = 0, double zb = 0);
  // The arc about (cx, cy) from a1 to a2 (degrees; counter-clockwise unless reversed) in the
  // entity's plane; a full circle when full.
  // directed: the result keeps the way round (polyline segments); otherwise it may run
  // counter-clockwise between the images of the ends (DXF arcs).
  void makeArc(double cx, double cy, double r, double a1, double a2, bool reversed, bool full,
               double z = 0, bool directed = false);
  // The ellipse (or its arc) c + u cos t + v sin t, t from t0 to t1 radians, local coordinates.
  void makeEllipse(const dxf::Vec3& c, const dxf::Vec3& u, const dxf::Vec3& v, double t0, double t1);
  // A curve in local coordinates through the chord tolerance (or the segment settings when the
  // tolerance is 0: then seg is called with the flattened points).
  void fitCurve(const std::function<dxf::Vec3(double)>& local, const std::vector<double>& breaks,
                double segmentStep);
  // Elements already in the drawing's coordinates.
  void emitLine(curvefit::Pt a, curvefit::Pt b);
  void emitArc(curvefit::Pt c, double r, curvefit::Pt a, curvefit::Pt b, bool ccw);
  void makeText(double x, double y, double z, float height, float angleDeg, std::uint32_t style,
                int font, float radius, const std::string& text);
  bool outputIsIdentity() const { return map_.identity; }

  // ---- plain entities (ndxf_read.cpp)
  void readLayer();
  void readPoint();
  void readLine();
  void readArc();
  void readCircle();
  void readHatch();
  void readSolid(bool face);
  void readLeader();

  // ---- texts (ndxf_text.cpp)
  void readText(bool attribute);
  void readMText();
  std::vector<std::string> wrapLines(const std::vector<std::string>& lines, float height, double width);

  // ---- block references (ndxf_blocks.cpp)
  void readInsert();
  void readTable();
  void readDimension();
  void expand(const std::string& name, const dxf::Xform& placement);
  const Block* findBlock(const std::string& name) const;

  // ---- curves (ndxf_curves.cpp)
  void readPolyline();
  void readVertex();
  void readSeqend();
  void readLwPolyline();
  void readEllipse();
  void readSpline();
  void bulgeSegment(float xa, float ya, float xb, float yb, float bulge);
  void planeSegment(const Segment& sg);
  void meshVertex(int flags, double x, double y, double z, const int* idx);
  bool nurbsTolerance(const std::vector<Point>& p, int degree, const std::vector<double>& knots,
                      const std::vector<double>& weights);
  void finishMesh();
  Point ellipsePoint(double phiDeg, bool rotate) const;
  void uniformSpline(std::vector<Point>& p);
  void fitSpline(const std::vector<Point>& fit);
  bool nurbsSpline(const std::vector<Point>& p, int degree, const std::vector<double>& knots,
                   const std::vector<double>& weights);
  float ellipseStep() const;
  float splineSegments() const;
  double chordTolerance() const;

  // ---- the report
  void skipped(const std::string& what, const char* first = nullptr);

  NDxf& file_;
  NGraphic& g_;
  NEnv& env_;
  NImportReport* report_ = nullptr;
  char* back_[2] = {};
  int pushed_ = 0;
  // The bytes of one line end when the start of the file uses one kind throughout (1 for LF or
  // CR, 2 for CR LF); 0 when it mixes them, so the gap between two lines says nothing.
  int lineEnd_ = 0;
  bool foundDxf_ = false;
  bool utf8_ = false;
  bool outOfMemory_ = false;
  int code_ = 0;
  const char* value_ = "";
  std::string damage_;

  // ---- structure
  Section section_ = Section::None;
  std::vector<Block> blocks_;
  std::unordered_map<std::string, std::size_t> blockIndex_;
  std::vector<std::size_t> expanding_;  // blocks being expanded, outermost first
  long long expandBudget_ = 0;          // entities that block references may still give
  int insUnits_ = -1, measurement_ = -1;

  // ---- maps: the block transform (units and the references being expanded) and the
  // current entity's map (block transform times its object coordinate system)
  dxf::Xform block_;
  dxf::Xform map_;
  bool paperSpace_ = false;          // group 67 of the current entity
  const char* handle_ = nullptr;     // group 5 of the current entity
  const char* layerValue_ = nullptr; // group 8 of the current entity
  dxf::Vec3 extrusion_{0, 0, 1};     // groups 210, 220, 230 of the current entity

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
  bool polyOpen_ = false;     // a POLYLINE waits for its first vertex
  bool polyFirst_ = false;    // the next VERTEX is its first
  bool polyPaper_ = false;    // the POLYLINE lies in paper space
  int polyKind_ = 0;          // 0 plane, 8 3D polyline, 16 polygon mesh, 64 polyface mesh
  int polyFlags_ = 0;
  int meshM_ = 0, meshN_ = 0;
  dxf::Vec3 polyExtrusion_{0, 0, 1};
  double polyElevation_ = 0;
  std::vector<dxf::Vec3> meshPoints_;
  std::vector<std::array<int, 4>> meshFaces_;
  float firstX_ = 0, firstY_ = 0, prevX_ = 0, prevY_ = 0, pendingBulge_ = 0;
  double firstZ_ = 0, prevZ_ = 0;
  float lwX_ = 0, lwY_ = 0, lwPrevX_ = 0, lwPrevY_ = 0, lwFirstX_ = 0, lwFirstY_ = 0;
  float axisX_ = 0, axisY_ = 0, ratio_ = 0;
  bool mirrored_ = false;
  std::vector<Segment> lwSegments_;   // the segments of the LWPOLYLINE being read
  std::string inherit_;               // the layer that "0" stands for inside a block reference
};
