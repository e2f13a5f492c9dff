// The printout's page arithmetic and the painting of a store on a page.
#include "store/nprintpage.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "port/ndc.h"
#include "store/ngraphic.h"

namespace {

// Portrait width and height in millimetres, looked up by name and turned into an NPageSize.
struct NamedPage {
  std::string_view name;
  float width, height;
};

// Searched in order by pageSizeByName and listed in this order by pageSizeNames; Ledger is Tabloid
// with width and height swapped (431.8 by 279.4).
constexpr NamedPage Pages[] = {
    {"A0", 841, 1189},       {"A1", 594, 841},        {"A2", 420, 594},
    {"A3", 297, 420},        {"A4", 210, 297},        {"A5", 148, 210},
    {"A6", 105, 148},        {"B4", 250, 353},        {"B5", 176, 250},
    {"Letter", 215.9f, 279.4f}, {"Legal", 215.9f, 355.6f}, {"Tabloid", 279.4f, 431.8f},
    {"Ledger", 431.8f, 279.4f},
};

// Compares lengths first, then each character through std::tolower; the cast to unsigned char
// keeps negative chars in tolower's range, so "letter" matches "Letter".
bool sameName(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) ==
                  std::tolower(static_cast<unsigned char>(y));
         });
}

// trunc toward zero, pinned to the int range.
int truncUnits(double v) {
  // The negated comparison also catches NaN, which goes to the lower bound.
  if (!(v > -2.0e9)) return -2000000000;
  if (v > 2.0e9) return 2000000000;
  // The cast truncates toward zero: 12.7 gives 12, -12.7 gives -12.
  return static_cast<int>(v);
}

// The scale of a side with no width or height, large enough that std::min picks the other side's
// scale.
constexpr float NoLimit = 32000.0f;

}  // namespace

// On no match, size is left as it was and the result is false.
bool pageSizeByName(std::string_view name, NPageSize& size) {
  for (const NamedPage& p : Pages)
    if (sameName(p.name, name)) {
      size = NPageSize{p.width, p.height};
      return true;
    }
  return false;
}

std::vector<std::string> pageSizeNames() {
  std::vector<std::string> names;
  for (const NamedPage& p : Pages) names.emplace_back(p.name);
  return names;
}

// Any negative border fails; so do borders that leave zero or less, e.g. A4's 210 mm width less 25
// + 15 leaves 170, which fits.
bool NPrintPlacement::bordersFit(const NPageSize& page) const {
  const bool valid = borderLeft >= 0 && borderTop >= 0 && borderRight >= 0 && borderBottom >= 0;
  return valid && page.width - borderLeft - borderRight > 0.0f &&
         page.height - borderTop - borderBottom > 0.0f;
}

// The extent starts inverted, so the first visible element sets both bounds and each later one can
// only widen them.
NExtent printExtent(const NGraphic& g) {
  NExtent e{32000.0f, 32000.0f, -32000.0f, -32000.0f};
  bool any = false;
  for (int i = 0; i < g.elCount; ++i) {
    const NElement& el = g.el(i);
    if (!(el.flags & VISIBLE)) continue;
    float xa, ya, xb, yb;
    el.extent(xa, ya, xb, yb);
    e.xmin = std::min(e.xmin, xa), e.ymin = std::min(e.ymin, ya);
    e.xmax = std::max(e.xmax, xb), e.ymax = std::max(e.ymax, yb);
    any = true;
  }
  // An empty drawing prints its zero marker where the empty drawing window shows it.
  if (!any) e = NExtent{-20.0f, -20.0f, 300.0f, 200.0f};
  return e;
}

// Zoom is in paper units of 0.1 mm per drawing millimetre, so 10 is 1:1.
NPrintView placeOnPage(const NPrintPlacement& p, const NPageSize& page, const NExtent& e,
                       float screenZoom) {
  const double W = page.width, H = page.height;
  const double w = static_cast<double>(e.xmax) - e.xmin, h = static_cast<double>(e.ymax) - e.ymin;
  NPrintView v;
  switch (p.mode) {
    case NPrintPlacement::Fit: {
      const double roomX = W - p.borderRight - p.borderLeft;
      const double roomY = H - p.borderTop - p.borderBottom;
      const double sx = w > 0 ? roomX / w : NoLimit, sy = h > 0 ? roomY / h : NoLimit;
      // A single point has no size to fit: it prints at 1:1.
      v.zoom = w > 0 || h > 0 ? static_cast<float>(10.0 * std::min(sx, sy)) : 10.0f;
      break;
    }
    case NPrintPlacement::OneToOne:
      v.zoom = 10.0f;
      break;
    case NPrintPlacement::User:
      v.zoom = p.userScale > 0.0f && p.userScale < 32000.0f ? 10.0f * p.userScale : 10.0f;
      break;
    case NPrintPlacement::Screen:
      v.zoom = screenZoom > 0.0f ? screenZoom : 10.0f;
      break;
    // Kept, and any mode value outside the enum.
    default:
      v.zoom = p.keptZoom > 0.0f ? p.keptZoom : 10.0f;
      break;
  }
  const double z = v.zoom;
  // The first term moves xmin to x 0; the second centres the width and shifts by half the border
  // difference. A4, w z 1700: (2100 - 1700) / 2 = 200, plus (25 - 15) / 2 x 10 = 50, so the left
  // edge lands 25 mm in.
  v.offsetX = truncUnits(-e.xmin * z) +
              truncUnits((W * 10.0 - w * z) / 2.0 + (p.borderLeft - p.borderRight) / 2.0 * 10.0);
  // Moves ymax to y 0, then down by half the spare height, since the page runs from 0 to -10 H;
  // each term is truncated on its own.
  v.offsetY = truncUnits(-e.ymax * z) +
              truncUnits(-((H * 10.0 - h * z) / 2.0) + (p.borderBottom - p.borderTop) / 2.0 * 10.0);
  return v;
}

NPrintView paintPrintout(NGraphic& g, NDc& dc, const NPrintPlacement& p, const NPageSize& page) {
  const float zoom = g.zoom;
  const int offsetX = g.offsetX, offsetY = g.offsetY;
  const std::uint8_t yUp = g.yUp;
  // Reads g.zoom for mode Screen before it is overwritten below.
  const NPrintView v = placeOnPage(p, page, printExtent(g), g.zoom);
  g.zoom = v.zoom;
  g.offsetX = v.offsetX;
  g.offsetY = v.offsetY;
  // yUp 1 makes paintAll draw each element without the on-screen test and skip the grid and
  // relative-zero marker; the zero marker is drawn.
  g.paintAll(&dc, 1, 0, 0, false, false);
  g.zoom = zoom;
  g.offsetX = offsetX;
  g.offsetY = offsetY;
  // paintAll set yUp to 1, so it is restored too.
  g.yUp = yUp;
  return v;
}
