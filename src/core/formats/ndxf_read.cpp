// The DXF reader: a scanner over the whole-file buffer that follows the sections and block
// definitions. Every entity name (the value of a group 0) starts that entity's handler, which
// reads the entity's group code / value pairs. Block definitions are drawn only where a block
// reference (INSERT, DIMENSION) places them. Counting pass first, one allocation, reading pass.
#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <iterator>

#include "fonts/latin1.h"
#include "formats/ndxf.h"
#include "formats/ndxf_reader.h"
#include "formats/nimportreport.h"
#include "settings/nenv.h"
#include "store/nmath.h"

namespace dxf {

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

namespace {

struct Unit {
  int code;
  double mm;
  const char* name;
};

constexpr Unit Units[] = {
    {1, 25.4, "inch"},          {2, 304.8, "foot"},          {3, 1609344.0, "mile"},
    {4, 1.0, "millimetre"},     {5, 10.0, "centimetre"},     {6, 1000.0, "metre"},
    {7, 1.0e6, "kilometre"},    {8, 25.4e-6, "microinch"},   {9, 0.0254, "mil"},
    {10, 914.4, "yard"},        {11, 1.0e-7, "angstrom"},    {12, 1.0e-6, "nanometre"},
    {13, 1.0e-3, "micron"},     {14, 100.0, "decimetre"},    {15, 1.0e4, "decametre"},
    {16, 1.0e5, "hectometre"},  {17, 1.0e12, "gigametre"},   {21, 1200.0 / 3937.0 * 1000.0, "US survey foot"},
    {22, 25.4000508001, "US survey inch"}, {23, 3600.0 / 3937.0 * 1000.0, "US survey yard"},
    {24, 1609347.2187, "US survey mile"},
};

}  // namespace

double unitFactor(int insunits) {
  for (const Unit& u : Units)
    if (u.code == insunits) return u.mm;
  return 0.0;
}

const char* unitName(int insunits) {
  for (const Unit& u : Units)
    if (u.code == insunits) return u.name;
  return "";
}

}  // namespace dxf

namespace {

enum class Entity {
  None, Layer, Point, Line, Arc, Circle, Ellipse, Spline, LwPolyline, Hatch, Polyline, Vertex,
  Seqend, Text, MText, Insert, Attrib, Dimension, Solid, Trace, Face3d, Leader, Section, EndSec,
  Block, EndBlk, Eof, Table
};

// The entity a whole line names. The first two letters pick the one name to compare with, so
// that the many lines of values cost one or two byte comparisons.
struct Name {
  const char* text;
  Entity entity;
};
constexpr Name Names[] = {
    {"3DFACE", Entity::Face3d},   {"ACAD_TABLE", Entity::Table}, {"ARC", Entity::Arc},
    {"ARC_DIMENSION", Entity::Dimension},         {"ATTRIB", Entity::Attrib},
    {"BLOCK", Entity::Block},     {"CIRCLE", Entity::Circle},   {"DIMENSION", Entity::Dimension},
    {"ELLIPSE", Entity::Ellipse}, {"ENDSEC", Entity::EndSec},   {"ENDBLK", Entity::EndBlk},
    {"EOF", Entity::Eof},         {"HATCH", Entity::Hatch},     {"INSERT", Entity::Insert},
    {"LINE", Entity::Line},       {"LAYER", Entity::Layer},     {"LARGE_RADIAL_DIMENSION", Entity::Dimension},     {"LWPOLYLINE", Entity::LwPolyline},
    {"LEADER", Entity::Leader},   {"MTEXT", Entity::MText},     {"POINT", Entity::Point},
    {"POLYLINE", Entity::Polyline}, {"SPLINE", Entity::Spline}, {"SEQEND", Entity::Seqend},
    {"SECTION", Entity::Section}, {"SOLID", Entity::Solid},     {"TEXT", Entity::Text},
    {"TRACE", Entity::Trace},     {"VERTEX", Entity::Vertex},
};

// For each first letter, the names that begin with it (Names is sorted by its first letter).
struct FirstLetters {
  unsigned char from[128] = {}, to[128] = {};
  constexpr FirstLetters() {
    for (unsigned char i = 0; i < std::size(Names); ++i) {
      const auto c = static_cast<unsigned char>(Names[i].text[0]);
      if (from[c] == to[c]) from[c] = i;
      to[c] = static_cast<unsigned char>(i + 1);
    }
  }
};
constexpr FirstLetters kFirst;

Entity entityOf(const char* l) {
  const auto c = static_cast<unsigned char>(l[0]);
  if (c >= 128) return Entity::None;
  for (unsigned i = kFirst.from[c]; i < kFirst.to[c]; ++i) {
    const Name& n = Names[i];
    // The second letter tells most names apart; ENDSEC and ENDBLK share three.
    if (n.text[1] == l[1] && std::strcmp(l + 2, n.text + 2) == 0) return n.entity;
  }
  return Entity::None;
}

// Entity names are words of capitals, digits and underscores.
bool looksLikeName(const char* l) {
  if (!((l[0] >= 'A' && l[0] <= 'Z') || (l[0] >= '0' && l[0] <= '9'))) return false;
  bool letter = false;
  for (const char* p = l; *p; ++p) {
    if (*p >= 'A' && *p <= 'Z') letter = true;
    else if (!((*p >= '0' && *p <= '9') || *p == '_')) return false;
  }
  return letter;
}

}  // namespace

DxfReader::DxfReader(NDxf& file, NGraphic& g) : file_(file), g_(g), env_(file.env()) {}

bool DxfReader::isZeroCode(const char* l) {
  while (*l == ' ' || *l == '\t') ++l;
  if (*l != '0') return false;
  ++l;
  while (*l == ' ' || *l == '\t') ++l;
  return *l == 0;
}

namespace {

// Groups whose values are texts that may be empty (handles and layer names never are).
struct TextGroups {
  bool is[1010] = {};
  constexpr TextGroups() {
    for (int c : {1, 2, 3, 4, 6, 7, 999}) is[c] = true;
    for (int base : {300, 410, 430, 470, 1000})
      for (int k = 0; k < 10; ++k) is[base + k] = true;
  }
};
constexpr TextGroups kTextGroups;
bool textGroup(int code) { return static_cast<unsigned>(code) < 1010u && kTextGroups.is[code]; }

// A line that could be a group code: an integer between blanks.
bool integerLine(const char* l) {
  while (*l == ' ' || *l == '\t') ++l;
  if (*l == '-') ++l;
  if (*l < '0' || *l > '9') return false;
  while (*l >= '0' && *l <= '9') ++l;
  while (*l == ' ' || *l == '\t') ++l;
  return *l == 0;
}

}  // namespace

// The buffer skips empty lines, so an empty text value would make the next group code its
// value: a text group whose value looks like a group code followed by a line that cannot be
// one had an empty value, and both lines are read again as the next group.
bool DxfReader::pair() {
  char* codeLine = line();
  if (!codeLine) return false;
  code_ = atoiText(codeLine);
  if (code_ == 0) return false;
  char* v = line();
  if (!v) return false;
  value_ = v;
  // More than one line end between the code and the next line: the value line was empty (a
  // blank handle or text). The next line starts the next group.
  if (lineEnd_ > 0 && separatorsBefore(v) > lineEnd_) [[unlikely]] {
    giveBack(v);
    value_ = "";
    return true;
  }
  if (textGroup(code_) && integerLine(v)) [[unlikely]]
    emptyValue(v);
  return true;
}

// The line ends (NUL after separation, or LF) just before a line: one line end, or more when
// empty lines were passed over. A line is never the first of the buffer here.
int DxfReader::separatorsBefore(const char* l) {
  int n = 0;
  while (n < 8 && (l[-1 - n] == '\0' || l[-1 - n] == '\n')) ++n;
  return n;
}

void DxfReader::measureLineEnds() {
  const std::string_view bytes = file_.loadedBytes().substr(0, 65536);
  int width = 0;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    if (bytes[i] != '\r' && bytes[i] != '\n') continue;
    const int w = bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n' ? 2 : 1;
    if (width != 0 && w != width) {
      lineEnd_ = 0;
      return;
    }
    width = w;
    if (w == 2) ++i;
  }
  lineEnd_ = width;
}

void DxfReader::emptyValue(char* v) {
  char* next = line();
  if (!next) return;
  giveBack(next);
  if (integerLine(next)) return;
  giveBack(v);
  value_ = "";
}

std::size_t DxfReader::position() const {
  if (pushed_ > 0) return static_cast<std::size_t>(back_[pushed_ - 1] - file_.loadedBytes().data());
  return file_.position();
}

void DxfReader::seek(std::size_t p) {
  pushed_ = 0;
  if (p < file_.length()) file_.SetPosition(p);
  else file_.SeekEnd();
}

// Group 8: the layer lookup is skipped while consecutive entities name the same layer.
void DxfReader::layerGroup() {
  layerValue_ = value_;
  const char* name = value_;
  if (!inherit_.empty() && name[0] == '0' && name[1] == 0) name = inherit_.c_str();
  if (lastLayer_ == name) return;
  lastLayer_ = name;
  layer_ = g_.getLayer(dxf::storeText(name, 4096, utf8_).c_str(), false);
}

// A header variable: its one group. $ACADVER: files of version AC1021 (2007) and later are
// UTF-8. $INSUNITS and $MEASUREMENT give the unit of the drawing.
void DxfReader::headerVariable(const char* name) {
  if (!pair()) return;
  if (std::strcmp(name, "$ACADVER") == 0 && code_ == 1)
    utf8_ = std::strncmp(value_, "AC1021", 6) >= 0;
  else if (std::strcmp(name, "$INSUNITS") == 0 && code_ == 70)
    insUnits_ = ival();
  else if (std::strcmp(name, "$MEASUREMENT") == 0 && code_ == 70)
    measurement_ = ival();
}

void DxfReader::skipped(const std::string& what, const char* first) {
  if (!report_) return;
  std::string where;
  if (handle_ && *handle_) where = "handle " + std::string(handle_);
  if (first && *first) where += (where.empty() ? "" : ", ") + std::string(first);
  if (layerValue_)
    where += (where.empty() ? "layer " : " on layer ") + latin1ToUtf8(dxf::storeText(layerValue_, 4096, utf8_));
  report_->skipped(what, where);
}

// ---- counting pass

long long DxfReader::CountElements() {
  file_.SeparateAsRead('\r', '\n');
  long long count = 1;
  env_.progress(0, NDxf::MsgReading);
  env_.progress(5);
  auto add = [&](long long n) {
    count += n;
    if (count > INT_MAX / 2) count = INT_MAX / 2;
  };
  bool inSection = false, sections = false, entitiesRead = false, eof = false;
  // Whether the line before is a group code 0, for the few names where that matters; a pair
  // read up to the next group 0 leaves it true.
  const char* prev = "";
  bool prevZero = false;
  std::string sectionName;
  long long openBlock = -1;  // the block definition being counted
  for (char* l = line(); l; prev = l, l = line()) {
    const bool afterPairs = prevZero;
    prevZero = false;
    if (l[0] == '$') {
      headerVariable(l);
      continue;
    }
    if (!((l[0] >= 'A' && l[0] <= 'V') || l[0] == '3')) continue;
    const Entity e = entityOf(l);
    if (e == Entity::None) continue;
    if ((e == Entity::Section || e == Entity::EndSec || e == Entity::Block || e == Entity::EndBlk ||
         e == Entity::Eof) &&
        !afterPairs && !isZeroCode(prev))
      continue;
    long long n = 0;
    switch (e) {
      case Entity::Section:
        // Only the name: the header's variables follow as pairs of their own.
        inSection = sections = true;
        sectionName.clear();
        if (pair() && code_ == 2) sectionName.assign(value_, strnlen(value_, 40));
        prevZero = code_ == 0;
        break;
      case Entity::EndSec:
        inSection = false;
        if (sectionName == "ENTITIES") entitiesRead = true;
        break;
      case Entity::Block:
        countBlock();
        openBlock = static_cast<long long>(blocks_.size()) - 1;
        prevZero = true;
        break;
      case Entity::EndBlk:
        if (openBlock >= 0) {
          Block& b = blocks_[static_cast<std::size_t>(openBlock)];
          b.complete = true;
          b.end = static_cast<std::size_t>(l - file_.loadedBytes().data());
        }
        openBlock = -1;
        break;
      case Entity::Eof: eof = true; break;
      default:
        n = countEntity(static_cast<int>(e), l);
        if (e == Entity::Polyline || e == Entity::LwPolyline || e == Entity::Spline ||
            e == Entity::Insert || e == Entity::Dimension || e == Entity::Table)
          prevZero = true;  // their pairs were read up to the next group 0
        break;
    }
    if (openBlock >= 0) blocks_[static_cast<std::size_t>(openBlock)].elements += n;
    else add(n);
    foundDxf_ = true;
  }
  if (openBlock >= 0)
    damage_ = "the file ends inside the definition of block " + blocks_.back().name +
              ": it is cut short or damaged";
  else if (inSection)
    damage_ = "the file ends inside the " + (sectionName.empty() ? std::string("unnamed") : sectionName) +
              " section: it is cut short or damaged";
  // Between two sections, before the entities: the end of the file is missing.
  else if (sections && !entitiesRead && !eof)
    damage_ = "the file ends after the " + sectionName + " section, before its entities: it is cut short";
  env_.progress(25);
  return count;
}

// A BLOCK header: its name and base point; its entities start with the next group 0.
void DxfReader::countBlock() {
  Block b;
  while (pair()) {
    switch (code_) {
      case 2: b.name = value_; break;
      case 10: b.bx = dval(); break;
      case 20: b.by = dval(); break;
      case 30: b.bz = dval(); break;
      default: break;
    }
  }
  b.start = position();
  b.end = b.start;
  blockIndex_.emplace(b.name, blocks_.size());
  blocks_.push_back(std::move(b));
}

// The elements one entity will give, as far as the counting pass can tell.
long long DxfReader::countEntity(int kind, const char* name) {
  switch (static_cast<Entity>(kind)) {
    case Entity::Line: case Entity::Vertex: case Entity::Circle: case Entity::Arc:
    case Entity::Point: case Entity::Text: case Entity::Attrib:
      return 1;
    case Entity::MText: case Entity::Solid: case Entity::Trace: case Entity::Face3d:
    case Entity::Leader:
      return 4;
    case Entity::Polyline:
    case Entity::LwPolyline: {
      // A stated vertex count is believed as far as the vertices are there.
      bool lw = name[0] == 'L', closed = false;
      long long statedVertices = 0, vertices = 0;
      while (pair()) {
        if (code_ == 70 && (ival() & 1)) closed = true;
        if (code_ == 90) statedVertices = ival();
        if (code_ == 10) ++vertices;
      }
      return (lw ? std::clamp(statedVertices, 0LL, vertices) : 0) - (closed ? 0 : 1);
    }
    case Entity::Ellipse: return static_cast<long long>(360.0 / ellipseStep());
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
      return static_cast<long long>(static_cast<double>(spans) * splineSegments());
    }
    case Entity::Insert:
    case Entity::Dimension: {
      // A reference gives what its block gives, once per copy, as far as that block is known.
      std::string block;
      long long columns = 1, rows = 1;
      while (pair()) {
        if (code_ == 2) block = value_;
        if (code_ == 70 && static_cast<Entity>(kind) == Entity::Insert) columns = std::clamp(ival(), 1, 1000);
        if (code_ == 71 && static_cast<Entity>(kind) == Entity::Insert) rows = std::clamp(ival(), 1, 1000);
      }
      const Block* b = findBlock(block);
      return b ? std::min(b->elements * columns * rows, file_.expandLimit) : 0;
    }
    case Entity::Table: {
      // The first block name is the table's picture; the table's own groups follow it.
      std::string block;
      while (pair())
        if (code_ == 2 && block.empty()) block = value_;
      const Block* b = findBlock(block);
      return b ? std::min(b->elements, file_.expandLimit) : 0;
    }
    default: return 0;
  }
}

const DxfReader::Block* DxfReader::findBlock(const std::string& name) const {
  auto it = blockIndex_.find(name);
  return it == blockIndex_.end() ? nullptr : &blocks_[it->second];
}

// ---- reading pass

void DxfReader::CreateElements(int capacity) {
  pushed_ = 0;
  capacity_ = capacity;
  progressFactor_ = capacity_ > 0 ? 75.0f / static_cast<float>(capacity_) : 100.0f;
  g_.resetLayers();
  layer_ = g_.getLayer("default", false);
  g_.updateLayerList();
  // The drawing's unit: $INSUNITS, else $MEASUREMENT (0 English: inches); the store holds mm.
  int unit = insUnits_ > 0 ? insUnits_ : measurement_ == 0 ? 1 : measurement_ == 1 ? 4 : 0;
  double factor = dxf::unitFactor(unit);
  if (env_.ini.DxfApplyUnits != 1) factor = 0;
  if (factor > 0 && factor != 1.0) block_ = dxf::Xform::scale(factor, factor, factor);
  if (report_) {
    if (factor > 0) {
      report_->unit = dxf::unitName(unit);
      report_->unitFactor = factor;
    }
    report_->blockDefinitions = static_cast<long long>(blocks_.size());
  }
  expandBudget_ = file_.expandLimit;
  map_ = block_;
  entities(false);
  g_.elCount = index_;
  g_.touch();
  g_.updateLayerList();
  // Elements of layers that the file switches off start hidden with their layer.
  g_.applyLayerVisibility(true);
  env_.endProgress();
}

void DxfReader::entities(bool inBlock) {
  bool nameNext = inBlock;  // a block's entities start right at the first name
  for (;;) {
    if (index_ >= capacity_ - 16) grow();
    char* l = line();
    if (!l) break;
    if (!nameNext) {
      nameNext = isZeroCode(l);
      continue;
    }
    if (!looksLikeName(l)) {
      // The pairs are out of step (an empty value line); find the next group 0.
      nameNext = isZeroCode(l);
      continue;
    }
    if (inBlock && --expandBudget_ < 0) {
      skipped("block references beyond the limit of entities");
      return;
    }
    switch (dispatch(l, inBlock)) {
      case Next::Name: nameNext = true; break;
      case Next::Code: nameNext = false; break;
      case Next::End: return;
    }
  }
}

DxfReader::Next DxfReader::dispatch(const char* n, bool inBlock) {
  const Entity e = entityOf(n);
  switch (e) {
    case Entity::Layer: readLayer(); return Next::Name;
    case Entity::Section:
      // The name; the pairs after it (the header's variables) are passed over as lines.
      section_ = Section::Other;
      if (!pair()) return Next::Name;
      if (code_ == 2) {
        if (std::strcmp(value_, "HEADER") == 0) section_ = Section::Header;
        else if (std::strcmp(value_, "TABLES") == 0) section_ = Section::Tables;
        else if (std::strcmp(value_, "BLOCKS") == 0) section_ = Section::Blocks;
        else if (std::strcmp(value_, "ENTITIES") == 0) section_ = Section::Entities;
      }
      return Next::Code;
    case Entity::EndSec:
      section_ = Section::None;
      while (pair()) {
      }
      return Next::Name;
    case Entity::Block: skipDefinition(); return Next::Name;
    case Entity::EndBlk:
      while (pair()) {
      }
      return inBlock ? Next::End : Next::Name;
    case Entity::Eof: return Next::Name;
    default: break;
  }
  // Outside the sections that hold entities only the names of known entities count (as in
  // files made of bare entities); the tables and objects are passed over.
  const bool entitySection = inBlock || section_ == Section::Entities || section_ == Section::None;
  if (!entitySection && section_ != Section::Blocks) {
    if (e == Entity::None) {
      while (pair()) {
      }
      return Next::Name;
    }
  }
  switch (e) {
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
    case Entity::Text: readText(false); break;
    case Entity::Attrib: readText(true); break;
    case Entity::MText: readMText(); break;
    case Entity::Insert: readInsert(); break;
    case Entity::Dimension: readDimension(); break;
    case Entity::Table: readTable(); break;
    case Entity::Solid: readSolid(false); break;
    case Entity::Trace: readSolid(false); break;
    case Entity::Face3d: readSolid(true); break;
    case Entity::Leader: readLeader(); break;
    default: skipEntity(n); break;
  }
  return Next::Name;
}

// An entity the reader does not draw: its pairs are passed over and it is counted.
void DxfReader::skipEntity(const char* name) {
  std::string what = std::string("entity ") + name;
  startEntity();
  bool entitySection = section_ == Section::Entities || section_ == Section::None || !expanding_.empty();
  while (pair()) {
    if (code_ == 8) layerValue_ = value_;
    else commonGroup();
  }
  // Attribute definitions are the templates of a block's attributes: the references show
  // their values (ATTRIB) instead.
  const bool template_ = !expanding_.empty() && std::strcmp(name, "ATTDEF") == 0;
  if (entitySection && !paperSpace_ && !template_) skipped(what);
}

// A block definition met in the BLOCKS section: its entities are drawn only where a reference
// places them, so the reading goes on at its ENDBLK.
void DxfReader::skipDefinition() {
  std::string name;
  while (pair())
    if (code_ == 2) name = value_;
  const Block* b = findBlock(name);
  if (b && b->complete && b->end > position()) seek(b->end);
  // A definition whose end was not found: its entities are passed over one by one.
  else if (!b || !b->complete)
    for (char* l = line(); l; l = line())
      if (std::strcmp(l, "ENDBLK") == 0 || std::strcmp(l, "ENDSEC") == 0) break;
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
  // At least 4096 slots, and half of what the array holds, so that block references far
  // beyond the count still load in linear time.
  g_.reserve(std::max(4096, g_.elCapacity / 2));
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

// ---- output

void DxfReader::setEntityMap(const dxf::Vec3& n, bool planar) {
  if (!planar || (n.x == 0 && n.y == 0 && n.z > 0)) {
    if (!(map_.identity && block_.identity)) map_ = block_;
  } else {
    map_ = block_ * dxf::Xform::ocs(n);
  }
}

void DxfReader::makePoint(double x, double y, double z) {
  NElement* e = slot();
  if (!e) return;
  if (map_.identity) e->setPoint(static_cast<float>(x), static_cast<float>(y), layer_);
  else e->setPoint(static_cast<float>(map_.px(x, y, z)), static_cast<float>(map_.py(x, y, z)), layer_);
  commit(*e);
}

void DxfReader::makeLine(double xa, double ya, double xb, double yb, double za, double zb) {
  float ax = static_cast<float>(xa), ay = static_cast<float>(ya);
  float bx = static_cast<float>(xb), by = static_cast<float>(yb);
  if (!map_.identity) {
    ax = static_cast<float>(map_.px(xa, ya, za)), ay = static_cast<float>(map_.py(xa, ya, za));
    bx = static_cast<float>(map_.px(xb, yb, zb)), by = static_cast<float>(map_.py(xb, yb, zb));
    // A line seen end on from above.
    if (dxf::samePoint(ax, ay, bx, by)) return;
  }
  NElement* e = slot();
  if (!e) return;
  e->setLine(ax, ay, bx, by, layer_);
  commit(*e);
}

void DxfReader::makeArc(double cx, double cy, double r, double a1, double a2, bool reversed,
                        bool full, double z, bool directed) {
  if (map_.identity) {
    NElement* e = slot();
    if (!e) return;
    const float fx = static_cast<float>(cx), fy = static_cast<float>(cy), fr = static_cast<float>(r);
    if (full) e->setCircle(fx, fy, fr, 0.0f, 360.0f, false, layer_);
    else e->setArc(fx, fy, fr, static_cast<float>(a1), static_cast<float>(a2), reversed, layer_);
    commit(*e);
    return;
  }
  const double ux = map_.dx(r, 0), uy = map_.dy(r, 0), vx = map_.dx(0, r), vy = map_.dy(0, r);
  const double lu = std::hypot(ux, uy), lv = std::hypot(vx, vy);
  const double det = ux * vy - uy * vx;
  const double mx = map_.px(cx, cy, z), my = map_.py(cx, cy, z);
  if (lu > 0 && std::fabs(lu - lv) <= 1e-9 * lu && std::fabs(ux * vx + uy * vy) <= 1e-9 * lu * lv) {
    // A circle stays a circle.
    NElement* e = slot();
    if (!e) return;
    const double phi = std::atan2(uy, ux) * NMath::DegPerRad;
    const float fx = static_cast<float>(mx), fy = static_cast<float>(my), fr = static_cast<float>(lu);
    if (full) {
      e->setCircle(fx, fy, fr, 0.0f, 360.0f, false, layer_);
    } else {
      // Seen from below (or mirrored) the arc turns the other way.
      double b1 = det > 0 ? phi + a1 : phi - a1, b2 = det > 0 ? phi + a2 : phi - a2;
      bool rev = det > 0 ? reversed : !reversed;
      if (rev && !directed) {
        std::swap(b1, b2);
        rev = false;
      }
      e->setArc(fx, fy, fr, NMath::normAngle(static_cast<float>(b1)),
                NMath::normAngle(static_cast<float>(b2)), rev, layer_);
    }
    commit(*e);
    return;
  }
  // Stretched or tilted: an ellipse or a part of it.
  double t0 = a1 * NMath::RadPerDeg, t1 = a2 * NMath::RadPerDeg;
  if (full) {
    t0 = 0, t1 = 2 * 3.14159265358979323846;
  } else {
    if (reversed) std::swap(t0, t1);
    while (t1 <= t0) t1 += 2 * 3.14159265358979323846;
  }
  makeEllipse({cx, cy, z}, {r, 0, 0}, {0, r, 0}, t0, t1);
}

void DxfReader::makeText(double x, double y, double z, float height, float angleDeg,
                         std::uint32_t style, int font, float radius, const std::string& text) {
  NElement* e = slot();
  if (!e) return;
  float px = static_cast<float>(x), py = static_cast<float>(y);
  if (!map_.identity) {
    const double a = angleDeg * NMath::RadPerDeg;
    const double c = std::cos(a), s = std::sin(a);
    const double dirx = map_.dx(c, s), diry = map_.dy(c, s);
    const double upx = map_.dx(-s, c), upy = map_.dy(-s, c);
    const double along = std::hypot(dirx, diry), up = std::hypot(upx, upy);
    px = static_cast<float>(map_.px(x, y, z));
    py = static_cast<float>(map_.py(x, y, z));
    if (along > 0) angleDeg = static_cast<float>(std::atan2(diry, dirx) * NMath::DegPerRad);
    height = static_cast<float>(height * up);
    radius = static_cast<float>(radius * along);
  }
  e->setText(px, py, font, text.c_str(), static_cast<int>(text.size()) + 1, style, height,
             angleDeg, radius, 0.2f * height, 0.6f * height, 1.4f * height, layer_);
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

// Every entity may carry these besides its own groups.
void DxfReader::startEntity() {
  extrusion_ = {0, 0, 1};
  handle_ = nullptr;
  layerValue_ = nullptr;
  paperSpace_ = false;
}


// Entities of a layout other than the model are not part of the drawing.
bool DxfReader::inPaperSpace(const char* name) {
  if (!paperSpace_) return false;
  skipped(std::string("entity ") + name + " in paper space");
  return true;
}

void DxfReader::readPoint() {
  startEntity();
  const char* z = nullptr;  // converted only where it matters
  while (pair()) {
    switch (code_) {
      case 8: layerGroup(); break;
      case 10: x_ = fval(); break;
      case 20: y_ = fval(); break;
      case 30: z = value_; break;
      default: commonGroup(); break;
    }
  }
  tick();
  if (inPaperSpace("POINT")) return;
  setEntityMap(extrusion_, false);
  makePoint(x_, y_, height(z));
}

void DxfReader::readLine() {
  startEntity();
  const char *za = nullptr, *zb = nullptr;
  while (pair()) {
    switch (code_) {
      case 8: layerGroup(); break;
      case 10: x_ = fval(); break;
      case 20: y_ = fval(); break;
      case 30: za = value_; break;
      case 11: x2_ = fval(); break;
      case 21: y2_ = fval(); break;
      case 31: zb = value_; break;
      default: commonGroup(); break;
    }
  }
  tick();
  if (inPaperSpace("LINE")) return;
  setEntityMap(extrusion_, false);
  if (!map_.identity || !dxf::samePoint(x_, y_, x2_, y2_)) makeLine(x_, y_, x2_, y2_, height(za), height(zb));
}

// Arcs and circles lie in their own plane (the object coordinate system of their extrusion);
// one seen from below, as mirrored drawings are written, turns the other way.
void DxfReader::readArc() {
  startEntity();
  const char* z = nullptr;
  while (pair()) {
    switch (code_) {
      case 8: layerGroup(); break;
      case 10: cx_ = fval(); break;
      case 20: cy_ = fval(); break;
      case 30: z = value_; break;
      case 40: r_ = fval(); break;
      case 50: a1_ = NMath::normAngle(fval()); break;
      case 51: a2_ = NMath::normAngle(fval()); break;
      default: commonGroup(); break;
    }
  }
  tick();
  if (inPaperSpace("ARC")) return;
  float d = a1_ - a2_;
  if (r_ <= 0.0f || (d < 0.0001f && d > -0.0001f)) return;
  setEntityMap(extrusion_, true);
  makeArc(cx_, cy_, r_, a1_, a2_, false, false, height(z));
}

void DxfReader::readCircle() {
  startEntity();
  const char* z = nullptr;
  while (pair()) {
    switch (code_) {
      case 8: layerGroup(); break;
      case 10: cx_ = fval(); break;
      case 20: cy_ = fval(); break;
      case 30: z = value_; break;
      case 40: r_ = fval(); break;
      default: commonGroup(); break;
    }
  }
  tick();
  if (inPaperSpace("CIRCLE")) return;
  if (r_ <= 0.0f) return;
  setEntityMap(extrusion_, true);
  makeArc(cx_, cy_, r_, 0, 360, false, true, height(z));
}

// A hatch makes nothing, but its groups still move the working values.
void DxfReader::readHatch() {
  startEntity();
  while (pair()) {
    switch (code_) {
      case 8: layerGroup(); break;
      case 10: x_ = fval(); break;
      case 20: y_ = fval(); break;
      case 11: x2_ = fval(); break;
      case 21: y2_ = fval(); break;
      default: commonGroup(); break;
    }
  }
  if (!paperSpace_) skipped("entity HATCH");
}

// SOLID and TRACE (filled, in their plane) and 3DFACE (in space) as their outlines. A solid's
// third and fourth points are its corners in the order 1, 2, 4, 3; a face's edges whose bits
// of group 70 are set are invisible.
void DxfReader::readSolid(bool face) {
  startEntity();
  double p[4][3] = {};
  bool fourth = false;
  int invisible = 0;
  while (pair()) {
    if (code_ >= 10 && code_ <= 33) {
      int k = code_ % 10, axis = code_ / 10 - 1;
      if (k <= 3 && axis <= 2) {
        p[k][axis] = dval();
        if (k == 3) fourth = true;
      }
      continue;
    }
    switch (code_) {
      case 8: layerGroup(); break;
      case 70: invisible = ival(); break;
      default: commonGroup(); break;
    }
  }
  tick();
  if (inPaperSpace("SOLID")) return;
  if (!fourth) std::copy(p[2], p[2] + 3, p[3]);
  setEntityMap(extrusion_, !face);
  const int order[4] = {0, 1, face ? 2 : 3, face ? 3 : 2};
  for (int k = 0; k < 4; ++k) {
    if (face && (invisible & (1 << k))) continue;
    const double* a = p[order[k]];
    const double* b = p[order[(k + 1) % 4]];
    if (a[0] == b[0] && a[1] == b[1] && a[2] == b[2]) continue;
    makeLine(a[0], a[1], b[0], b[1], a[2], b[2]);
  }
}

// A leader's line through its vertices (the arrowhead is left out).
void DxfReader::readLeader() {
  startEntity();
  std::vector<dxf::Vec3> pts;
  while (pair()) {
    switch (code_) {
      case 8: layerGroup(); break;
      case 10: pts.push_back({dval(), 0, 0}); break;
      case 20: if (!pts.empty()) pts.back().y = dval(); break;
      case 30: if (!pts.empty()) pts.back().z = dval(); break;
      default: commonGroup(); break;
    }
  }
  tick();
  if (inPaperSpace("LEADER")) return;
  setEntityMap(extrusion_, false);
  for (std::size_t i = 1; i < pts.size(); ++i)
    makeLine(pts[i - 1].x, pts[i - 1].y, pts[i].x, pts[i].y, pts[i - 1].z, pts[i].z);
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
  reader.measureLineEnds();
  reader.setReport(report);
  long long n = reader.CountElements();
  if (!reader.foundDxf()) return fail(g, "not a DXF file");
  // A drawing cut short would open as a part of itself, or empty, without a word.
  if (!reader.damage().empty()) return fail(g, reader.damage());
  if (n <= 0) return fail(g, "no elements");
  count = static_cast<std::uint32_t>(n);
  // The counted elements plus the 16 spare slots that the growth rule keeps free.
  if (!g.allocElements(static_cast<int>(n) + 16)) return fail(g, "not enough memory");
  Rewind();
  reader.CreateElements(g.elCapacity);
  return true;
}
