// The text dialog: automatic spacing from the height, the radius only for circular texts, the
// character filters of the fields, the style bits it owns and those it passes through, OK and
// Cancel, the editor's tool bar with its file reading and atomic saving.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QListWidget>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "dialogs/ndlgfont.h"
#include "formats/ntxt.h"
#include "store/nelement.h"
#include "uitest.h"

namespace {

struct FontDlgTest : ::testing::Test {
  FontDlgTest() {
    u.port.hintHook = [this](std::string_view t) { hints.emplace_back(t); };
  }
  UiEnv u;
  std::vector<std::string> hints;

  static QString text(NInp* f) { return f->text(); }
  // Types into a field as a person would: the field's filter sees every key.
  static void typeInto(NInp* f, const char* keys) {
    f->setFocus();
    f->selectAll();
    QTest::keyClick(f, Qt::Key_Delete);
    QTest::keyClicks(f, QString::fromLatin1(keys));
  }
};

TEST_F(FontDlgTest, FieldInteractions) {
  struct Case {
    const char* name;
    bool autoSpacing;
    const char* height;  // typed into the height field
    const char* spacing[3];
  };
  const Case cases[] = {
      // The spacings follow the height: 0.2, 0.6 and 1.4 times it.
      {"auto_from_5", true, "5", {"1", "3", "7"}},
      {"auto_from_2.5", true, "2.5", {"0.5", "1.5", "3.5"}},
      // An empty height counts as 0 for the spacings.
      {"auto_from_empty", true, "", {"0", "0", "0"}},
      // Without automatic spacing the typed spacings stay.
      {"manual_keeps", false, "5", {"2", "6", "14"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    NDlgFont dlg(u.ui, nullptr, 157);
    NTextSettings s;
    s.autoSpacing = c.autoSpacing;
    dlg.present(s);
    dlg.show();
    for (int id : {NDlgFont::IdCharSpacing, NDlgFont::IdBlank, NDlgFont::IdLineSpacing})
      EXPECT_EQ(dlg.field(id)->isReadOnly(), c.autoSpacing);
    typeInto(dlg.field(NDlgFont::IdHeight), c.height);
    EXPECT_EQ(text(dlg.field(NDlgFont::IdCharSpacing)), QString::fromLatin1(c.spacing[0]));
    EXPECT_EQ(text(dlg.field(NDlgFont::IdBlank)), QString::fromLatin1(c.spacing[1]));
    EXPECT_EQ(text(dlg.field(NDlgFont::IdLineSpacing)), QString::fromLatin1(c.spacing[2]));
  }
}

TEST_F(FontDlgTest, EmptyHeightReadsAsNoValue) {
  NDlgFont dlg(u.ui, nullptr, 157);
  NTextSettings s;
  QTimer::singleShot(0, &dlg, [&] {
    typeInto(dlg.field(NDlgFont::IdHeight), "");
    QTest::mouseClick(dlg.buttons[NDlgFont::Tools], Qt::LeftButton);  // OK
  });
  ASSERT_EQ(dlg.run(s), NDlgWin::ResultOk);
  EXPECT_FLOAT_EQ(s.height, 32000.0f);
  EXPECT_FLOAT_EQ(s.charSpacing, 0.0f);
}

TEST_F(FontDlgTest, CheckBoxAndPathSwitchTheFields) {
  NDlgFont dlg(u.ui, nullptr, 157);
  NTextSettings s;
  s.autoSpacing = false;
  s.radius = 40;
  dlg.present(s);
  dlg.show();
  NInp* radius = dlg.field(NDlgFont::IdRadius);
  // Straight: the radius is read-only but keeps its value.
  EXPECT_TRUE(radius->isReadOnly());
  EXPECT_EQ(text(radius), QStringLiteral("40"));
  QTest::mouseClick(dlg.radio(NDlgFont::IdRoundIn), Qt::LeftButton);
  EXPECT_FALSE(radius->isReadOnly());
  EXPECT_FALSE(dlg.radio(NDlgFont::IdStraight)->isChecked());
  QTest::mouseClick(dlg.radio(NDlgFont::IdRoundOut), Qt::LeftButton);
  EXPECT_FALSE(radius->isReadOnly());
  EXPECT_FALSE(dlg.radio(NDlgFont::IdRoundIn)->isChecked());
  QTest::mouseClick(dlg.radio(NDlgFont::IdStraight), Qt::LeftButton);
  EXPECT_TRUE(radius->isReadOnly());
  EXPECT_EQ(text(radius), QStringLiteral("40"));

  // Ticking the box makes the spacings follow the height at once; clearing it keeps them.
  NInp* blank = dlg.field(NDlgFont::IdBlank);
  EXPECT_FALSE(blank->isReadOnly());
  QTest::mouseClick(dlg.autoBox(), Qt::LeftButton, {}, QPoint(7, 8));
  EXPECT_TRUE(blank->isReadOnly());
  EXPECT_EQ(text(blank), QStringLiteral("6"));
  typeInto(dlg.field(NDlgFont::IdHeight), "20");
  EXPECT_EQ(text(blank), QStringLiteral("12"));
  QTest::mouseClick(dlg.autoBox(), Qt::LeftButton, {}, QPoint(7, 8));
  EXPECT_FALSE(blank->isReadOnly());
  EXPECT_EQ(text(blank), QStringLiteral("12"));
}

TEST_F(FontDlgTest, MinusOnlyInTheAngleField) {
  NDlgFont dlg(u.ui, nullptr, 157);
  NTextSettings s;
  s.autoSpacing = false;
  dlg.present(s);
  dlg.show();
  QTest::mouseClick(dlg.radio(NDlgFont::IdRoundIn), Qt::LeftButton);  // radius editable
  struct Case {
    int id;
    const char* typed;
    const char* shown;
  };
  const Case cases[] = {
      {NDlgFont::IdHeight, "-12.5", "12.5"},    {NDlgFont::IdCharSpacing, "-1", "1"},
      {NDlgFont::IdBlank, "-6", "6"},           {NDlgFont::IdLineSpacing, "-14", "14"},
      {NDlgFont::IdAngle, "-30.5", "-30.5"},    {NDlgFont::IdRadius, "-40", "40"},
      // Letters, commas and blanks are no part of a number anywhere.
      {NDlgFont::IdHeight, "1,5 mm", "15"},     {NDlgFont::IdAngle, "a-1e2", "-12"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.id) + " " + c.typed);
    typeInto(dlg.field(c.id), c.typed);
    EXPECT_EQ(text(dlg.field(c.id)), QString::fromLatin1(c.shown));
  }
  NTextSettings out = dlg.taken();
  EXPECT_FLOAT_EQ(out.angle, -12.0f);
  EXPECT_FLOAT_EQ(out.radius, 40.0f);
}

TEST_F(FontDlgTest, StyleBits) {
  struct Case {
    const char* name;
    std::uint32_t style;
    int shownAlign, shownPath;  // marked after present()
    int chooseAlign, choosePath;  // 0: leave as shown
    std::uint32_t want;
  };
  const Case cases[] = {
      {"plain", 0, NDlgFont::IdLeft, NDlgFont::IdStraight, 0, 0, 0},
      // Bits the dialog does not own come back unchanged.
      {"vcenter_bottom_kept", VCENTER | BOTTOM | TAGGED, NDlgFont::IdLeft, NDlgFont::IdStraight,
       0, 0, VCENTER | BOTTOM | TAGGED},
      // Right and outside on a centred text inside: right and outside only.
      {"center_in_to_right_out", CENTER | ROUNDIN, NDlgFont::IdCenter, NDlgFont::IdRoundIn,
       NDlgFont::IdRight, NDlgFont::IdRoundOut, RIGHT | ROUNDOUT},
      // CENTER wins over RIGHT, ROUNDIN over ROUNDOUT when both are given.
      {"both_given", CENTER | RIGHT | ROUNDIN | ROUNDOUT, NDlgFont::IdCenter, NDlgFont::IdRoundIn,
       0, 0, CENTER | ROUNDIN},
      {"right_out_to_left_straight", RIGHT | ROUNDOUT | BOTTOM, NDlgFont::IdRight,
       NDlgFont::IdRoundOut, NDlgFont::IdLeft, NDlgFont::IdStraight, BOTTOM},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    NDlgFont dlg(u.ui, nullptr, 157);
    NTextSettings s;
    s.style = c.style;
    dlg.present(s);
    dlg.show();
    EXPECT_TRUE(dlg.radio(c.shownAlign)->isChecked());
    EXPECT_TRUE(dlg.radio(c.shownPath)->isChecked());
    int marked = 0;
    for (NRadioBut* r : dlg.radios) marked += r->isChecked() ? 1 : 0;
    EXPECT_EQ(marked, 2);
    if (c.chooseAlign) QTest::mouseClick(dlg.radio(c.chooseAlign), Qt::LeftButton);
    if (c.choosePath) QTest::mouseClick(dlg.radio(c.choosePath), Qt::LeftButton);
    EXPECT_EQ(dlg.taken().style, c.want);
  }
}

TEST_F(FontDlgTest, OkWritesEverySettingBack) {
  NDlgFont dlg(u.ui, nullptr, 157);
  NTextSettings s;
  s.text = "AB\r\nCD";
  s.font = 1;
  s.angle = 15;
  QTimer::singleShot(0, &dlg, [&] {
    // The editor shows the lines; the list the font; the fields the values.
    EXPECT_EQ(dlg.editor()->toPlainText(), QStringLiteral("AB\nCD"));
    EXPECT_EQ(dlg.fonts()->currentRow(), 1);
    EXPECT_EQ(dlg.field(NDlgFont::IdAngle)->text(), QStringLiteral("15"));
    dlg.editor()->moveCursor(QTextCursor::End);
    QTest::keyClick(dlg.editor(), Qt::Key_Return);  // a new line, not OK
    QTest::keyClicks(dlg.editor(), QStringLiteral("E"));
    typeInto(dlg.field(NDlgFont::IdHeight), "5");
    dlg.fonts()->setCurrentRow(0);
    QTest::mouseClick(dlg.radio(NDlgFont::IdCenter), Qt::LeftButton);
    QTest::keyClick(dlg.field(NDlgFont::IdHeight), Qt::Key_Return);  // Enter in a field: OK
  });
  ASSERT_EQ(dlg.run(s), NDlgWin::ResultOk);
  EXPECT_EQ(s.text, "AB\r\nCD\r\nE");
  EXPECT_TRUE(s.autoSpacing);
  EXPECT_FLOAT_EQ(s.height, 5);
  EXPECT_FLOAT_EQ(s.charSpacing, 1);
  EXPECT_FLOAT_EQ(s.blankWidth, 3);
  EXPECT_FLOAT_EQ(s.lineSpacing, 7);
  EXPECT_FLOAT_EQ(s.angle, 15);
  EXPECT_EQ(s.font, 0);
  EXPECT_EQ(s.style, CENTER);
  EXPECT_TRUE(hints.empty());
}

TEST_F(FontDlgTest, CancelLeavesTheSettings) {
  NDlgFont dlg(u.ui, nullptr, 157);
  NTextSettings s;
  s.text = "keep";
  s.height = 7;
  QTimer::singleShot(0, &dlg, [&] {
    typeInto(dlg.field(NDlgFont::IdHeight), "99");
    dlg.editor()->setPlainText(QStringLiteral("other"));
    QTest::keyClick(dlg.editor(), Qt::Key_Escape);
  });
  EXPECT_EQ(dlg.run(s), NDlgWin::ResultCancel);
  EXPECT_EQ(s.text, "keep");
  EXPECT_FLOAT_EQ(s.height, 7);
}

TEST_F(FontDlgTest, EmptyEditorAndUnshowableCharacters) {
  {
    NDlgFont dlg(u.ui, nullptr, 157);
    NTextSettings s;
    s.text = "old";
    QTimer::singleShot(0, &dlg, [&] {
      dlg.runTool(NDlgFont::Clear);
      QTest::mouseClick(dlg.buttons[NDlgFont::Tools], Qt::LeftButton);
    });
    ASSERT_EQ(dlg.run(s), NDlgWin::ResultOk);
    EXPECT_EQ(s.text, "");  // an element made of it holds the NUL alone
  }
  {
    // Outside Latin-1: '?' in place of each character (a surrogate pair is one), the text kept,
    // one hint however many there are.
    NDlgFont dlg(u.ui, nullptr, 157);
    NTextSettings s;
    QTimer::singleShot(0, &dlg, [&] {
      dlg.editor()->setPlainText(QString::fromUtf8("5 \xE2\x82\xAC \xC3\xA4 \xF0\x9F\x98\x80\n\xE2\x82\xAC"));
      QTest::mouseClick(dlg.buttons[NDlgFont::Tools], Qt::LeftButton);
    });
    ASSERT_EQ(dlg.run(s), NDlgWin::ResultOk);
    EXPECT_EQ(s.text, "5 ? \xE4 ?\r\n?");
    ASSERT_EQ(hints.size(), 1u);
    EXPECT_EQ(hints[0], u.env.msg.str(MsgUnshowableCharacters));
  }
}

TEST_F(FontDlgTest, EditorToolBar) {
  NDlgFont dlg(u.ui, nullptr, 157);
  NTextSettings s;
  s.text = "one two one";
  dlg.present(s);
  dlg.show();
  QPlainTextEdit* ed = dlg.editor();
  // Clear, then undo brings the text back.
  dlg.runTool(NDlgFont::Clear);
  EXPECT_EQ(ed->toPlainText(), QString());
  dlg.runTool(NDlgFont::Undo);
  EXPECT_EQ(ed->toPlainText(), QStringLiteral("one two one"));
  // Copy, cut and paste through the clipboard.
  ed->moveCursor(QTextCursor::Start);
  ed->moveCursor(QTextCursor::EndOfWord, QTextCursor::KeepAnchor);
  dlg.runTool(NDlgFont::Cut);
  EXPECT_EQ(ed->toPlainText(), QStringLiteral(" two one"));
  ed->moveCursor(QTextCursor::End);
  dlg.runTool(NDlgFont::Paste);
  EXPECT_EQ(ed->toPlainText(), QStringLiteral(" two oneone"));
  // Find selects the next match, round from the top; replace all in one undo step.
  dlg.searchHook = [](bool, NDlgFont::Search& s) {
    s.find = QStringLiteral("two");
    return true;
  };
  dlg.runTool(NDlgFont::Find);
  EXPECT_EQ(ed->textCursor().selectedText(), QStringLiteral("two"));
  dlg.searchHook = [](bool replacing, NDlgFont::Search& s) {
    EXPECT_TRUE(replacing);
    s.find = QStringLiteral("one");
    s.replaceWith = QStringLiteral("1");
    s.all = true;
    return true;
  };
  dlg.runTool(NDlgFont::Replace);
  EXPECT_EQ(ed->toPlainText(), QStringLiteral(" two 11"));
  dlg.runTool(NDlgFont::Undo);
  EXPECT_EQ(ed->toPlainText(), QStringLiteral(" two oneone"));
  // A search that finds nothing says so.
  dlg.searchHook = [](bool, NDlgFont::Search& s) {
    s.find = QStringLiteral("three");
    return true;
  };
  dlg.runTool(NDlgFont::Find);
  ASSERT_EQ(hints.size(), 1u);
  EXPECT_EQ(hints[0], u.env.msg.str(NDlgFont::MsgNotFound));
}

TEST_F(FontDlgTest, EditorOpensAndSavesAsTextFilesAre) {
  QWidget main;
  main.setWindowTitle(QStringLiteral("Millvane - plate.dxf"));
  NDlgFont dlg(u.ui, &main, 157);
  dlg.present(NTextSettings{});
  QPlainTextEdit* ed = dlg.editor();
  struct Case {
    const char* name;
    std::string bytes;
    const char* shown;  // UTF-8
    int hints;
  };
  const Case cases[] = {
      {"utf8_crlf", "Gr\xC3\xBC\xC3\x9F" "e\r\nZeile\r\n", "Gr\xC3\xBC\xC3\x9F" "e\nZeile\n", 0},
      {"latin1_cr", "Gr\xFC\xDF" "e\rZeile", "Gr\xC3\xBC\xC3\x9F" "e\nZeile", 0},
      {"outside_latin1", "\xE2\x82\xAC 5\n", "? 5\n", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    hints.clear();
    u.home.write("in.txt", c.bytes);
    dlg.openDialogHook = [&] {
      // A desktop's file dialog may rename the main window; the dialog puts its caption back.
      main.setWindowTitle(QStringLiteral("Open"));
      return QString::fromStdString(u.home.file("in.txt"));
    };
    dlg.runTool(NDlgFont::Open);
    EXPECT_EQ(ed->toPlainText(), QString::fromUtf8(c.shown));
    EXPECT_EQ(main.windowTitle(), QStringLiteral("Millvane - plate.dxf"));
    EXPECT_EQ(static_cast<int>(hints.size()), c.hints);
  }
  // Undo takes the opened text back.
  dlg.runTool(NDlgFont::Undo);
  EXPECT_EQ(ed->toPlainText(), QString::fromUtf8("Gr\xC3\xBC\xC3\x9F" "e\nZeile"));

  // Saved as UTF-8 with LF line ends, nothing added.
  ed->setPlainText(QString::fromUtf8("\xC3\xA4" "b\nc"));
  dlg.saveDialogHook = [&] { return QString::fromStdString(u.home.file("out.txt")); };
  dlg.runTool(NDlgFont::SaveAs);
  EXPECT_EQ(u.home.read("out.txt"), "\xC3\xA4" "b\nc");
  EXPECT_TRUE(u.boxes.empty());

  // A save that cannot be written says so (message 27) and leaves the old file whole.
  u.home.write("keep.txt", "old");
  ::chmod(u.home.path().c_str(), 0500);
  dlg.saveDialogHook = [&] { return QString::fromStdString(u.home.file("keep.txt")); };
  dlg.runTool(NDlgFont::SaveAs);
  ::chmod(u.home.path().c_str(), 0700);
  if (::geteuid() != 0) {
    ASSERT_EQ(u.boxes.size(), 1u);
    EXPECT_EQ(u.boxes[0].text.rfind(u.env.msg.str(27), 0), 0u);
    EXPECT_EQ(u.home.read("keep.txt"), "old");
  }
  // A file that cannot be read: message 2, the text stays.
  u.boxes.clear();
  const QString before = ed->toPlainText();
  dlg.openDialogHook = [&] { return QString::fromStdString(u.home.file("missing.txt")); };
  dlg.runTool(NDlgFont::Open);
  ASSERT_EQ(u.boxes.size(), 1u);
  EXPECT_EQ(u.boxes[0].text.rfind(u.env.msg.str(2), 0), 0u);
  EXPECT_EQ(ed->toPlainText(), before);
}

TEST_F(FontDlgTest, ScriptAnswersFillTheDialog) {
  u.port.scripted = true;
  std::vector<std::string> notes;
  u.port.scriptNote = [&](const std::string& n) { notes.push_back(n); };
  NDlgFont dlg(u.ui, nullptr, 157);
  NTextSettings s;
  s.style = BOTTOM;
  u.port.answers.push_back({true, {"Mill\nplate", "height=5", "align=right", "path=outside",
                                   "radius=30", "font=1", "angle=-10"}});
  ASSERT_EQ(dlg.run(s), NDlgWin::ResultOk);
  EXPECT_EQ(s.text, "Mill\r\nplate");
  EXPECT_FLOAT_EQ(s.height, 5);
  EXPECT_FLOAT_EQ(s.lineSpacing, 7);
  EXPECT_FLOAT_EQ(s.radius, 30);
  EXPECT_FLOAT_EQ(s.angle, -10);
  EXPECT_EQ(s.font, 1);
  EXPECT_EQ(s.style, BOTTOM | RIGHT | ROUNDOUT);
  EXPECT_TRUE(notes.empty());
  // What a person could not type is not taken: the dialog is cancelled and says why.
  NDlgFont again(u.ui, nullptr, 157);
  u.port.answers.push_back({true, {"x", "height=-5"}});
  NTextSettings t = s;
  EXPECT_EQ(again.run(t), NDlgWin::ResultCancel);
  EXPECT_EQ(t.text, s.text);
  EXPECT_FALSE(notes.empty());
}

}  // namespace
