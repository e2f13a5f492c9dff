/*
 * Holds the fixed tables behind the tool column: one row per tool and snap mode, and for each
 * column level the buttons it shows. Every lookup is a linear scan over a constexpr array that
 * returns the first match or null. The button arrays name tools only by id, so a new tool needs a
 * row in kTools, a button on the level that offers it, and an id inside one of the kRanges spans
 * for familyOf to give it a family.
 */
#include "draw/ntools.h"

#include <charconv>

namespace {

using F = NFamily;
using A = NAfter;

// id, family, script name, icon, tooltip, key, after, top bar mode, history, built
constexpr NToolInfo kTools[] = {
    // drawing (levels 1 to 4, text on the main level)
    {10, F::Draw, "point", 80, 66, 0, A::Snaps, 0, true, true},
    {30, F::Draw, "polyline", 30, 18, 0, A::Snaps, 0, true, true},
    {31, F::Draw, "rectangle", 32, 23, 0, A::Snaps, 0, true, true},
    {32, F::Draw, "parallel", 34, 24, 0, A::Disables, 3, true, true},
    {33, F::Draw, "bisector", 36, 52, 0, A::Disables, 4, true, true},
    {34, F::Draw, "tangent-point", 38, 61, 0, A::Snaps, 0, true, true},
    {35, F::Draw, "tangent-circles", 40, 62, 0, A::Disables, 0, true, true},
    {50, F::Draw, "arc", 60, 69, 0, A::Snaps, 1, true, true},
    {51, F::Draw, "arc-3p", 62, 82, 0, A::Snaps, 0, true, true},
    {52, F::Draw, "", 64, 199, 0, A::Disables, 3, true, true},  // parallel, from the arc level
    {70, F::Draw, "circle", 70, 80, 0, A::Snaps, 0, true, true},
    {71, F::Draw, "circle-r", 71, 193, 0, A::Snaps, 2, true, true},
    {80, F::Draw, "text", 15, 7, 0, A::Snaps, 0, true, true},
    // edit (level 7)
    {201, F::Edit, "move", 402, 120, 0, A::Pending, 0, true, true},
    {202, F::Edit, "rotate", 403, 121, 0, A::Pending, 0, true, true},
    {203, F::Edit, "scale", 404, 122, 0, A::Pending, 0, true, true},
    {204, F::Edit, "mirror", 405, 123, 0, A::Pending, 0, true, true},
    {205, F::Edit, "move-rotate", 407, 133, 0, A::Pending, 0, true, true},
    {206, F::Edit, "rotate-rotate", 408, 135, 0, A::Pending, 0, true, true},
    {207, F::Edit, "trim", 409, 145, 'T', A::Disables, 0, true, true},
    {208, F::Edit, "trim-corner", 413, 153, 0, A::Disables, 0, true, true},
    {213, F::Edit, "split", 415, 190, 0, A::Snaps, 0, true, true},
    {211, F::Edit, "stretch", 412, 148, 0, A::Nothing, 0, true, true},
    {209, F::Edit, "fillet", 410, 146, 0, A::Disables, 5, true, true},
    {210, F::Edit, "chamfer", 411, 147, 0, A::Disables, 6, true, true},
    {212, F::Edit, "explode-text", 414, 172, 0, A::Pending, 0, false, true},
    {214, F::Edit, "edit-text", 416, 251, 0, A::Disables, 0, true, true},
    {200, F::Edit, "delete", 401, 119, 0, A::Pending, 0, false, true},
    {215, F::Edit, "change-layer", 417, 342, 0, A::Pending, 0, false, true},
    {216, F::Edit, "move-origin", 418, 344, 0, A::Snaps, 0, true, true},
    // selection (level 8)
    {150, F::Tag, "untag-all", 701, 85, 0, A::Nothing, 0, true, true},
    {151, F::Tag, "tag-all", 702, 86, 0, A::Nothing, 0, true, true},
    {152, F::Tag, "toggle", 703, 94, 0, A::Nothing, 0, true, true},
    {153, F::Tag, "toggle-chain", 705, 97, 0, A::Nothing, 0, true, true},
    {154, F::Tag, "untag-window", 708, 103, 0, A::Nothing, 0, true, true},
    {155, F::Tag, "tag-window", 704, 91, 0, A::Nothing, 0, true, true},
    {156, F::Tag, "untag-fence", 707, 104, 0, A::Snaps, 0, true, true},
    {157, F::Tag, "tag-fence", 706, 102, 0, A::Snaps, 0, true, true},
    {158, F::Tag, "invert", 709, 118, 0, A::Nothing, 0, true, true},
    {159, F::Tag, "tag-layer", 710, 195, 0, A::Nothing, 0, true, true},
    {160, F::Tag, "done", 720, 108, 0, A::Nothing, 0, false, true},
    // measuring (level 9)
    {250, F::Measure, "measure-distance", 501, 287, 0, A::Snaps, 0, true, true},
    {251, F::Measure, "measure-element", 502, 288, 0, A::Disables, 0, true, true},
    {252, F::Measure, "measure-angle", 503, 289, 0, A::Disables, 0, true, true},
    // view (level 10)
    {300, F::Zoom, "zoom-all", 102, 16, 'a', A::Nothing, 0, true, true},
    {301, F::Zoom, "zoom-window", 101, 10, 'w', A::Nothing, 0, true, true},
    {302, F::Zoom, "zoom-tagged", 105, 107, 0, A::Nothing, 0, true, true},
    {303, F::Zoom, "pan", 103, 17, 'P', A::Nothing, 0, true, true},
    {304, F::Zoom, "redraw", 104, 83, 'r', A::Nothing, 0, true, true},
    {305, F::Zoom, "zoom-in", 106, 128, '+', A::Nothing, 0, true, true},
    {306, F::Zoom, "zoom-out", 107, 129, '-', A::Nothing, 0, true, true},
    {307, F::Zoom, "zoom-previous", 108, 386, 0, A::Nothing, 0, true, true},
    // CAM runs (level 12), CAM mode (level 13), NC files (level 14)
    {400, F::Cam, "cam-auto", 4001, 216, 0, A::Nothing, 0, true, true},
    {401, F::Cam, "cam-manual", 4002, 217, 0, A::Nothing, 0, true, true},
    {402, F::Cam, "", 4006, 297, 0, A::Nothing, 0, true, false},
    {403, F::Cam, "cam-path", 4007, 298, 0, A::Nothing, 8, true, true},
    {404, F::Cam, "", 4008, 299, 0, A::Nothing, 0, true, false},
    {405, F::Cam, "cam-write", 4009, 300, 0, A::Nothing, 0, true, true},
    {406, F::Cam, "nc-scale", 4004, 258, 0, A::Nothing, 0, true, true},
    {407, F::Cam, "nc-move", 4005, 259, 0, A::Nothing, 0, true, true},
    // snap modes (level 11)
    {1000, F::Snap, "free", 601, 19, 'f', A::Nothing, 0, false, true},
    {1004, F::Snap, "grid", 604, 22, 'g', A::Nothing, 0, false, true},
    {1001, F::Snap, "end", 602, 20, 'e', A::Nothing, 0, false, true},
    {1002, F::Snap, "centre", 603, 21, 'm', A::Nothing, 0, false, true},
    {1003, F::Snap, "middle", 609, 307, 0, A::Nothing, 0, false, true},
    {1005, F::Snap, "intersection", 605, 28, 's', A::Nothing, 0, false, true},
    {1006, F::Snap, "intersect-two", 606, 29, 0, A::Nothing, 0, false, true},
    {1007, F::Snap, "distance", 607, 44, 0, A::Nothing, 0, false, true},
    {1008, F::Snap, "nearest", 608, 48, 'l', A::Nothing, 0, false, true},
    // the manual tool path's own modes, chosen by its tool
    {1009, F::Snap, "", -1, 309, 0, A::Nothing, 0, false, true},
    {1010, F::Snap, "", -1, 311, 0, A::Nothing, 0, false, true},
};

}  // namespace

// The span covers the whole array in the column's order, which is not id order (213 comes before
// 211).
std::span<const NToolInfo> toolTable() { return kTools; }

// The first row with this id wins; an id with no row, such as 120, gives null.
const NToolInfo* toolById(int id) {
  for (const NToolInfo& t : kTools)
    if (t.id == id) return &t;
  return nullptr;
}

const NToolInfo* toolByScript(std::string_view name) {
  // Checked first so that the empty script of rows like 52 or 402 can never match.
  if (name.empty()) return nullptr;
  for (const NToolInfo& t : kTools)
    if (t.script == name) return &t;
  // A name that is no script is read as a decimal id, and only when every character is consumed:
  // "302" gives zoom-tagged, while "302x" and " 302" give null. This is the only way to reach by
  // name the rows whose script is empty, e.g. "1009".
  int id = 0;
  auto [ptr, ec] = std::from_chars(name.data(), name.data() + name.size(), id);
  if (ec == std::errc() && ptr == name.data() + name.size()) return toolById(id);
  return nullptr;
}

const NToolInfo* toolByKey(char key) {
  // 0 marks rows without a key, so it must not match them. Keys compare exactly: 'P' chooses pan,
  // but 'p' chooses nothing.
  if (key == 0) return nullptr;
  for (const NToolInfo& t : kTools)
    if (t.key == key) return &t;
  return nullptr;
}

bool toolEntersHistory(int id) {
  // -1 never enters the history. An id without a row counts as entering it, so 999 gives true,
  // while 200 (delete) gives false from its row.
  if (id == -1) return false;
  const NToolInfo* t = toolById(id);
  return !t || t->history;
}

// Decides by fixed inclusive id ranges, not by the rows of kTools, so an id with no row still gets
// a family: 90 gives Draw. On false, family keeps whatever it held.
bool familyOf(int id, NFamily& family) {
  struct Range {
    int first, last;
    NFamily family;
  };
  // The ranges do not overlap, so their order is free; gaps such as 101 to 149 or 321 to 399
  // belong to no family.
  static constexpr Range kRanges[] = {
      {10, 100, F::Draw},    {150, 170, F::Tag},  {200, 220, F::Edit},    {250, 270, F::Measure},
      {300, 320, F::Zoom},   {400, 420, F::Cam},  {1000, 1010, F::Snap},
  };
  for (const Range& r : kRanges)
    if (id >= r.first && id <= r.last) {
      family = r.family;
      return true;
    }
  return false;
}

namespace {

using K = NButtonKind;
// A tool button carries no icon or tip of its own (-1); they come from the tool's row in kTools.
constexpr NLevelButton tool(int id, bool repeatable = false) {
  return {K::Tool, id, -1, -1, repeatable};
}
constexpr NLevelButton level(int n, int icon, int tip, bool repeatable = false) {
  return {K::Level, n, icon, tip, repeatable};
}
constexpr NLevelButton kEmpty{K::Empty, 0, -1, -1, false};

// The main level: the drawing levels 1 to 4, the text tool directly, a blank, then the edit,
// selection, measuring, view, CAM run and NC file levels. Only the CAM run button repeats.
constexpr NLevelButton kMain[] = {
    level(1, 10, 3),   level(2, 11, 4),   level(3, 13, 5),      level(4, 14, 6),
    tool(80),          kEmpty,            level(7, 400, 50),    level(8, 700, 84),
    level(9, 500, 51), level(10, 100, 9), level(12, 4000, 215, true), level(14, 4003, 256)};
constexpr NLevelButton kPoints[] = {tool(10)};
constexpr NLevelButton kLines[] = {tool(30), tool(31), tool(32), tool(33), tool(34), tool(35)};
constexpr NLevelButton kArcs[] = {tool(50), tool(51), tool(52)};
constexpr NLevelButton kCircles[] = {tool(70), tool(71)};
// Level 5 holds one inert button: it shows icon 90 and tip 171 but chooses nothing.
constexpr NLevelButton kFurther[] = {{K::Inert, 0, 90, 171, false}};
constexpr NLevelButton kEdit[] = {tool(201), tool(202), tool(203), tool(204), tool(205), tool(206),
                                  tool(207), tool(208), tool(213), tool(211), tool(209), tool(210),
                                  tool(212), tool(214), tool(200), tool(215), tool(216)};
// Only invert repeats here, so a second press inverts the selection again.
constexpr NLevelButton kSelection[] = {tool(150), tool(151), tool(152), tool(153),
                                       tool(154), tool(155), tool(156), tool(157),
                                       tool(158, true), tool(159), tool(160)};
constexpr NLevelButton kMeasure[] = {tool(250), tool(251), tool(252)};
// Zoom all, redraw, zoom in, zoom out and previous view repeat on a second press; zoom window and
// pan do not.
constexpr NLevelButton kView[] = {tool(300, true), tool(301), tool(302), tool(303),
                                  tool(304, true), tool(305, true), tool(306, true), tool(307, true)};
constexpr NLevelButton kSnaps[] = {tool(1000), tool(1004), tool(1001), tool(1002), tool(1003),
                                   tool(1005), tool(1006), tool(1007, true), tool(1008)};
constexpr NLevelButton kCamRuns[] = {tool(400, true), tool(401, true)};
constexpr NLevelButton kCamMode[] = {tool(402), tool(403), tool(404), tool(405)};
constexpr NLevelButton kNcFiles[] = {tool(406, true), tool(407, true)};

// Kept in ascending order, as levels() promises. There is no level 6, so levelInfo(6) gives null.
constexpr NLevelInfo kLevels[] = {
    {0, "BBBSBSBSBSBBB", kMain},  {1, "BBBBBBBBB", kPoints},   {2, "BBBBBBBBB", kLines},
    {3, "BBBBBBBBB", kArcs},      {4, "BBBBBBBBB", kCircles},  {5, "BBBBBBBBB", kFurther},
    {7, "BBBBBBBBBB", kEdit},     {8, "BBBBBSBBBB", kSelection}, {9, "BBBBBSBBBB", kMeasure},
    {10, "BBBBBBBBB", kView},     {11, "BBBBBBBBB", kSnaps},   {12, "BBBBBBBB", kCamRuns},
    {13, "BBBBBBBB", kCamMode},   {14, "BBBBBBBB", kNcFiles},
};

}  // namespace

// Searched by level number rather than indexed, because level 6 is missing.
const NLevelInfo* levelInfo(int n) {
  for (const NLevelInfo& l : kLevels)
    if (l.level == n) return &l;
  return nullptr;
}

std::span<const NLevelInfo> levels() { return kLevels; }
