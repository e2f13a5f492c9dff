// Block references of the DXF reader: INSERT (and its array form, MINSERT) places the entities
// of a block definition, moved, scaled, turned and in the reference's plane; DIMENSION draws
// the anonymous block that holds its picture. References nest; entities of a block on layer
// "0" take the layer of the reference that places them.
#include <algorithm>
#include <cstring>

#include "formats/ndxf_reader.h"
#include "formats/nimportreport.h"

namespace {
constexpr std::size_t MaxNesting = 32;
}  // namespace

void DxfReader::readInsert() {
  startEntity();
  std::string name;
  dxf::Vec3 at;
  double sx = 1, sy = 1, sz = 1, rotation = 0, columnSpacing = 0, rowSpacing = 0;
  int columns = 1, rows = 1;
  while (pair()) {
    switch (code_) {
      case 2: name = value_; break;
      case 8: layerGroup(); break;
      case 10: at.x = dval(); break;
      case 20: at.y = dval(); break;
      case 30: at.z = dval(); break;
      case 41: sx = dval(); break;
      case 42: sy = dval(); break;
      case 43: sz = dval(); break;
      case 44: columnSpacing = dval(); break;
      case 45: rowSpacing = dval(); break;
      case 50: rotation = dval(); break;
      case 70: columns = std::max(1, ival()); break;
      case 71: rows = std::max(1, ival()); break;
      default: commonGroup(); break;
    }
  }
  tick();
  if (inPaperSpace("INSERT")) return;
  const Block* b = findBlock(name);
  if (!b) {
    skipped("entity INSERT of an undefined block", ("block " + name).c_str());
    return;
  }
  setEntityMap(extrusion_, true);
  const dxf::Xform place = map_ * dxf::Xform::translate(at.x, at.y, at.z) * dxf::Xform::rotateZ(rotation);
  const dxf::Xform shape = dxf::Xform::scale(sx, sy, sz) * dxf::Xform::translate(-b->bx, -b->by, -b->bz);
  // The copies of an array reference lie on the grid of the turned, but not scaled, axes.
  for (int r = 0; r < rows; ++r)
    for (int c = 0; c < columns; ++c) {
      if (expandBudget_ <= 0) {
        skipped("block references beyond the limit of entities", ("block " + name).c_str());
        return;
      }
      expand(name, place * dxf::Xform::translate(c * columnSpacing, r * rowSpacing, 0) * shape);
    }
}

// A dimension's picture is the anonymous block that group 2 names, drawn where it stands.
void DxfReader::readDimension() {
  startEntity();
  std::string name;
  while (pair()) {
    switch (code_) {
      case 2: name = value_; break;
      case 8: layerGroup(); break;
      default: commonGroup(); break;
    }
  }
  tick();
  if (inPaperSpace("DIMENSION")) return;
  if (name.empty() || !findBlock(name)) {
    skipped("entity DIMENSION without its block", name.empty() ? nullptr : ("block " + name).c_str());
    return;
  }
  setEntityMap(extrusion_, true);
  expand(name, map_);
}

// A table (ACAD_TABLE) is a block reference to the anonymous block that holds its picture, the
// lines and texts of its cells; the table's own groups after "AcDbTable" describe the cells and
// are not needed to draw it.
void DxfReader::readTable() {
  startEntity();
  std::string name;
  dxf::Vec3 at;
  bool reference = true;
  while (pair()) {
    if (code_ == 100 && std::strcmp(value_, "AcDbTable") == 0) reference = false;
    if (!reference) continue;
    switch (code_) {
      case 2: if (name.empty()) name = value_; break;
      case 8: layerGroup(); break;
      case 10: at.x = dval(); break;
      case 20: at.y = dval(); break;
      case 30: at.z = dval(); break;
      default: commonGroup(); break;
    }
  }
  tick();
  if (inPaperSpace("ACAD_TABLE")) return;
  const Block* b = findBlock(name);
  if (!b) {
    skipped("entity ACAD_TABLE without its block", name.empty() ? nullptr : ("block " + name).c_str());
    return;
  }
  setEntityMap(extrusion_, true);
  expand(name, map_ * dxf::Xform::translate(at.x - b->bx, at.y - b->by, at.z - b->bz));
}

// Reads the block's entities through the placement, then goes on where the reference stood.
void DxfReader::expand(const std::string& name, const dxf::Xform& placement) {
  auto it = blockIndex_.find(name);
  if (it == blockIndex_.end()) return;
  const std::size_t idx = it->second;
  if (std::find(expanding_.begin(), expanding_.end(), idx) != expanding_.end()) {
    skipped("block reference inside its own block", ("block " + name).c_str());
    return;
  }
  if (expanding_.size() >= MaxNesting) {
    skipped("block references nested more than 32 deep", ("block " + name).c_str());
    return;
  }
  const Block& b = blocks_[idx];
  if (!b.complete) return;
  // Entities on layer "0" take the reference's layer (which layerGroup already resolved, should
  // the reference itself stand on "0" inside another block).
  const std::string outerInherit = inherit_;
  const std::size_t back = position();
  const dxf::Xform outerBlock = block_;
  const Section outerSection = section_;
  const int outerLayer = layer_;
  const std::string outerLast = lastLayer_;
  const bool outerClosed = closed_;

  inherit_ = lastLayer_;
  block_ = placement;
  expanding_.push_back(idx);
  if (report_) ++report_->blocksExpanded;
  seek(b.start);
  entities(true);

  expanding_.pop_back();
  block_ = outerBlock;
  map_ = block_;
  inherit_ = outerInherit;
  section_ = outerSection;
  layer_ = outerLayer;
  lastLayer_ = outerLast;
  closed_ = outerClosed;
  seek(back);
}
