// The status, coordinate input and info windows.
#include <gtest/gtest.h>

#include <QTest>
#include <memory>

#include "draw/ndrawwin.h"
#include "draw/ninfowin.h"
#include "draw/ninputwin.h"
#include "draw/nstatewin.h"
#include "shell/npointers.h"
#include "uitest.h"

namespace {

// The status window is a child of top, which owns it, and it is registered in ptr so other panels
// can find it.
struct PanelsTest : ::testing::Test {
  PanelsTest() {
    top.resize(900, 300);
    status = new NStateWin(u.ui, &top);
    status->setGeometry(0, 0, 600, 40);
    ptr.status = status;
    top.show();
  }
  UiEnv u;
  NPointers ptr{u.ui};
  QWidget top;
  NStateWin* status;
};

TEST_F(PanelsTest, ProgressBarOnlyGrowsAndEndsFull) {
  u.env.msg.set(248, "Reading");
  // Progress with 0 and a message number starts a run and shows that message in the main line.
  status->Progress(0, 248);
  const NProgress& bar = status->progressBar();
  EXPECT_TRUE(bar.active());
  EXPECT_EQ(status->mainLine().text(), QStringLiteral("Reading"));
  const QRect r = bar.rect();
  const int empty = bar.filledTo();
  // An empty bar is filled no further than two pixels past its left edge.
  EXPECT_LE(empty, r.left() + 2);
  // Percentages as a long operation reports them, with a few steps back: the bar never
  // shrinks, grows with the larger values and stays inside its rectangle.
  int shown = empty;
  // The steps back (10 after 25, 49 after 50, 60 after 99) must not shrink the bar, and 250 must
  // not carry it past the right edge.
  for (int p : {3, 10, 10, 25, 20, 50, 49, 75, 99, 60, 100, 250}) {
    status->Progress(p, 0);
    EXPECT_GE(bar.filledTo(), shown) << p;
    EXPECT_LE(bar.filledTo(), r.right()) << p;
    shown = bar.filledTo();
  }
  // 100 fills it to its inner right edge.
  EXPECT_GE(bar.filledTo(), r.right() - 3);
  // A new run starts empty again.
  status->Progress(0, 248);
  // A new run with a message starts again from the empty position.
  EXPECT_EQ(bar.filledTo(), empty);
  status->EndProgress();
  EXPECT_FALSE(bar.active());
  // Ending the run also clears the main text.
  EXPECT_TRUE(status->MainTextEmpty());
}

TEST_F(PanelsTest, ProgressThroughThePort) {
  // env.progress and the other calls reach the status window only through the port. The window is
  // unregistered at the end, before the fixture destroys it.
  u.port.setStatusWindow(status);
  u.env.msg.set(249, "Writing");
  u.env.progress(0, 249);
  EXPECT_EQ(status->mainLine().text(), QStringLiteral("Writing"));
  u.env.progress(60);
  EXPECT_GT(status->progressBar().filledTo(), status->progressBar().rect().left() + 2);
  u.env.endProgress();
  EXPECT_FALSE(status->progressBar().active());
  // Hints take the first help line, which a tool's coordinates in the main line leave alone.
  status->SetMainText(QStringLiteral("X:1.000 Y:2.000"));
  u.env.msg.hintText("Pick a point");
  EXPECT_EQ(status->help(1).text(), QStringLiteral("Pick a point"));
  EXPECT_EQ(status->mainLine().text(), QStringLiteral("X:1.000 Y:2.000"));
  u.port.setStatusWindow(nullptr);
}

TEST_F(PanelsTest, TextSlots) {
  u.env.msg.set(41, "First corner");
  u.env.msg.set(31, "Right button: end");
  status->SetHelp1(41);
  status->SetHelp2(31);
  status->SetSnapText(41);
  EXPECT_EQ(status->help(1).text(), QStringLiteral("First corner"));
  EXPECT_EQ(status->help(2).text(), QStringLiteral("Right button: end"));
  EXPECT_EQ(status->snapLine().text(), QStringLiteral("First corner"));
  // Unknown numbers and -1 are empty.
  status->SetHelp3(399);
  EXPECT_TRUE(status->help(3).text().isEmpty());
  status->ClearTexts();
  EXPECT_TRUE(status->help(1).text().isEmpty());
  EXPECT_TRUE(status->snapLine().text().isEmpty());
  // The NText holds at most 5 characters. setText returns true when the text changed and false
  // when the same text comes again.
  NText t(5, NText::SingleLineCentered, 0);
  EXPECT_TRUE(t.setText(QStringLiteral("abcdefgh")));
  EXPECT_EQ(t.text(), QStringLiteral("abcde"));
  EXPECT_FALSE(t.setText(QStringLiteral("abcde")));
}

TEST_F(PanelsTest, StatusLayoutInThirds) {
  // Example for 603 pixels: 5 + 191 + 10 + 191 + 10 + 191 + 5. The columns start at 5, 206 and
  // 407. Help lines are 16 high: the first at y 2, the second row at y 22. The bar sits inside the
  // main-line column at y 20.
  status->setGeometry(0, 0, 603, 40);
  EXPECT_EQ(status->mainLine().rect(), QRect(5, 2, 191, 36));
  EXPECT_EQ(status->help(1).rect(), QRect(206, 2, 191, 16));
  EXPECT_EQ(status->help(3).rect(), QRect(407, 22, 191, 16));
  EXPECT_EQ(status->progressBar().rect(), QRect(5, 20, 191, 14));
}

struct InputTest : PanelsTest {
  InputTest() {
    // Families 0, 3, 4 and 5 each get a RecordingFamily with its own pair of numbers. Entries 1
    // and 2 of fams stay null.
    ptr.cadWin = cad = new NDrawWin(ptr, &top, NDrawWin::Cad);
    for (int i : {0, 3, 4, 5}) {
      auto f = std::make_unique<RecordingFamily>(*cad, i == 0 ? 10 : i == 3 ? 200 : i == 4 ? 250 : 400,
                                                 i == 0 ? 100 : i == 3 ? 220 : i == 4 ? 270 : 420);
      fams[i] = f.get();
      cad->setFamily(i, std::move(f));
    }
    input = new NInputWin(u.ui, ptr, &top);
    input->setGeometry(600, 0, 100, 40);
    ptr.input = input;
    cad->show();
    input->show();
  }
  NDrawWin* cad;
  NInputWin* input;
  RecordingFamily* fams[6] = {};
};

TEST_F(InputTest, FieldValues) {
  // An empty field reads 32000, and text that is not a number reads 0.
  EXPECT_DOUBLE_EQ(input->FieldValue(0), 32000);
  input->field(0)->setText(QStringLiteral("x1"));
  EXPECT_DOUBLE_EQ(input->FieldValue(0), 0);
  input->field(1)->setText(QStringLiteral("-2.5"));
  EXPECT_DOUBLE_EQ(input->FieldValue(1), -2.5);
  // For field 7 NumberValue returns its second argument, -1.
  EXPECT_DOUBLE_EQ(input->NumberValue(7, -1), -1);
  input->ClearFields();
  EXPECT_DOUBLE_EQ(input->FieldValue(1), 32000);
}

TEST_F(InputTest, LabelsFollowTheInputMode) {
  // -1 is a hidden label.
  EXPECT_EQ(input->label(0), -1);
  input->SetCartesian(false);
  EXPECT_FALSE(cad->cartesianInput);
  EXPECT_EQ(input->label(0), -1);  // hidden labels stay hidden
  EXPECT_EQ(input->button(0)->iconId, 953);
  input->ShowLabels();
  EXPECT_EQ(input->label(0), 903);
  EXPECT_EQ(input->label(1), 904);
  input->SetCartesian(true);
  EXPECT_EQ(input->label(0), 901);
  input->HideLabels();
  EXPECT_EQ(input->label(1), -1);
  input->SetAbsolute(true);
  EXPECT_TRUE(cad->absoluteInput);
  EXPECT_EQ(input->button(1)->iconId, 951);
  // Clicking button 1 toggles the absolute mode and its icon.
  input->buttonClicked(1);
  EXPECT_FALSE(cad->absoluteInput);
  EXPECT_EQ(input->button(1)->iconId, 950);
}

TEST_F(InputTest, TypingMovesOnlyTheFirstFourFamilies) {
  // Every family gets a tool id, so only the family's number decides which ones receive events.
  for (auto* f : fams)
    if (f) f->toolId = 1;
  QTest::keyClick(input->field(0), Qt::Key_5);
  EXPECT_EQ(input->field(0)->text(), QStringLiteral("5"));
  EXPECT_EQ(fams[0]->events, (std::vector<int>{NEv::MouseMove}));
  EXPECT_EQ(fams[3]->events, (std::vector<int>{NEv::MouseMove}));
  EXPECT_TRUE(fams[4]->events.empty());  // measuring
  EXPECT_TRUE(fams[5]->events.empty());  // CAM
  QTest::keyClick(input->field(0), Qt::Key_Return);
  // Return adds one more MouseMove and then a LeftUp for family 0.
  EXPECT_EQ(fams[0]->events, (std::vector<int>{NEv::MouseMove, NEv::MouseMove, NEv::LeftUp}));
  // Tab is not inserted.
  QTest::keyClick(input->field(0), Qt::Key_Tab);
  EXPECT_EQ(input->field(0)->text(), QStringLiteral("5"));
}

TEST_F(InputTest, InfoWindowOfAnEmptyDrawing) {
  NInfoWin info(u.ui, &top);
  info.resize(400, 200);
  info.ShowStore(cad->store());
  EXPECT_TRUE(info.rowText(0).isEmpty());
  EXPECT_TRUE(info.rowText(1).isEmpty());
  EXPECT_TRUE(info.rowText(2).isEmpty());
  EXPECT_EQ(info.rowText(3), QStringLiteral("0"));
  // An empty drawing shows zero elements and a length of 0.000mm.
  EXPECT_EQ(info.rowText(4), QStringLiteral("0.000mm"));
  addLine(cad->store(), 0, 0, 3, 4);
  addLine(cad->store(), 3, 4, 3, 10);
  info.ShowStore(cad->store());
  EXPECT_EQ(info.rowText(3), QStringLiteral("2"));
  // The two lines are 5 (a 3-4-5 triangle) and 6 long, so the length row shows 11.000mm.
  EXPECT_EQ(info.rowText(5), QStringLiteral("11.000mm"));
}

}  // namespace

namespace {

// A help line longer than its third of the window shows cut short; pointing at it gives the
// whole text, a line that fits gives none.
TEST_F(PanelsTest, CutHelpLinesShowWhole) {
  const QString longHelp =
      QStringLiteral("Click the side of the tool radius correction (middle: none, the others left "
                     "and right of the direction of cutting)");
  u.env.msg.set(302, longHelp.toStdString());
  u.env.msg.set(31, "Right button: end");
  status->SetHelp1(302);
  status->SetHelp2(31);
  const QRect first = status->help(1).rect(), second = status->help(2).rect();
  // Pointing at the middle of the cut first help line gives the whole text.
  EXPECT_EQ(status->cutText(first.center()), longHelp);
  EXPECT_TRUE(status->cutText(second.center()).isEmpty());
  // Point (1, 1) lies in no help line, so there is no text.
  EXPECT_TRUE(status->cutText(QPoint(1, 1)).isEmpty());
}

}  // namespace
