/*
 * Tests the simulated drawing of NGraphic, where drawing pauses as it goes and each pause is
 * recorded by the scripted port in t.port.waits instead of sleeping. simulationPause works out one
 * wait from paintDelay and the DelayFactor setting, then polls the port for messages.
 * paintSimulated traces one element and pauses after each pixel or arc segment. paintAll runs such
 * a pass while the Simulate bit is set in paintOptions. The PainterTest fixture supplies the
 * graphic g, the environment t, the image img and the line, circle and point helpers that add
 * elements.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "paint_support.h"
#include "port/ndc.h"
#include "store/ngraphic.h"

namespace {

using Pixels = std::set<std::pair<int, int>>;
using Waits = std::vector<std::int64_t>;
// The paintOptions bit that makes paintAll draw one simulated pass; the pass clears it again.
constexpr std::uint32_t Simulate = 8;

class Simulation : public PainterTest {
 public:
  // A delay and a factor of 1 keep every pause at 1, small but above zero, because a zero speed or
  // factor makes no pause at all and there would be no waits to count.
  Simulation() {
    g.paintDelay = 1;
    t.env.ini.DelayFactor = 1;  // one nanosecond per short pause
  }
  // Draws the element at index on dc with pauses; false means no pause reported a handled message,
  // so the pass ran to its end.
  bool simulate(NDc* dc, int index) { return g.paintSimulated(dc, g.el(index)); }
};

TEST_F(Simulation, PauseLengthFollowsSpeedAndDelayFactor) {
  struct Case {
    const char* name;
    int delay, factor;
    bool shortPause;
    Waits expected;
  };
  // Short pause = delay x factor, e.g. 50 x 30000 = 1500000; the long pause is 20 times that,
  // 30000000. In the fifth case 100 x 2000000000 x 20 = 4000000000000 is larger than 32 bits can
  // hold, and the wait still records it whole.
  const Case cases[] = {
      {"middle speed", 50, 30000, true, {1500000}},
      {"the long pause is 20 times longer", 50, 30000, false, {30000000}},
      {"slowest speed pauses longer", 100, 30000, true, {3000000}},
      {"larger factor pauses longer", 50, 60000, true, {3000000}},
      {"no product beyond 32 bits is lost", 100, 2000000000, false, {4000000000000}},
      {"speed 0 does not pause", 0, 30000, false, {}},
      {"factor 0 does not pause", 50, 0, true, {}},
      {"negative values do not pause", -3, 30000, true, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    t.port.waits.clear();
    g.paintDelay = c.delay;
    t.env.ini.DelayFactor = c.factor;
    // No poll answers are scripted, so every pause reports that no message was handled.
    EXPECT_FALSE(g.simulationPause(c.shortPause));
    EXPECT_EQ(t.port.waits, c.expected);
  }
}

TEST_F(Simulation, PauseReportsHandledMessagesAndReadsTheSpeedAgain) {
  // The first pause polls and gets false, the second gets true. Only after a handled message is
  // paintDelay read again from the speed control, so it stays 10 after the first pause and becomes
  // 70 after the second.
  t.port.pollAnswers = {false, true};
  t.port.speedControl = 70;
  g.paintDelay = 10;
  EXPECT_FALSE(g.simulationPause(true));
  EXPECT_EQ(g.paintDelay, 10);
  EXPECT_TRUE(g.simulationPause(true));
  EXPECT_EQ(g.paintDelay, 70);
  EXPECT_EQ(t.port.polledRoles, std::vector<int>{NGraphic::RoleCad});
  EXPECT_EQ(t.port.polls, 2);
}

TEST_F(Simulation, LinesAreTracedPixelByPixel) {
  struct Case {
    const char* name;
    float xa, ya, xb, yb;
    Pixels expected;
  };
  // Builds a horizontal run of pixels whatever the order of the two x values, so rightward and
  // leftward lines expect the same set.
  auto row = [](int x0, int x1, int y) {
    Pixels p;
    for (int x = std::min(x0, x1); x <= std::max(x0, x1); ++x) p.insert({x, y});
    return p;
  };
  // World (x, y) lands on screen (20 + x, 100 - y), so y = 10 is screen row 90. In the shallow
  // case x runs 20 to 30, one pixel per column, while y falls 3.5 rows. Pixels left of screen x 0
  // are dropped, so the line from -30 keeps only x 0 to 30.
  const Case cases[] = {
      {"rightward", 0, 10, 5, 10, row(20, 25, 90)},
      {"leftward", 5, 10, 0, 10, row(20, 25, 90)},
      {"upward", 0, 0, 0, 3, {{20, 100}, {20, 99}, {20, 98}, {20, 97}}},
      {"downward", 0, 3, 0, 0, {{20, 100}, {20, 99}, {20, 98}, {20, 97}}},
      {"diagonal", 0, 0, 3, 3, {{20, 100}, {21, 99}, {22, 98}, {23, 97}}},
      {"shallow: x leads",
       0, 0, 10, 3.5f,
       {{20, 100}, {21, 99}, {22, 99}, {23, 98}, {24, 98}, {25, 98}, {26, 97}, {27, 97}, {28, 97},
        {29, 96}, {30, 96}}},
      {"steep: y leads",
       0, 0, 3.5f, 10,
       {{20, 100}, {20, 99}, {20, 98}, {21, 97}, {21, 96}, {21, 95}, {22, 94}, {22, 93}, {22, 92},
        {23, 91}, {23, 90}}},
      {"partly outside: only the window's pixels", -30, 10, 10, 10, row(0, 30, 90)},
      {"far outside on one end", -1.0e6f, 10, 10, 10, row(0, 30, 90)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    img.fill(NColors::White);
    t.port.waits.clear();
    int i = line(c.xa, c.ya, c.xb, c.yb);
    g.selectPen(&img, NColors::Black);
    EXPECT_FALSE(simulate(&img, i));
    Pixels drawn = pixelsOf(img, NColors::Black);
    EXPECT_EQ(drawn, c.expected);
    EXPECT_EQ(t.port.waits.size(), c.expected.size());  // one pause per pixel
  }
}

TEST_F(Simulation, ArcsPauseAfterEverySegment) {
  // Radius 10 around (50, 50); on screen the circle is traced as many short lines.
  int c = circle(50, 50, 10);
  NRecordDc rec;
  EXPECT_FALSE(simulate(&rec, c));
  // Every segment is followed by exactly one pause, so the pause count equals the line count.
  EXPECT_GT(rec.count("line"), 50);
  EXPECT_EQ(t.port.waits.size(), static_cast<std::size_t>(rec.count("line")));

  // Printing takes ten times the angle per segment.
  rec.clear();
  t.port.waits.clear();
  g.yUp = 1;
  simulate(&rec, c);
  EXPECT_EQ(rec.count("line"), 7);
  EXPECT_EQ(t.port.waits.size(), 7u);

  // A circle below a pixel is a dot, without a pause.
  rec.clear();
  t.port.waits.clear();
  g.yUp = 0;
  // A radius of half a unit is drawn as one black pixel at the centre's screen position (70, 50).
  simulate(&rec, circle(50, 50, 0.5f));
  EXPECT_EQ(rec.log(), "pixel 70 50 000000\n");
  EXPECT_TRUE(t.port.waits.empty());
}

TEST_F(Simulation, PointsWithoutPause) {
  NRecordDc rec;
  // A point is a cross of two lines around its screen position (30, 90). On screen each arm is a
  // few pixels long, with yUp = 1 each spans 400 units around (30, 110). Neither case pauses.
  int p = point(10, 10);
  simulate(&rec, p);
  EXPECT_EQ(rec.log(), "move 28 90\nline 33 90\nmove 30 88\nline 30 93\n");
  rec.clear();
  g.yUp = 1;
  simulate(&rec, p);
  EXPECT_EQ(rec.log(), "move -170 110\nline 230 110\nmove 30 -90\nline 30 310\n");
  EXPECT_TRUE(t.port.waits.empty());
}

TEST_F(Simulation, PaintAllSimulatesWhileTheBitIsSet) {
  line(0, 10, 5, 10);
  line(5, 10, 5, 13);
  // Six pixels for the line from x 0 to 5 and four for the one from y 10 to 13 give ten short
  // pauses, each 3 x 1 = 3.
  t.port.speedControl = 3;
  g.paintOptions = Simulate;
  g.paintAll(&img, 0, 0, g.elCount, false, false);
  EXPECT_EQ(g.paintDelay, 3);  // read from the speed control at the start
  EXPECT_EQ(t.port.waits, Waits(6 + 4, 3));
  EXPECT_EQ(g.paintOptions, 0u);  // one pass only
  auto simulated = snapshot();

  // The Simulate bit is gone after the first pass, so this pass paints without pauses, and the
  // picture must match the simulated one.
  img.fill(NColors::White);
  t.port.waits.clear();
  g.paintAll(&img, 0, 0, g.elCount, false, false);
  EXPECT_TRUE(t.port.waits.empty());
  EXPECT_EQ(snapshot(), simulated);  // the same picture, only slower
}

TEST_F(Simulation, PauseAfterEachElement) {
  line(0, 10, 5, 10);
  line(5, 10, 5, 13);
  point(50, 50);
  t.port.speedControl = 2;
  // With the fifth argument true, each of the three elements is followed by one long pause of 2 x
  // 1 x 20 = 40.
  g.paintAll(&img, 0, 0, 0, true, false);
  EXPECT_EQ(t.port.waits, Waits(3, 2 * 20));
  // Not when printing.
  t.port.waits.clear();
  // The second argument set to 1 is the printing case, where no pause is made after an element.
  g.paintAll(&img, 1, 0, 0, true, false);
  EXPECT_TRUE(t.port.waits.empty());
}

TEST_F(Simulation, HandledMessageContinuesOnAFreshContext) {
  line(0, 10, 9, 10);
  NImageDc fresh(200, 120);
  // The fresh context starts with a cyan pen and NotXor mode; black pixels on it show that the
  // pass sets up its own pen and mode there.
  fresh.selectPen(NColors::LightCyan);
  fresh.setRop(NRop::NotXor);
  t.port.freshDc = &fresh;
  // The third pixel's pause gets the handled message: pixels 20 to 22 are on img, and from 23 on
  // the pass draws on the context the port hands out.
  t.port.pollAnswers = {false, false, true};
  g.paintOptions = Simulate;
  g.paintAll(&img, 0, 0, g.elCount, false, false);
  EXPECT_EQ(t.port.windowDcCalls, 1);
  EXPECT_EQ(pixelsOf(img, NColors::Black), (Pixels{{20, 90}, {21, 90}, {22, 90}}));
  Pixels rest;
  for (int x = 23; x <= 29; ++x) rest.insert({x, 90});
  EXPECT_EQ(pixelsOf(fresh, NColors::Black), rest);
  // The zero marker went to the fresh context as well.
  EXPECT_EQ(fresh.pixel(8, 100), NColors::LightRed);
  EXPECT_EQ(img.pixel(8, 100), NColors::White);
}

TEST_F(Simulation, WithoutAFreshContextThePassKeepsItsOwn) {
  line(0, 10, 9, 10);
  // The first pause reports a handled message, but the port has no fresh context to hand out, so
  // the pass asks for one once and keeps drawing on img.
  t.port.pollAnswers = {true};
  g.paintOptions = Simulate;
  g.paintAll(&img, 0, 0, g.elCount, false, false);
  EXPECT_EQ(countColorIn(img, NColors::Black, 21, 90, 30, 91), 9);  // 20 lies under the zero marker
  EXPECT_EQ(t.port.windowDcCalls, 1);
}

}  // namespace
