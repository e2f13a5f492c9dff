// The DXF reader: a flat scanner over the whole-file buffer. It does not track sections or
// blocks; every line that names an entity it knows starts that entity's handler, which reads
// the entity's group code / value pairs. Counting pass first, one allocation, reading pass.
#include <algorithm>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstring>

#include "fonts/latin1.h"
#include "formats/ndxf.h"
#include "formats/ndxf_reader.h"
#include "settings/nenv.h"
#include "store/nmath.h"

namespace dxf {

namespace {
bool isBlank(char c) { return c == ' ' || c == '\t' || (c >= '\n' && c <= '\r'); }
}  // namespace

int toInt(const char* s) {
  while (isBlank(*s)) ++s;
  bool negative = *s == '-';
  if (*s == '-' || *s == '+') ++s;
  long long v = 0;
  for (; *s >= '0' && *s <= '9'; ++s) {
    v = v * 10 + (*s - '0');
    if (v > INT_MAX) return 0;
  }
  return static_cast<int>(negative ? -v : v);
}

float toFloat(const char* s) {
  while (isBlank(*s)) ++s;
  // from_chars takes no '+'; atof does, but not before another sign.
  if (*s == '+' && s[1] != '-' && s[1] != '+') ++s;
  double v = 0.0;
  auto r = std::from_chars(s, s + std::strlen(s), v, std::chars_format::general);
  if (r.ec != std::errc()) return 0.0f;
  float f = static_cast<float>(v);
  return std::isfinite(f) ? f : 0.0f;
}

std::string storeText(const char* value, std::size_t maxBytes, bool utf8) {
  std::string raw(value, strnlen(value, maxBytes));
  std::string s = utf8 ? utf8ToLatin1(raw) : std::move(raw);
  // Older files are in the Windows-1252 code page, which matches Latin-1 except 0x80..0x9F
  // (euro sign, typographic quotes...): those have no Latin-1 character.
  if (!utf8)
    for (char& c : s)
      if (static_cast<unsigned char>(c) >= 0x80 && static_cast<unsigned char>(c) <= 0x9F) c = '?';
  if (s.find("\\U+") == std::string::npos) return s;
  auto hex = [](char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
  };
  std::string out;
  out.reserve(s.size());
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '\\' && i + 6 < s.size() && s[i + 1] == 'U' && s[i + 2] == '+') {
      int code = 0;
      bool ok = true;
      for (int k = 3; k < 7 && ok; ++k) {
        int h = hex(s[i + k]);
        ok = h >= 0;
        code = code * 16 + h;
      }
      if (ok) {
        out += code >= 1 && code <= 0xFF ? static_cast<char>(code) : '?';
        i += 6;
        continue;
      }
    }
    out += s[i];
  }
  return out;
}

}  // namespace dxf

namespace {

enum class Entity {
  None, Layer, Point, Line, Arc, Circle, Ellipse, Spline, LwPolyline, Hatch, Polyline, Vertex,
  Seqend, Text, Section
};

// The entity a whole line names; the first letter picks the few names to compare with.
Entity entityOf(const char* l) {
  auto is = [l](const char* name) { return std::strcmp(l + 1, name + 1) == 0; };
  switch (l[0]) {
    case 'A': return is("ARC") ? Entity::Arc : Entity::None;
    case 'C': return is("CIRCLE") ? Entity::Circle : Entity::None;
    case 'E': return is("ELLIPSE") ? Entity::Ellipse : Entity::None;
    case 'H': return is("HATCH") ? Entity::Hatch : Entity::None;
    case 'L':
      if (is("LINE")) return Entity::Line;
      if (is("LAYER")) return Entity::Layer;
      return is("LWPOLYLINE") ? Entity::LwPolyline : Entity::None;
    case 'P':
      if (is("POINT")) return Entity::Point;
      return is("POLYLINE") ? Entity::Polyline : Entity::None;
    case 'S':
      if (is("SPLINE")) return Entity::Spline;
      if (is("SEQEND")) return Entity::Seqend;
      return is("SECTION") ? Entity::Section : Entity::None;
    case 'T': return is("TEXT") ? Entity::Text : Entity::None;
    case 'V': return is("VERTEX") ? Entity::Vertex : Entity::None;
    default: return Entity::None;
  }
}

}  // namespace

DxfReader::DxfReader(NDxf& file, NGraphic& g) : file_(file), g_(g), env_(file.env()) {}

bool DxfReader::pair() {
  char* codeLine = line();
  if (!codeLine) return false;
  code_ = dxf::toInt(codeLine);
  if (code_ == 0) return false;
  char* v = line();
  if (!v) return false;
  value_ = v;
  return true;
}

// Group 8: the layer lookup is skipped while consecutive entities name the same layer.
void DxfReader::layerGroup() {
  if (lastLayer_ == value_) return;
  lastLayer_ = value_;
  layer_ = g_.getLayer(dxf::storeText(value_, 4096, utf8_).c_str(), false);
}

// "$ACADVER" of the header: files of version AC1021 (2007) and later are UTF-8.
void DxfReader::readVersion() {
  if (pair() && code_ == 1) utf8_ = std::strncmp(value_, "AC1021", 6) >= 0;
}

// ---- counting pass

long long DxfReader::CountElements() {
  separating_ = true;
  long long count = 1;
  env_.progress(0, NDxf::MsgReading);
  env_.progress(5);
  const float step = ellipseStep();
  const float segments = splineSegments();
  auto add = [&](long long n) {
    count += n;
    if (count > INT_MAX / 2) count = INT_MAX / 2;
  };
  while (char* l = line()) {
    if (l[0] == '$') {
      if (std::strcmp(l, "$ACADVER") == 0) readVersion();
      continue;
    }
    if (l[0] < 'A' || l[0] > 'V') continue;
    switch (entityOf(l)) {
      case Entity::None: continue;
      case Entity::Line:
      case Entity::Vertex:
      case Entity::Circle:
      case Entity::Arc:
      case Entity::Point:
      case Entity::Text: add(1); break;
      case Entity::Polyline:
      case Entity::LwPolyline: {
        // A stated vertex count is believed as far as the vertices are there.
        bool lw = l[0] == 'L', closed = false;
        long long statedVertices = 0, vertices = 0;
        while (pair()) {
          if (code_ == 70 && (ival() & 1)) closed = true;
          if (code_ == 90) statedVertices = ival();
          if (code_ == 10) ++vertices;
        }
        if (lw) add(std::clamp(statedVertices, 0LL, vertices));
        if (!closed) count -= 1;
        break;
      }
      case Entity::Ellipse: add(static_cast<long long>(360.0 / step)); break;
      case Entity::Spline: {
        // Likewise the stated knot count: no more knots than there are, and no more knot spans
        // than the control points give.
        long long statedKnots = 0, knots = 0, points = 0;
        while (pair()) {
          if (code_ == 72) statedKnots = ival();
          if (code_ == 40) ++knots;
          if (code_ == 10) ++points;
        }
        long long spans = std::clamp(statedKnots, 0LL, std::min(knots, points + 8));
        add(static_cast<long long>(static_cast<double>(spans) * segments));
        break;
      }
      default: break;
    }
    foundDxf_ = true;
  }
  separating_ = false;
  env_.progress(25);
  return count;
}

// ---- reading pass

void DxfReader::CreateElements(int capacity) {
  capacity_ = capacity;
  progressFactor_ = capacity_ > 0 ? 75.0f / static_cast<float>(capacity_) : 100.0f;
  g_.resetLayers();
  layer_ = g_.getLayer("default", false);
  g_.updateLayerList();
  for (;;) {
    if (index_ >= capacity_ - 16) grow();
    char* l = line();
    if (!l) break;
    if (l[0] >= 'A' && l[0] <= 'V') dispatch(l);
  }
  g_.elCount = index_;
  g_.updateLayerList();
  // Elements of layers that the file switches off start hidden with their layer.
  g_.applyLayerVisibility(true);
  env_.endProgress();
}

void DxfReader::dispatch(const char* n) {
  switch (entityOf(n)) {
    case Entity::Layer: readLayer(); break;
    case Entity::Point: readPoint(); break;
    case Entity::Line: readLine(); break;
    case Entity::Arc: readArc(); break;
    case Entity::Circle: readCircle(); break;
    case Entity::Ellipse: readEllipse(); break;
    case Entity::Spline: readSpline(); break;
    case Entity::LwPolyline: readLwPolyline(); break;
    case Entity::Hatch: readHatch(); break;
    case Entity::Polyline: readPolyline(); break;
    case Entity::Vertex: readVertex(); break;
    case Entity::Seqend: readSeqend(); break;
    case Entity::Text: readText(); break;
    default: break;
  }
}

// The slot at the element index. An entity that makes more elements than there are free
// slots grows the array instead of overwriting its own last element.
NElement* DxfReader::slot() {
  if (index_ >= capacity_) grow();
  if (index_ >= capacity_) return nullptr;
  return &g_.el(index_);
}

// Keeps the element written into the slot, unless some of its numbers are not finite.
void DxfReader::commit(NElement& e) {
  const float f[] = {e.x1, e.y1, e.x2, e.y2, e.cx, e.cy, e.cr, e.a1, e.a2};
  for (float v : f)
    if (!std::isfinite(v)) {
      e.clear();
      return;
    }
  ++index_;
}

void DxfReader::grow() {
  if (outOfMemory_) return;
  g_.elCount = index_;
  int before = g_.elCapacity;
  g_.reserve(4096);
  // The store has shown "Memory error" once; what was read so far stays.
  if (g_.elCapacity == before) outOfMemory_ = true;
  capacity_ = g_.elCapacity;
  progressFactor_ = capacity_ > 0 ? 75.0f / static_cast<float>(capacity_) : 100.0f;
}

void DxfReader::tick() {
  if (++progressCount_ < 1000) return;
  env_.progress(25 + static_cast<int>(static_cast<float>(index_) * progressFactor_));
  progressCount_ = 0;
}

void DxfReader::makeLine(float xa, float ya, float xb, float yb) {
  NElement* e = slot();
  if (!e) return;
  e->setLine(xa, ya, xb, yb, layer_);
  commit(*e);
}

// ---- plain entities

void DxfReader::readLayer() {
  bool named = false;
  int number = NoLayer;
  while (pair()) {
    if (code_ == 2) {
      lastLayer_ = value_;
      number = g_.getLayer(dxf::storeText(value_, 4096, utf8_).c_str(), false);
      layer_ = number;
      named = true;
    } else if (named && ((code_ == 70 && (ival() & (1 | 4))) || (code_ == 62 && ival() < 0))) {
      // Frozen or locked layers start hidden, and so do layers switched off (a negative colour).
      for (NLayer& l : g_.layerTable)
        if (l.inUse() && l.number == number) l.flags &= ~NLayer::Shown;
    }
  }
}

void DxfReader::readPoint() {
  while (pair()) {
    if (code_ == 8) layerGroup();
    else if (code_ == 10) x_ = fval();
    else if (code_ == 20) y_ = fval();
  }
  tick();
  if (NElement* e = slot()) {
    e->setPoint(x_, y_, layer_);
    commit(*e);
  }
}

void DxfReader::readLine() {
  while (pair()) {
    switch (code_) {
      case 8: layerGroup(); break;
      case 10: x_ = fval(); break;
      case 20: y_ = fval(); break;
      case 11: x2_ = fval(); break;
      case 21: y2_ = fval(); break;
      default: break;
    }
  }
  tick();
  if (!dxf::samePoint(x_, y_, x2_, y2_)) makeLine(x_, y_, x2_, y2_);
}

// Arcs and circles lie in their own plane; one seen from below (extrusion z negative, as
// mirrored drawings are written) has its x axis reversed and turns the other way.
void DxfReader::readArc() {
  bool flip = false;
  while (pair()) {
    switch (code_) {
      case 8: layerGroup(); break;
      case 10: cx_ = fval(); break;
      case 20: cy_ = fval(); break;
      case 40: r_ = fval(); break;
      case 50: a1_ = NMath::normAngle(fval()); break;
      case 51: a2_ = NMath::normAngle(fval()); break;
      case 230: flip = fval() < 0.0f; break;
      default: break;
    }
  }
  tick();
  float d = a1_ - a2_;
  if (r_ <= 0.0f || (d < 0.0001f && d > -0.0001f)) return;
  if (NElement* e = slot()) {
    if (flip)
      e->setArc(-cx_, cy_, r_, NMath::normAngle(180.0f - a2_), NMath::normAngle(180.0f - a1_), false,
                layer_);
    else
      e->setArc(cx_, cy_, r_, a1_, a2_, false, layer_);
    commit(*e);
  }
}

void DxfReader::readCircle() {
  bool flip = false;
  while (pair()) {
    switch (code_) {
      case 8: layerGroup(); break;
      case 10: cx_ = fval(); break;
      case 20: cy_ = fval(); break;
      case 40: r_ = fval(); break;
      case 230: flip = fval() < 0.0f; break;
      default: break;
    }
  }
  tick();
  if (r_ <= 0.0f) return;
  if (NElement* e = slot()) {
    e->setCircle(flip ? -cx_ : cx_, cy_, r_, 0.0f, 360.0f, false, layer_);
    commit(*e);
  }
}

// A hatch makes nothing, but its groups still move the working values.
void DxfReader::readHatch() {
  while (pair()) {
    switch (code_) {
      case 8: layerGroup(); break;
      case 10: x_ = fval(); break;
      case 20: y_ = fval(); break;
      case 11: x2_ = fval(); break;
      case 21: y2_ = fval(); break;
      default: break;
    }
  }
}

// The style name carries the font and the arc settings of the program's own texts:
// "cursive" selects font 1, "ro" / "ri" run the text along a circle, "#r" gives its radius.
void DxfReader::readText() {
  float height = 10.0f, angle = 0.0f, radius = 0.0f;
  int font = 0;
  std::uint32_t style = 0, align = 0;
  std::string text;
  while (pair()) {
    switch (code_) {
      case 1: text = dxf::storeText(value_, 32760, utf8_); break;
      case 7: {
        std::string name(value_, strnlen(value_, 250));
        font = name.find("cursive") != std::string::npos ? 1 : 0;
        if (name.find("ro") != std::string::npos) style |= ROUNDOUT;
        if (name.find("ri") != std::string::npos) style |= ROUNDIN;
        std::size_t hash = name.find('#');
        if (hash != std::string::npos && hash + 1 < name.size())
          radius = dxf::toFloat(name.c_str() + hash + 1);
        break;
      }
      case 8: layerGroup(); break;
      case 10: x_ = fval(); break;
      case 20: y_ = fval(); break;
      case 40: height = fval(); break;
      case 50: angle = fval(); break;
      case 72: {
        int v = ival();
        align = v == 1 ? CENTER : v == 2 ? RIGHT : 0u;
        break;
      }
      default: break;
    }
  }
  tick();
  if (NElement* e = slot()) {
    e->setText(x_, y_, font, text.c_str(), static_cast<int>(text.size()) + 1, style | align,
               height, angle, radius, 0.2f * height, 0.6f * height, 1.4f * height, layer_);
    commit(*e);
  }
}

// ---- NDxf

bool NDxf::fail(NGraphic& g, std::string why) {
  error_ = std::move(why);
  g.allocElements(0);
  g.resetLayers();
  env().endProgress();
  FreeBuffer();
  return false;
}

bool NDxf::ReadFile(const std::string& name, NGraphic& g) {
  Clear();
  error_.clear();
  SetFileName(name);
  graphic = &g;
  NBusyCursor busy(env().port);
  // The counting pass reads the file as it separates its lines.
  if (!OpenBuffer()) return fail(g, "cannot read " + name + ": " + loadError());
  return readLoaded(g);
}

bool NDxf::ReadBytes(std::string_view bytes, NGraphic& g) {
  Clear();
  error_.clear();
  graphic = &g;
  NBusyCursor busy(env().port);
  if (!LoadBytes(bytes)) return fail(g, loadError());
  return readLoaded(g);
}

bool NDxf::readLoaded(NGraphic& g) {
  static constexpr char binarySentinel[] = "AutoCAD Binary DXF";
  if (loadedBytes().substr(0, sizeof binarySentinel - 1) == binarySentinel)
    return fail(g, "binary DXF files are not supported");
  DxfReader reader(*this, g);
  long long n = reader.CountElements();
  if (!reader.foundDxf()) return fail(g, "not a DXF file");
  if (n <= 0) return fail(g, "no elements");
  count = static_cast<std::uint32_t>(n);
  // The counted elements plus the 16 spare slots that the growth rule keeps free.
  if (!g.allocElements(static_cast<int>(n) + 16)) return fail(g, "not enough memory");
  Rewind();
  reader.CreateElements(g.elCapacity);
  return true;
}
