/*
 * Tests NElement's setters, assign, the text buffer, typeCode, reverse, setDirection, tagging, the
 * mode queries, equals and flagName. Each test builds elements through the setters and then checks
 * the resulting flags, angles and fields. The arc cases form a table that gives the expected kind
 * and stored angles for each input.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "store/nelement.h"

namespace {

// One setArc case: the input angles and direction, then the expected kind flag, REVERSED state and
// stored angles.
struct ArcCase {
  const char* name;
  float a1, a2;
  bool reversed;
  std::uint32_t kind;
  bool expectReversed;
  float wantA1, wantA2;
};

TEST(Element, SetArcNormalisesAnglesAndDetectsCircles) {
  // -90 to 270 is a full turn and becomes a CIRCLE with both angles stored as 270. 370 to 725
  // wraps by 360 to 10 and 5. Equal angles make a CIRCLE and drop REVERSED, while 30 to 360 stays
  // an ARC and keeps 360.
  const ArcCase cases[] = {
      {"minus90_to_270_is_circle", -90, 270, false, CIRCLE, false, 270, 270},
      {"0_to_360_is_circle", 0, 360, false, CIRCLE, false, 0, 360},
      {"reversed_arc_keeps_flag", 10, 20, true, ARC, true, 10, 20},
      {"exactly_360_stays", 30, 360, false, ARC, false, 30, 360},
      {"above_360_wraps", 370, 725, false, ARC, false, 10, 5},
      {"equal_angles_circle_drops_reversed", 45, 45, true, CIRCLE, false, 45, 45},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    NElement e;
    e.setArc(1, 2, 5, c.a1, c.a2, c.reversed, 3);
    EXPECT_EQ(e.typeCode(), static_cast<int>(c.kind));
    EXPECT_EQ((e.flags & REVERSED) != 0, c.expectReversed);
    EXPECT_FLOAT_EQ(e.a1, c.wantA1);
    EXPECT_FLOAT_EQ(e.a2, c.wantA2);
    // Every result carries the layer argument 3 and is VISIBLE.
    EXPECT_EQ(e.Layernumber, 3);
    EXPECT_TRUE(e.flags & VISIBLE);
  }
}

TEST(Element, SetArcComputesEndPoints) {
  NElement e;
  // The start at angle 0 is the centre plus (5, 0), and the end at 90 is the centre plus (0, 5).
  e.setArc(10, 20, 5, 0, 90, false, 0);
  EXPECT_NEAR(e.x1, 15, 1e-5);
  EXPECT_NEAR(e.y1, 20, 1e-5);
  EXPECT_NEAR(e.x2, 10, 1e-5);
  EXPECT_NEAR(e.y2, 25, 1e-5);
}

TEST(Element, SetArcSurvivesNonFiniteAngles) {
  NElement e;
  e.setArc(0, 0, 1, 1e30f, -1e30f, false, 0);  // must not loop forever
  // Only the range of a1 is checked, since the reduced value of 1e30 is not fixed.
  EXPECT_GE(e.a1, 0);
  EXPECT_LE(e.a1, 360);
}

TEST(Element, SetCircleFullTurn) {
  NElement e;
  // With a1 equal to a2, setCircle stores a full turn: 0 to 360 counter-clockwise, or 360 to 0
  // when reversed. Either way the start and end points coincide.
  e.setCircle(0, 0, 4, 0, 0, false, 0);
  EXPECT_FLOAT_EQ(e.a1, 0);
  EXPECT_FLOAT_EQ(e.a2, 360);
  EXPECT_EQ(e.flags, VISIBLE | CIRCLE);
  e.setCircle(0, 0, 4, 0, 0, true, 0);
  EXPECT_FLOAT_EQ(e.a1, 360);
  EXPECT_FLOAT_EQ(e.a2, 0);
  EXPECT_EQ(e.flags, VISIBLE | CIRCLE | REVERSED);
  EXPECT_NEAR(e.x1, e.x2, 1e-5);
  EXPECT_NEAR(e.y1, e.y2, 1e-5);
}

TEST(Element, AssignCopiesTextButNotUndoNumbers) {
  NElement src;
  src.setText(1, 2, 1, "hello", 6, CENTER, 5, 0, 0, 1, 3, 7, 4);
  src.unumC = 9;
  src.unumD = 8;
  src.Contour = 12;
  NElement dst;
  dst.unumC = 1;
  // assign copies the geometry, text, len and Contour, but leaves the destination's unumC as it
  // was and its unumD at 0.
  dst.assign(src);
  EXPECT_STREQ(dst.text.get(), "hello");
  EXPECT_EQ(dst.len, 6);
  EXPECT_EQ(dst.unumC, 1);
  EXPECT_EQ(dst.unumD, 0);
  EXPECT_EQ(dst.Contour, 12);
  EXPECT_TRUE(dst.equals(&src));
}

TEST(Element, AssignFromRecordWithoutTextKeepsOwnText) {
  NElement dst;
  dst.setString("keep", 5);
  NElement line;
  line.setLine(0, 0, 1, 1, 0);
  // A source without text leaves the destination's own text buffer in place, while the line's kind
  // is still copied.
  dst.assign(line);
  ASSERT_NE(dst.text, nullptr);
  EXPECT_STREQ(dst.text.get(), "keep");
  dst.assign(nullptr);  // changes nothing
  EXPECT_EQ(dst.typeCode(), static_cast<int>(LINE));
}

TEST(Element, TextBufferNeverOverrunsItsSize) {
  NElement e;
  e.setString("abcdefgh", 4);  // the caller's size is smaller than the string
  EXPECT_EQ(e.len, 4);
  // The copy stops one character short of len, so the terminator fits: a size of 4 keeps "abc".
  EXPECT_STREQ(e.text.get(), "abc");
  e.setString("xy", 10);  // the rest of a larger buffer is zero
  EXPECT_EQ(e.len, 10);
  for (int i = 2; i < 10; ++i) EXPECT_EQ(e.text[i], 0);
  e.setString("z", 0);  // no size: as long as the string needs
  // With size 0, len becomes the string length plus the terminator, here 2.
  EXPECT_EQ(e.len, 2);
  EXPECT_STREQ(e.text.get(), "z");
}

TEST(Element, TypeCodeOrder) {
  NElement e;
  // A default element has no kind and gives -1. POINT wins over TEXT, and STARTWAY or ENDWAY win
  // over ARC or LINE. After setRapid the code is -1 again.
  EXPECT_EQ(e.typeCode(), -1);
  e.flags = VISIBLE | TEXT | POINT;
  EXPECT_EQ(e.typeCode(), static_cast<int>(POINT));
  e.flags = STARTWAY | ARC;
  EXPECT_EQ(e.typeCode(), static_cast<int>(STARTWAY));
  e.flags = ENDWAY | LINE;
  EXPECT_EQ(e.typeCode(), static_cast<int>(ENDWAY));
  e.setRapid(1, 1);
  EXPECT_EQ(e.typeCode(), -1);
}

TEST(Element, ReverseSwapsEndsFlagsAndArcDirection) {
  NElement l;
  l.setLine(0, 0, 5, 0, 0);
  // reverse swaps the ends and also swaps CONTBEG with CONTEND and RADCORL with RADCORR.
  l.flags |= CONTBEG | RADCORL;
  l.reverse();
  EXPECT_EQ(l.x1, 5);
  EXPECT_EQ(l.x2, 0);
  EXPECT_TRUE(l.flags & CONTEND);
  EXPECT_FALSE(l.flags & CONTBEG);
  EXPECT_TRUE(l.flags & RADCORR);
  EXPECT_FALSE(l.flags & RADCORL);

  // With both contour flags set, the swap leaves both set.
  l.flags |= CONTBEG | CONTEND;
  l.reverse();
  EXPECT_TRUE((l.flags & (CONTBEG | CONTEND)) == (CONTBEG | CONTEND));

  NElement a;
  a.setArc(0, 0, 1, 10, 80, false, 0);
  // An arc swaps its angles and takes REVERSED, so it covers the same points in the other
  // direction.
  a.reverse();
  EXPECT_FLOAT_EQ(a.a1, 80);
  EXPECT_FLOAT_EQ(a.a2, 10);
  EXPECT_TRUE(a.flags & REVERSED);

  NElement t;
  t.setText(3, 4, 0, "x", 2, 0, 1, 0, 0, 0, 0, 0, 0);
  t.x2 = 7;
  t.reverse();  // texts are left alone
  EXPECT_EQ(t.x1, 3);
  EXPECT_EQ(t.x2, 7);
}

TEST(Element, SetDirectionSwapsAnglesOnlyWhenNeeded) {
  NElement a;
  a.setArc(0, 0, 1, 10, 80, true, 0);
  float sx = a.x1;
  // true asks for counter-clockwise: the reversed arc loses REVERSED and swaps its angles. A
  // second true changes nothing, and false swaps them back.
  a.setDirection(true);
  EXPECT_FALSE(a.flags & REVERSED);
  EXPECT_FLOAT_EQ(a.a1, 80);
  EXPECT_FLOAT_EQ(a.a2, 10);
  EXPECT_EQ(a.x1, sx);  // end points untouched
  a.setDirection(true);
  EXPECT_FLOAT_EQ(a.a1, 80);
  a.setDirection(false);
  EXPECT_TRUE(a.flags & REVERSED);
  EXPECT_FLOAT_EQ(a.a1, 10);
}

TEST(Element, TagAndModes) {
  NElement t;
  // tag and untag return true only when they change the state, so a repeated call returns false.
  EXPECT_TRUE(t.tag());
  EXPECT_FALSE(t.tag());
  EXPECT_TRUE(t.untag());
  EXPECT_FALSE(t.untag());
  // With no round flags roundMode is -1; with ROUNDIN present it is 1, and with ROUNDOUT alone it
  // is 2. alignMode is 1 while CENTER is set, even alongside RIGHT, and 2 with RIGHT alone.
  EXPECT_EQ(t.roundMode(), -1);
  t.setText(0, 0, 0, "a", 2, ROUNDIN | ROUNDOUT | CENTER | RIGHT, 1, 0, 5, 0, 0, 0, 0);
  EXPECT_EQ(t.roundMode(), 1);
  EXPECT_EQ(t.alignMode(), 1);
  t.flags &= ~(ROUNDIN | CENTER);
  EXPECT_EQ(t.roundMode(), 2);
  EXPECT_EQ(t.alignMode(), 2);
}

TEST(Element, EqualsComparesGeometryFlagsAndText) {
  NElement a, b;
  a.setLine(0, 0, 1, 1, 0);
  b.setLine(0, 0, 1, 1, 5);  // the layer does not count
  EXPECT_TRUE(a.equals(&b));
  // A difference of 0.0001 in one coordinate already breaks equality.
  b.x2 = 1.0001f;
  EXPECT_FALSE(a.equals(&b));
  EXPECT_FALSE(a.equals(nullptr));
  NElement t1, t2;
  t1.setText(0, 0, 0, "ab", 3, 0, 1, 0, 0, 0, 0, 0, 0);
  // Texts differing only in letter case are not equal.
  t2.setText(0, 0, 0, "aB", 3, 0, 1, 0, 0, 0, 0, 0, 0);
  EXPECT_FALSE(t1.equals(&t2));
}

TEST(Element, FlagNames) {
  // flagName takes a bit index: 0 is VISIBLE, 23 is RAPID and 26 is OPENCONT, while 27 is past the
  // table and gives nullptr.
  EXPECT_STREQ(flagName(0), "VISIBLE");
  EXPECT_STREQ(flagName(23), "RAPID");
  EXPECT_STREQ(flagName(26), "OPENCONT");
  EXPECT_EQ(flagName(27), nullptr);
}

}  // namespace
