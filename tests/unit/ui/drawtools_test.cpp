// The previews of the drawing and measuring tools: drawn not-xor over the picture, then taken
// off again, they leave the picture exactly as it was, pixel for pixel, for every tool that
// draws one.
#include <gtest/gtest.h>

#include <vector>

#include "draw/ndraw.h"
#include "draw/ndrawwin.h"
#include "draw/nmeasure.h"
#include "draw/nstatewin.h"
#include "shell/npointers.h"
#include "uitest.h"

namespace {

struct Point {
  float x, y;
};

struct PreviewCase {
  const char* name;
  int tool;
  std::vector<Point> clicks;  // the points taken before the preview
  Point mouse;                // where the preview is drawn
};

class DrawPreviewTest : public ::testing::TestWithParam<PreviewCase> {
 protected:
  DrawPreviewTest() {
    ptr.status = new NStateWin(u.ui, &top);
    ptr.cadWin = cad = new NDrawWin(ptr, &top, NDrawWin::Cad);
    ptr.cadStore = &cad->store();
    top.resize(500, 400);
    top.show();
    cad->setPosition(0, 0, 400, 300);
    NGraphic& g = cad->store();
    // A closed outline away from the origin's marker, and two circles: the highlight's
    // repaint keeps neither an open chain's colour nor a marker under the element.
    addLine(g, 10, 10, 110, 10);
    addLine(g, 110, 10, 110, 70);
    addLine(g, 110, 70, 10, 70);
    addLine(g, 10, 70, 10, 10);
    g.newElement();
    g.addCircle(50, 30, 10, 0, 360, false);
    g.newElement();
    g.addCircle(80, 30, 5, 0, 360, false);
    cad->ZoomAll();
  }
  std::vector<NColor> pixels() {
    std::vector<NColor> out;
    for (int y = 0; y < cad->surface().height(); ++y)
      for (int x = 0; x < cad->surface().width(); ++x) out.push_back(cad->surface().pixel(x, y));
    return out;
  }
  // What a view change takes off the screen: the previews, the snap marker, the highlight.
  void eraseAll() {
    cad->EraseOverlays();
    cad->snapper().EraseHighlight(&cad->dc());
  }
  void moveTo(Point p) {
    NGraphic& g = cad->store();
    cad->setExactMouse(p.x, p.y);
    cad->mouseMovedTo(g.worldToScreenX(p.x), g.worldToScreenY(p.y));
  }
  // The case's tool chosen and its points taken.
  void takePoints(const PreviewCase& c) {
    cad->SelectTool(c.tool);
    for (const Point& p : c.clicks) {
      moveTo(p);
      cad->leftDown();
      cad->leftUp();
    }
  }
  // The pixels that differ between the picture now and `was`.
  int changedSince(const std::vector<NColor>& was) {
    const std::vector<NColor> now = pixels();
    EXPECT_EQ(now.size(), was.size());
    int differing = 0;
    for (std::size_t i = 0; i < now.size() && i < was.size(); ++i) differing += now[i] != was[i];
    return differing;
  }

  UiEnv u;
  NPointers ptr{u.ui};
  QWidget top;
  NDrawWin* cad;
};

TEST_P(DrawPreviewTest, ErasedPreviewRestoresThePicture) {
  const PreviewCase& c = GetParam();
  takePoints(c);
  // The picture with the points taken, without previews and snap marker.
  eraseAll();
  const std::vector<NColor> before = pixels();
  moveTo(c.mouse);
  ASSERT_NE(pixels(), before) << "no preview drawn";
  eraseAll();
  EXPECT_EQ(changedSince(before), 0);
  // The tool takes its preview back up where it was.
  moveTo(c.mouse);
  EXPECT_NE(pixels(), before);
}

// A repaint from elsewhere (the layer window's, when a layer is shown or hidden) draws the
// picture anew without the previews and without an erase first: the tool must know they are
// gone, so that taking them off draws nothing, and the next mouse move brings them back.
TEST_P(DrawPreviewTest, ARepaintTakesThePreviewAlong) {
  const PreviewCase& c = GetParam();
  takePoints(c);
  moveTo(c.mouse);
  cad->Repaint();
  const std::vector<NColor> repainted = pixels();
  eraseAll();
  EXPECT_EQ(changedSince(repainted), 0);
  moveTo(c.mouse);
  EXPECT_NE(pixels(), repainted);
}

const PreviewCase kCases[] = {
    {"Polyline", NDraw::Polyline, {{10, 10}}, {60, 40}},
    {"Rectangle", NDraw::Rectangle, {{10, 10}}, {60, 40}},
    {"Circle", NDraw::Circle, {{50, 30}}, {70, 35}},
    {"CircleFixed", NDraw::CircleFixed, {}, {20, 40}},
    {"ArcRadius", NDraw::Arc, {{20, 20}}, {35, 20}},
    {"ArcStartAngle", NDraw::Arc, {{20, 20}, {35, 20}}, {20, 40}},
    {"ArcThreePoints", NDraw::Arc3, {{0, 10}, {20, 30}}, {40, 10}},
    {"Parallel", NDraw::Parallel, {}, {60, 12}},
    {"Bisector", NDraw::Bisector, {{60, 10.5f}}, {11, 40}},
    {"TangentFromPoint", NDraw::TangentPoint, {{50, 90}}, {60.5f, 30}},
    {"TangentTwoCircles", NDraw::TangentCircles, {{50, 40.5f}}, {80, 35.5f}},
    // The measuring tools' rubber line and angle arc.
    {"MeasureDistance", NMeasure::Distance, {{20, 20}}, {60, 40}},
    {"MeasureElement", NMeasure::ElementPoint, {{60, 10}}, {60, 40}},
    {"MeasureElementCircle", NMeasure::ElementPoint, {{80, 35}}, {95, 50}},
    {"MeasureAngle", NMeasure::Angle, {{60, 10}}, {110, 40}},
};

INSTANTIATE_TEST_SUITE_P(Tools, DrawPreviewTest, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
