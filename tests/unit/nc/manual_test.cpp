// The manual tool path: leads built from the cursor and the top bar's values, and contours
// appended to the path from their entry with the correction flags. Expected points are worked
// by hand from the construction (a quarter arc's centre on the normal at the entry, its free
// end a quarter turn further towards the cursor).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "nc/ncmanual.h"
#include "nctest.h"

using namespace ncmanual;

namespace {

constexpr float U = Unset;

struct LeadCase {
  const char* name;
  char mode;
  float length, angle;
  bool lockLength, lockAngle;
  float cursorX, cursorY;
  // Expected: x1 y1 (the way's start), x2 y2 (its end); for arcs cx cy r a1 a2 reversed.
  float x1, y1, x2, y2;
  float cx, cy, r, a1, a2;
  bool reversed;
};

// The line (0,0)-(10,0) entered at its start (0,0): lead-ins.
const LeadCase kLeadIns[] = {
    {"l free", 'l', U, U, false, false, -3, 4, -3, 4, 0, 0, 0, 0, 0, 0, 0, false},
    {"l lock set but field empty", 'l', U, U, true, true, -3, 4, -3, 4, 0, 0, 0, 0, 0, 0, 0, false},
    {"l field set, lock off", 'l', 2, 90, false, false, -3, 4, -3, 4, 0, 0, 0, 0, 0, 0, 0, false},
    {"l length locked", 'l', 2, U, true, false, -3, 4, -1.2f, 1.6f, 0, 0, 0, 0, 0, 0, 0, false},
    {"l angle locked", 'l', U, 180, false, true, -3, 4, -5, 0, 0, 0, 0, 0, 0, 0, 0, false},
    {"l both locked", 'l', 3, 270, true, true, -3, 4, 0, -3, 0, 0, 0, 0, 0, 0, 0, false},
    // n = 90 (towards the cursor), r = 3 (the cursor's distance from the y axis), centre (0,3),
    // start at 180 degrees (-3,3), the cursor already on the tangent x = -3.
    {"t free", 't', U, U, false, false, -3, 4, -3, 4, 0, 0, 0, 3, 3, 180, 270, false},
    // The radius follows the cursor's distance from the normal: the cursor stays on the tangent.
    {"t free, nearer to the normal", 't', U, U, false, false, -2, 5, -2, 5, 0, 0, 0, 2, 2, 180,
     270, false},
    {"t length locked", 't', 2, U, true, false, -4, 9, -4, 6, 0, 0, 0, 4, 4, 180, 270, false},
    // With the radius locked the cursor is moved perpendicularly onto the tangent x = -1.
    {"t radius locked", 't', U, 1, false, true, -3, 4, -1, 4, 0, 0, 0, 1, 1, 180, 270, false},
    {"t both locked", 't', 2, 1, true, true, -3, 4, -1, 3, 0, 0, 0, 1, 1, 180, 270, false},
    // Below and behind: n = 270, r = 3, centre (0,-3), start at 180 degrees, clockwise to 90.
    {"t clockwise", 't', U, U, false, false, -3, -4, -3, -4, 0, 0, 0, -3, 3, 180, 90, true},
    // Below and ahead: start at 0 degrees (2,-2), counter-clockwise to 90.
    {"t ahead", 't', U, U, false, false, 2, -5, 2, -5, 0, 0, 0, -2, 2, 0, 90, false},
};

// The same line left at (0,0): lead-outs.
const LeadCase kLeadOuts[] = {
    {"l free", 'l', U, U, false, false, -3, -4, 0, 0, -3, -4, 0, 0, 0, 0, 0, false},
    {"l both locked", 'l', 2, 90, true, true, -3, -4, 0, 0, 0, 2, 0, 0, 0, 0, 0, false},
    {"l length locked", 'l', 10, U, true, false, -3, -4, 0, 0, -6, -8, 0, 0, 0, 0, 0, false},
    // n = 90, r = 3, centre (0,3); from 270 clockwise to 180, ending at (-3,3) going up.
    {"t free", 't', U, U, false, false, -3, 4, 0, 0, -3, 4, 0, 3, 3, 270, 180, true},
    {"t length locked", 't', 1, U, true, false, -3, 6, 0, 0, -3, 4, 0, 3, 3, 270, 180, true},
    {"t radius locked", 't', U, 2, false, true, -3, 6, 0, 0, -2, 6, 0, 2, 2, 270, 180, true},
};

void expectLead(const LeadCase& c, const Lead& lead, bool in) {
  SCOPED_TRACE(c.name);
  const NElement& w = lead.way;
  ASSERT_TRUE(w.flags & (in ? STARTWAY : ENDWAY));
  EXPECT_EQ((w.flags & LINE) != 0, c.mode == 'l');
  EXPECT_EQ((w.flags & ARC) != 0, c.mode == 't');
  EXPECT_NEAR(w.x1, c.x1, 1e-4);
  EXPECT_NEAR(w.y1, c.y1, 1e-4);
  EXPECT_NEAR(w.x2, c.x2, 1e-4);
  EXPECT_NEAR(w.y2, c.y2, 1e-4);
  if (c.mode == 't') {
    EXPECT_NEAR(w.cx, c.cx, 1e-4);
    EXPECT_NEAR(w.cy, c.cy, 1e-4);
    EXPECT_NEAR(w.cr, c.r, 1e-4);
    EXPECT_NEAR(w.a1, c.a1, 1e-3);
    EXPECT_NEAR(w.a2, c.a2, 1e-3);
    EXPECT_EQ((w.flags & REVERSED) != 0, c.reversed);
    // The straight part and the arc meet, and the arc meets the contour at (0,0).
    NElement straight, arc;
    ASSERT_TRUE(w.wayPart(in ? 1 : 2, straight));
    ASSERT_TRUE(w.wayPart(in ? 2 : 1, arc));
    if (in) {
      EXPECT_NEAR(straight.x2, arc.x1, 1e-4);
      EXPECT_NEAR(straight.y2, arc.y1, 1e-4);
      EXPECT_NEAR(arc.x2, 0, 1e-4);
      EXPECT_NEAR(arc.y2, 0, 1e-4);
    } else {
      EXPECT_NEAR(arc.x1, 0, 1e-4);
      EXPECT_NEAR(arc.y1, 0, 1e-4);
      EXPECT_NEAR(straight.x1, arc.x2, 1e-4);
      EXPECT_NEAR(straight.y1, arc.y2, 1e-4);
    }
  }
  EXPECT_TRUE(LeadUsable(w));
}

NElement baseLine() {
  NElement e;
  e.setLine(0, 0, 10, 0, 3);
  return e;
}

LeadInput input(const LeadCase& c) {
  LeadInput in;
  in.mode = c.mode;
  in.length = c.length;
  in.angle = c.angle;
  in.lockLength = c.lockLength;
  in.lockAngle = c.lockAngle;
  return in;
}

}  // namespace

TEST(ManualLead, LeadInsByModeAndLocks) {
  for (const LeadCase& c : kLeadIns) {
    const Lead lead = MakeLeadIn(baseLine(), 0, 0, c.cursorX, c.cursorY, input(c), 3);
    expectLead(c, lead, true);
    EXPECT_EQ(lead.way.Layernumber, 3);
    // A tangential lead whose length the cursor decides asks for the tangent snap.
    EXPECT_EQ(lead.tangent, c.mode == 't' && !c.lockLength) << c.name;
  }
}

TEST(ManualLead, LeadOutsByModeAndLocks) {
  for (const LeadCase& c : kLeadOuts) {
    const Lead lead = MakeLeadOut(baseLine(), 0, 0, c.cursorX, c.cursorY, input(c), 3);
    expectLead(c, lead, false);
  }
}

// The tangent snap's point gives the same lead again: building from a point on the tangent
// keeps the arc (its radius is the same distance from the normal's line).
TEST(ManualLead, RebuildingFromTheTangentKeepsTheArc) {
  LeadInput in;
  in.mode = 't';
  in.angle = 1;
  in.lockAngle = true;
  const Lead first = MakeLeadIn(baseLine(), 0, 0, -3, 4, in, 0);
  ASSERT_TRUE(first.tangent);
  EXPECT_NEAR(first.refX, -1, 1e-4);
  EXPECT_NEAR(first.refY, 1, 1e-4);
  EXPECT_NEAR(first.dir, 270, 1e-3);
  const Lead again = MakeLeadIn(baseLine(), 0, 0, first.way.x1, first.way.y1, in, 0);
  EXPECT_NEAR(again.way.cr, first.way.cr, 1e-5);
  EXPECT_NEAR(again.way.x1, first.way.x1, 1e-5);
  EXPECT_NEAR(again.way.y1, first.way.y1, 1e-5);
}

TEST(ManualLead, NoneAndDegenerateLeadsAreNotKept) {
  LeadInput none;
  EXPECT_EQ(MakeLeadIn(baseLine(), 0, 0, 5, 5, none, 0).way.flags, 0u);
  EXPECT_FALSE(LeadUsable(MakeLeadIn(baseLine(), 0, 0, 5, 5, none, 0).way));
  struct Case {
    const char* name;
    char mode;
    float cx, cy;
    float length;
    bool lockLength;
  } cases[] = {
      {"line, cursor on the entry", 'l', 0, 0, U, false},
      {"line, locked length 0", 'l', 5, 5, 0, true},
      {"arc, cursor on the normal", 't', 0, 5, U, false},
      {"arc, cursor on the entry", 't', 0, 0, U, false},
      {"arc, locked length 0", 't', -3, 4, 0, true},
  };
  for (const Case& c : cases) {
    LeadInput in;
    in.mode = c.mode;
    in.length = c.length;
    in.lockLength = c.lockLength;
    EXPECT_FALSE(LeadUsable(MakeLeadIn(baseLine(), 0, 0, c.cx, c.cy, in, 0).way)) << c.name;
    EXPECT_FALSE(LeadUsable(MakeLeadOut(baseLine(), 0, 0, c.cx, c.cy, in, 0).way)) << c.name;
  }
}

// On an arc the normal is the radius through the entry point.
TEST(ManualLead, TangentialLeadOnAnArc) {
  NElement a;
  a.setArc(0, 0, 10, 0, 90, false, 0);  // counter-clockwise from (10,0) to (0,10)
  LeadInput in;
  in.mode = 't';
  in.angle = 2;
  in.lockAngle = true;
  // Outside the arc, behind its start: n = 0, centre (12,0), start at 270 degrees (12,-2).
  const Lead lead = MakeLeadIn(a, 10, 0, 15, -4, in, 0);
  EXPECT_NEAR(lead.way.cx, 12, 1e-4);
  EXPECT_NEAR(lead.way.cy, 0, 1e-4);
  EXPECT_NEAR(lead.way.a1, 270, 1e-3);
  EXPECT_NEAR(lead.way.a2, 180, 1e-3);
  EXPECT_TRUE(lead.way.flags & REVERSED);
  // Clockwise at 270 degrees runs towards -x: the cursor lands on y = -2.
  EXPECT_NEAR(lead.way.x1, 15, 1e-4);
  EXPECT_NEAR(lead.way.y1, -2, 1e-4);
}

// ---- the candidates of the correction side

TEST(ManualSide, CandidatesLieLeftAndRightOfTheDirectionOfCutting) {
  NElement e;
  e.setLine(0, 0, 10, 0, 0);
  NElement noLead;
  struct Case {
    const char* name;
    Entry entry;
    float bx, by, dir;
  } cases[] = {
      {"start", {'s', true, 0}, 0, 0, 0},
      {"end", {'e', true, 0}, 10, 0, 180},
      {"middle, with the element", {'m', true, 0}, 5, 0, 0},
      // Against the element: the sides are those of the direction of cutting.
      {"middle, against the element", {'m', false, 0}, 5, 0, 180},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    float bx, by, dir;
    SideBase(e, c.entry, noLead, bx, by, dir);
    EXPECT_NEAR(bx, c.bx, 1e-4);
    EXPECT_NEAR(by, c.by, 1e-4);
    EXPECT_NEAR(dir, c.dir, 1e-3);
    float x[3], y[3];
    SideCandidates(bx, by, dir, 0.5f, x, y);
    // Left of the direction of cutting: +y when cutting towards +x, -y towards -x.
    const float left = c.dir == 0 ? 0.5f : -0.5f;
    EXPECT_NEAR(y[1], by + left, 1e-4);
    EXPECT_NEAR(y[2], by - left, 1e-4);
    EXPECT_NEAR(x[1], bx, 1e-4);
  }
  // With a lead-in: its start and the direction of its straight part.
  LeadInput in;
  in.mode = 't';
  const Lead lead = MakeLeadIn(e, 0, 0, -3, 4, in, 0);
  float bx, by, dir;
  SideBase(e, {'s', true, 0}, lead.way, bx, by, dir);
  EXPECT_NEAR(bx, -3, 1e-4);
  EXPECT_NEAR(by, 4, 1e-4);
  EXPECT_NEAR(dir, 270, 1e-3);
}

// ---- appending contours

namespace {

// "x1,y1>x2,y2" per element, "(a)" for arcs and circles, L R O for the correction flags.
std::string describe(const NGraphic& g) {
  std::string s;
  for (int i = 0; i < g.elCount; ++i) {
    const NElement& e = g.el(i);
    char buf[128];
    // Rounded to 0.0001, with -0 shown as 0.
    auto r = [](float v) { return std::round(static_cast<double>(v) * 1e4) / 1e4 + 0.0; };
    std::snprintf(buf, sizeof buf, "%g,%g>%g,%g", r(e.x1), r(e.y1), r(e.x2), r(e.y2));
    s += buf;
    if (e.flags & (ARC | CIRCLE)) s += "(a)";
    if (e.flags & RADCORL) s += "L";
    if (e.flags & RADCORR) s += "R";
    if (e.flags & RADCORO) s += "O";
    s += " ";
  }
  if (!s.empty()) s.pop_back();
  return s;
}

class Manual : public NcTest {
 protected:
  Manual() {
    nc.tolerance = 0.001f;
    path.allocElements(4);
  }
  // A square, its edges stored out of order and some turned, chained as the tool chains it.
  void square() {
    line(10, 10, 10, 0);  // the second edge, turned
    line(0, 10, 0, 0);
    line(0, 0, 10, 0);
    line(0, 10, 10, 10);
    ASSERT_TRUE(ChainDrawing(nc, store));
  }
  int find(float x1, float y1) const {
    for (int i = 0; i < store.elCount; ++i)
      if (store.el(i).x1 == x1 && store.el(i).y1 == y1) return i;
    return -1;
  }
  NGraphic path{t.env, NGraphic::RoleCam};
};

}  // namespace

// The chaining puts the square in order (0,0)>(10,0), (10,0)>(10,10), ...; the second edge is
// picked. Entry s starts at its start and runs once around; e runs the other way from its end;
// m cuts it at its middle and closes with the overlap.
TEST_F(Manual, SquareEnteredOnItsSecondEdge) {
  square();
  ASSERT_EQ(describe(store), "10,10>10,0 10,0>0,0 0,0>0,10 0,10>10,10");
  const int second = find(10, 10);
  ASSERT_GE(second, 0);
  struct Case {
    const char* name;
    Entry entry;
    char correction;
    const char* expected;
  } cases[] = {
      {"start", {'s', true, 0}, 'n', "10,10>10,0 10,0>0,0 0,0>0,10 0,10>10,10"},
      {"end", {'e', true, 0}, 'n', "10,0>10,10 10,10>0,10 0,10>0,0 0,0>10,0"},
      {"middle with the element, overlap 1", {'m', true, 1}, 'n',
       "10,5>10,0 10,0>0,0 0,0>0,10 0,10>10,10 10,10>10,4"},
      {"middle against the element", {'m', false, 0}, 'n',
       "10,5>10,10 10,10>0,10 0,10>0,0 0,0>10,0 10,0>10,5"},
      // Without a lead-out the last cut switches the correction off.
      {"start, correction left", {'s', true, 0}, 'l',
       "10,10>10,0L 10,0>0,0 0,0>0,10 0,10>10,10O"},
      {"middle, correction right", {'m', true, 0}, 'r',
       "10,5>10,0R 10,0>0,0 0,0>0,10 0,10>10,10 10,10>10,5O"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    path.allocElements(4);
    Contour contour;
    contour.picked = second;
    contour.entry = c.entry;
    contour.correction = c.correction;
    EXPECT_EQ(AppendContour(store, path, contour), path.elCount);
    EXPECT_EQ(describe(path), c.expected);
    // The drawing is left as it was, without work marks.
    for (int i = 0; i < store.elCount; ++i) EXPECT_FALSE(store.el(i).flags & CONV);
  }
}

// Leads: the lead-in's straight part switches the correction on, the lead-out's switches it off;
// the contour itself carries no flag then.
TEST_F(Manual, LeadsCarryTheCorrection) {
  square();
  const int first = find(0, 0);
  Contour c;
  c.picked = first;
  c.entry = {'s', true, 0};
  c.correction = 'l';
  LeadInput in;
  in.mode = 'l';
  c.leadIn = MakeLeadIn(store.el(first), 0, 0, -2, 0, in, 0).way;
  in.mode = 't';
  c.leadOut = MakeLeadOut(store.el(first), 0, 0, -3, -4, in, 0).way;
  // The element from (0,0) runs up (the chained square runs clockwise): the lead-out's normal
  // is -x, its radius 4 (the cursor's distance from the x axis), the arc clockwise from 0 to
  // 270 degrees around (-4,0), then straight towards +x to the cursor.
  ASSERT_EQ(AppendContour(store, path, c), 7);
  EXPECT_EQ(describe(path),
            "-2,0>0,0L 0,0>0,10 0,10>10,10 10,10>10,0 10,0>0,0 0,0>-4,-4(a) -4,-4>-3,-4O");

  // Written: G41-like block on the lead-in, G40-like on the lead-out's straight part.
  load(traceGenerator());
  std::string out;
  ASSERT_TRUE(nc.WriteNcFile(outPath(), path));
  out = readFile(outPath());
  const std::size_t on = out.find("ML 0.000 0.000"), off = out.find("MO -3.000 -4.000");
  EXPECT_NE(on, std::string::npos) << out;
  EXPECT_NE(off, std::string::npos) << out;
  EXPECT_LT(on, off);
}

// A degenerate lead (the cursor on the entry) is dropped: the contour is cut as without lead.
TEST_F(Manual, DegenerateLeadInLeavesTheCorrectionOnTheContour) {
  square();
  Contour c;
  c.picked = find(0, 0);
  c.correction = 'r';
  LeadInput in;
  in.mode = 'l';
  c.leadIn = MakeLeadIn(store.el(c.picked), 0, 0, 0, 0, in, 0).way;
  ASSERT_EQ(AppendContour(store, path, c), 4);
  EXPECT_EQ(describe(path), "0,0>0,10R 0,10>10,10 10,10>10,0 10,0>0,0O");
}

TEST_F(Manual, CircleEnteredAtItsStart) {
  circle(5, 5, 2, false);
  ASSERT_TRUE(ChainDrawing(nc, store));
  Contour c;
  c.picked = 0;
  c.correction = 'l';
  LeadInput in;
  in.mode = 'l';
  c.leadIn = MakeLeadIn(store.el(0), 7, 5, 10, 5, in, 0).way;
  c.leadOut = MakeLeadOut(store.el(0), 7, 5, 10, 5, in, 0).way;
  ASSERT_EQ(AppendContour(store, path, c), 3);
  EXPECT_EQ(describe(path), "10,5>7,5L 7,5>7,5(a) 7,5>10,5O");
  EXPECT_TRUE(path.el(1).flags & CIRCLE);
  EXPECT_NEAR(path.el(1).cr, 2, 1e-6);
}

// The program switches the correction on and off on straight moves only: a circle with a
// correction needs both leads, else it is cut without correction and the caller is told.
TEST_F(Manual, CorrectionOnACircleNeedsBothLeads) {
  circle(5, 5, 2, false);
  ASSERT_TRUE(ChainDrawing(nc, store));
  LeadInput in;
  in.mode = 'l';
  const NElement leadIn = MakeLeadIn(store.el(0), 7, 5, 10, 5, in, 0).way;
  const NElement leadOut = MakeLeadOut(store.el(0), 7, 5, 10, 5, in, 0).way;
  struct Case {
    const char* name;
    bool withIn, withOut;
    const char* expected;
    bool dropped;
  } cases[] = {
      {"no leads", false, false, "7,5>7,5(a)", true},
      {"lead-in only", true, false, "10,5>7,5 7,5>7,5(a)", true},
      {"lead-out only", false, true, "7,5>7,5(a) 7,5>10,5", true},
      {"both leads", true, true, "10,5>7,5L 7,5>7,5(a) 7,5>10,5O", false},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    path.allocElements(4);
    Contour c;
    c.picked = 0;
    c.correction = 'l';
    if (k.withIn) c.leadIn = leadIn;
    if (k.withOut) c.leadOut = leadOut;
    bool dropped = !k.dropped;
    AppendContour(store, path, c, &dropped);
    EXPECT_EQ(describe(path), k.expected);
    EXPECT_EQ(dropped, k.dropped);
  }
}

// An arc entered in its middle: the halves are arcs on the same circle. The chaining turns
// the open contour round, so the arc runs clockwise from (-10,0) to (10,0) when it is picked.
TEST_F(Manual, ArcCutAtItsMiddle) {
  arc(0, 0, 10, 0, 180, false);
  ASSERT_TRUE(ChainDrawing(nc, store));
  ASSERT_EQ(describe(store), "-10,0>10,0(a)");
  Contour c;
  c.picked = 0;
  c.entry = {'m', true, 0};
  ASSERT_EQ(AppendContour(store, path, c), 2);
  EXPECT_EQ(describe(path), "0,10>10,0(a) -10,0>0,10(a)");
  EXPECT_TRUE(path.el(0).flags & REVERSED);
  EXPECT_TRUE(path.el(1).flags & REVERSED);
  path.allocElements(4);
  c.entry = {'m', false, 0};
  ASSERT_EQ(AppendContour(store, path, c), 2);
  EXPECT_EQ(describe(path), "0,10>-10,0(a) 10,0>0,10(a)");
  EXPECT_FALSE(path.el(0).flags & REVERSED);
}

TEST_F(Manual, PointAndTextAreAppendedAlone) {
  point(3, 4);
  line(3, 4, 8, 4);
  Contour c;
  c.picked = 0;
  c.correction = 'l';
  ASSERT_EQ(AppendContour(store, path, c), 1);
  EXPECT_EQ(describe(path), "3,4>3,4");
  EXPECT_TRUE(path.el(0).flags & POINT);
}

// The chaining moves and turns records but keeps every element once, with the undo step
// numbers it was made in, also when the user cancels it.
TEST_F(Manual, ChainingKeepsElementsAndTheirUndoSteps) {
  for (bool cancel : {false, true}) {
    SCOPED_TRACE(cancel ? "cancelled" : "done");
    store.allocElements(0);
    for (int k = 0; k < 30; ++k) {
      const float x = 15.0f * static_cast<float>(k);
      line(x + 10, 10, x + 10, 0).unumC = static_cast<std::uint8_t>(4 * k + 1);
      line(x, 0, x + 10, 0).unumC = static_cast<std::uint8_t>(4 * k + 2);
      line(x, 10, x, 0).unumC = static_cast<std::uint8_t>(4 * k + 3);
      line(x + 10, 10, x, 10).unumC = static_cast<std::uint8_t>(4 * k + 4);
    }
    std::vector<std::string> before;
    auto key = [](const NElement& e) {
      char a[64], b[64];
      std::snprintf(a, sizeof a, "%g,%g", e.x1, e.y1);
      std::snprintf(b, sizeof b, "%g,%g", e.x2, e.y2);
      return std::min(std::string(a), std::string(b)) + " " + std::max(std::string(a), std::string(b)) +
             " #" + std::to_string(e.unumC);
    };
    for (int i = 0; i < store.elCount; ++i) before.push_back(key(store.el(i)));
    if (cancel) {
      t.port.escapeAfter = 0;
      t.port.escapePolls = 0;
      t.port.boxAnswers = {NBox::AnsYes};
    }
    EXPECT_EQ(ChainDrawing(nc, store), !cancel);
    std::vector<std::string> after;
    for (int i = 0; i < store.elCount; ++i) {
      after.push_back(key(store.el(i)));
      EXPECT_EQ(store.el(i).len, -1);
      EXPECT_FALSE(store.el(i).flags & CONV);
    }
    std::sort(before.begin(), before.end());
    std::sort(after.begin(), after.end());
    EXPECT_EQ(after, before);
    t.port.escapeAfter = -1;
  }
}

// ---- where the cut ends: the lead-out's start

namespace {

// The element of the drawing with an end at (x, y), and the entry there (s or e).
struct Pick {
  int index = -1;
  Entry entry;
};
Pick pickAt(const NGraphic& g, float x, float y, float ox, float oy) {
  // The element with one end at (x, y) and the other at (ox, oy).
  for (int i = 0; i < g.elCount; ++i) {
    const NElement& e = g.el(i);
    if (e.x1 == x && e.y1 == y && e.x2 == ox && e.y2 == oy) return {i, {'s', true, 0}};
    if (e.x2 == x && e.y2 == y && e.x1 == ox && e.y1 == oy) return {i, {'e', true, 0}};
  }
  return {};
}

}  // namespace

// The lead-out starts where the tool is when the contour is cut: the far end of an open
// contour, the entry point of a closed one, the overlap's end of a middle entry. The contour
// appended without lead-out ends at the same point.
TEST_F(Manual, TheCutEndsWhereTheLastElementEnds) {
  struct Case {
    const char* name;
    int drawing;           // 0 open line, 1 open polyline ending in an arc, 2 closed square
    float x, y, ox, oy;    // the picked element: entered at (x, y), its other end (ox, oy)
    char middle;           // 'm': entered in its middle instead (with the element, overlap 1)
    float endX, endY;
    bool alongPicked;      // the cut ends on the picked element (in either direction)
  } cases[] = {
      {"open line at its start", 0, 0, 0, 10, 0, 0, 10, 0, true},
      {"open line at its end", 0, 10, 0, 0, 0, 0, 0, 0, true},
      {"open polyline at its start", 1, 0, 0, 10, 0, 0, 10, 20, false},
      {"open polyline from its second element on", 1, 10, 0, 10, 10, 0, 10, 20, false},
      {"open polyline from its second element back", 1, 10, 10, 10, 0, 0, 0, 0, false},
      {"closed square at the start of an edge", 2, 10, 10, 10, 0, 0, 10, 10, true},
      {"closed square at the end of an edge", 2, 10, 0, 10, 10, 0, 10, 0, true},
      {"closed square in the middle", 2, 10, 10, 10, 0, 'm', 10, 4, true},
      {"open line in the middle", 0, 0, 0, 10, 0, 'm', 6, 0, true},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    store.allocElements(0);
    if (k.drawing == 0) {
      line(0, 0, 10, 0);
    } else if (k.drawing == 1) {
      line(0, 0, 10, 0);
      line(10, 0, 10, 10);
      arc(10, 15, 5, 270, 90, false);  // (10,10) counter-clockwise round to (10,20)
    }
    if (k.drawing == 2)
      square();
    else
      ASSERT_TRUE(ChainDrawing(nc, store));
    Pick p = pickAt(store, k.x, k.y, k.ox, k.oy);
    ASSERT_GE(p.index, 0);
    if (k.middle == 'm') p.entry = {'m', p.entry.kind == 's', 1};
    const CutEnd end = ContourCutEnd(store, p.index, p.entry);
    EXPECT_NEAR(end.x, k.endX, 1e-4);
    EXPECT_NEAR(end.y, k.endY, 1e-4);
    const NElement& picked = store.el(p.index);
    // The same element, in either direction.
    const NElement& a = end.along;
    const bool same = (a.x1 == picked.x1 && a.y1 == picked.y1 && a.x2 == picked.x2 &&
                       a.y2 == picked.y2) ||
                      (a.x1 == picked.x2 && a.y1 == picked.y2 && a.x2 == picked.x1 &&
                       a.y2 == picked.y1);
    EXPECT_EQ(same, k.alongPicked);
    // The element the cut ends on ends there.
    if (!k.alongPicked) {
      EXPECT_NEAR(end.along.x2, k.endX, 1e-4);
      EXPECT_NEAR(end.along.y2, k.endY, 1e-4);
    }
    for (int i = 0; i < store.elCount; ++i) EXPECT_FALSE(store.el(i).flags & CONV);
    path.allocElements(4);
    Contour c;
    c.picked = p.index;
    c.entry = p.entry;
    ASSERT_GT(AppendContour(store, path, c), 0);
    EXPECT_NEAR(path.el(path.elCount - 1).x2, k.endX, 1e-4);
    EXPECT_NEAR(path.el(path.elCount - 1).y2, k.endY, 1e-4);
  }
}

// An open line entered at its start with a correction: the lead-out leaves its far end, so
// the program runs on without a jump back to the entry.
TEST_F(Manual, OpenContourLeadOutLeavesItsFarEnd) {
  line(0, 0, 10, 0);
  ASSERT_TRUE(ChainDrawing(nc, store));
  const Pick p = pickAt(store, 0, 0, 10, 0);
  ASSERT_GE(p.index, 0);
  Contour c;
  c.picked = p.index;
  c.entry = p.entry;
  c.correction = 'l';
  LeadInput in;
  in.mode = 'l';
  c.leadIn = MakeLeadIn(store.el(p.index), 0, 0, -3, 0, in, 0).way;
  const CutEnd end = ContourCutEnd(store, c.picked, c.entry);
  c.leadOut = MakeLeadOut(end.along, end.x, end.y, 13, 4, in, 0).way;
  ASSERT_EQ(AppendContour(store, path, c), 3);
  EXPECT_EQ(describe(path), "-3,0>0,0L 0,0>10,0 10,0>13,4O");
}

// A tangential lead-out meets the element the cut ends on: here the polyline's closing arc,
// which runs towards -x at (10,20). Its normal there is +y: the quarter arc around (10,26),
// clockwise from 270 to 180 degrees (leaving towards -x), then straight up to the cursor.
TEST_F(Manual, TangentialLeadOutFollowsTheLastElement) {
  line(10, 0, 10, 10);
  arc(10, 15, 5, 270, 90, false);
  ASSERT_TRUE(ChainDrawing(nc, store));
  const Pick p = pickAt(store, 10, 0, 10, 10);
  ASSERT_GE(p.index, 0);
  const CutEnd end = ContourCutEnd(store, p.index, p.entry);
  LeadInput in;
  in.mode = 't';
  const Lead out = MakeLeadOut(end.along, end.x, end.y, 4, 30, in, 0);
  EXPECT_NEAR(out.way.cx, 10, 1e-4);
  EXPECT_NEAR(out.way.cy, 26, 1e-4);
  EXPECT_NEAR(out.way.cr, 6, 1e-4);
  EXPECT_NEAR(out.way.a1, 270, 1e-3);
  EXPECT_NEAR(out.way.a2, 180, 1e-3);
  EXPECT_TRUE(out.way.flags & REVERSED);
  Contour c;
  c.picked = p.index;
  c.entry = p.entry;
  c.leadOut = out.way;
  ASSERT_EQ(AppendContour(store, path, c), 4);
  EXPECT_EQ(describe(path), "10,0>10,10 10,10>10,20(a) 10,20>4,26(a) 4,26>4,30");
}
