// The number rules of fields and value lists, and the value dialog's keys and results.
#include <gtest/gtest.h>

#include <QTest>
#include <QTimer>

#include "dialogs/ndlgwin.h"
#include "dialogs/nnumbers.h"
#include "uitest.h"

namespace {

// The table pins down fieldValue: an empty text reads as 32000, while blanks, words, nan and
// infinities read as 0. A leading number is read up to the first character it cannot take, so
// "12abc" gives 12, "1,5" gives 1 and "1e2" gives 100.
TEST(Numbers, FieldValue) {
  struct Case {
    const char* text;
    double value;
  };
  const Case cases[] = {
      {"", 32000},    {"   ", 0},      {"abc", 0},    {"12", 12},        {"  -3.5", -3.5},
      {"12abc", 12},  {"1e2", 100},    {".5", 0.5},   {"+7", 7},         {"1,5", 1},
      {"nan", 0},     {"inf", 0},      {"-inf", 0},   {"32000", 32000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_DOUBLE_EQ(fieldValue(QString::fromLatin1(c.text)), c.value);
  }
  // The fraction is dropped, so 2.9 gives 2; a text that is no number gives 0.
  EXPECT_EQ(fieldWholeValue(QStringLiteral("2.9")), 2);
  EXPECT_EQ(fieldWholeValue(QStringLiteral("x")), 0);
}

// formatTrimmed drops trailing zeros and a bare point: 2.0 gives "2". 123.456789 comes out as
// "123.45679" and 0.000001 as "0". trimListEntry keeps one decimal after the point ("5.000" gives
// "5.0"), removes further trailing zeros ("0.0010" gives "0.001") and leaves whole numbers as they
// are.
TEST(Numbers, TrimmingRules) {
  struct Case {
    double value;
    const char* field;
  };
  const Case fields[] = {{2.5, "2.5"}, {2.0, "2"}, {0.5, "0.5"}, {0.0, "0"}, {-1.25, "-1.25"},
                         {10.0, "10"}, {0.000001, "0"}, {123.456789, "123.45679"}};
  for (const Case& c : fields) {
    SCOPED_TRACE(c.field);
    EXPECT_EQ(formatTrimmed(c.value), QString::fromLatin1(c.field));
  }
  const std::pair<const char*, const char*> lists[] = {
      {"0.0010", "0.001"}, {"5.000", "5.0"}, {"2.000", "2.0"}, {"0.100", "0.1"}, {"25", "25"},
      {"0.002000", "0.002"}};
  for (const auto& [in, out] : lists) {
    SCOPED_TRACE(in);
    EXPECT_EQ(trimListEntry(QString::fromLatin1(in)), QString::fromLatin1(out));
  }
}

// German writes a decimal comma, yet both writing and reading keep the point here.
TEST(Numbers, FormatIgnoresTheLocale) {
  GermanLocale german;
  REQUIRE_GERMAN_LOCALE(german);
  EXPECT_EQ(formatTrimmed(2.5), QStringLiteral("2.5"));
  EXPECT_DOUBLE_EQ(fieldValue(QStringLiteral("2.5")), 2.5);
}

struct ControlsTest : ::testing::Test {
  UiEnv u;
};

TEST_F(ControlsTest, ComboValueLists) {
  QWidget w;
  NComboBox box(nullptr, &w, 1, 0, 0, 60, 100, NLay::Shown);
  // The two "0.100" lines end up as a single "0.1" entry.
  box.addList(QStringLiteral("0.100\n0.100\n0.2"), true);
  EXPECT_EQ(box.entries(), (QStringList{QStringLiteral("0.1"), QStringLiteral("0.2")}));
  // Only the first word of a line counts; empty lines add nothing; add string keeps doubles.
  box.addList(QStringLiteral("  7 mm\n\n0.2 again"), false);
  box.addString(QStringLiteral("7"), false);
  EXPECT_EQ(box.entries(), (QStringList{QStringLiteral("0.1"), QStringLiteral("0.2"),
                                        QStringLiteral("7"), QStringLiteral("7")}));
}

// An empty field reads as 32000, as fieldValue does for "", and clearField returns to that state.
// Blanks read as 0, and setValue writes the trimmed form.
TEST_F(ControlsTest, NumberFieldValues) {
  QWidget w;
  NInp f(nullptr, &w, 1, QString(), 0, 0, 50, 17, NLay::Shown);
  EXPECT_DOUBLE_EQ(f.value(), 32000);
  f.setText(QStringLiteral("  "));
  EXPECT_DOUBLE_EQ(f.value(), 0);
  f.setValue(2.5);
  EXPECT_EQ(f.text(), QStringLiteral("2.5"));
  f.clearField();
  EXPECT_DOUBLE_EQ(f.value(), 32000);
}

TEST_F(ControlsTest, ValueDialogRowTexts) {
  NDlg01 a(u.ui, nullptr, 45, 189, 2.0, 100);
  NDlg01 b(u.ui, nullptr, 45, 189, 0.5, 100);
  NDlg01 c(u.ui, nullptr, 45, 189, 0.0, 100);
  NDlg01 d(u.ui, nullptr, 45, 189, 7, 100);
  // The value given to the constructor is written through the trimming rules, so 2.0 shows as "2".
  EXPECT_EQ(a.fields[0]->text(), QStringLiteral("2"));
  EXPECT_EQ(b.fields[0]->text(), QStringLiteral("0.5"));
  EXPECT_EQ(c.fields[0]->text(), QStringLiteral("0"));
  EXPECT_EQ(d.fields[0]->text(), QStringLiteral("7"));
  // Rows beyond the count are not added.
  a.addRow(190, QStringLiteral("9"));
  EXPECT_EQ(a.fields.size(), 1u);
}

// Runs the dialog; todo acts on it once it is open.
int run(NDlgWin& dlg, std::function<void()> todo) {
  // Passing dlg as the context makes the call run inside Execute's event loop, once the dialog is
  // open. Qt drops the call if dlg is destroyed first.
  QTimer::singleShot(0, &dlg, std::move(todo));
  return dlg.Execute();
}

// Return in the last field confirms with result 1 and keeps every row's typed text. Each row can
// then be read as a whole number, a decimal or text.
TEST_F(ControlsTest, EnterKeepsTheTypedTexts) {
  NDlg01 dlg(u.ui, nullptr, 115, 2, 1);
  dlg.addRow(114, QStringLiteral("1"));
  dlg.addRow(125, QString());
  const int r = run(dlg, [&] {
    dlg.fields[0]->setText(QStringLiteral("3"));
    dlg.fields[1]->setText(QStringLiteral("12.5"));
    QTest::keyClick(dlg.fields[1], Qt::Key_Return);
  });
  EXPECT_EQ(r, 1);
  EXPECT_EQ(dlg.wholeValue(0), 3);
  EXPECT_FLOAT_EQ(dlg.decimalValue(1), 12.5f);
  EXPECT_EQ(dlg.textValue(1).value_or(""), "12.5");
  // Rows that do not exist give the defaults.
  EXPECT_EQ(dlg.wholeValue(5), 1);
  EXPECT_FLOAT_EQ(dlg.decimalValue(-1), 0.0f);
  EXPECT_FALSE(dlg.textValue(2).has_value());
}

// Enter confirms as Return does. Empty rows give the same values as rows that do not exist: 1 as a
// whole number and 0 as a decimal.
TEST_F(ControlsTest, EmptyRowsGiveTheirDefaults) {
  NDlg01 dlg(u.ui, nullptr, 115, 2, 1);
  dlg.addRow(114, QString());
  dlg.addRow(125, QString());
  EXPECT_EQ(run(dlg, [&] { QTest::keyClick(dlg.fields[0], Qt::Key_Enter); }), 1);
  EXPECT_EQ(dlg.wholeValue(0), 1);
  EXPECT_FLOAT_EQ(dlg.decimalValue(1), 0.0f);
}

// Escape ends with result 2 and drops the typed "99". textValue is then empty, and wholeValue
// gives 1 rather than the initial "4".
TEST_F(ControlsTest, EscapeDiscards) {
  NDlg01 dlg(u.ui, nullptr, 115, 114, QStringLiteral("4"), 1);
  const int r = run(dlg, [&] {
    dlg.fields[0]->setText(QStringLiteral("99"));
    QTest::keyClick(dlg.fields[0], Qt::Key_Escape);
  });
  EXPECT_EQ(r, 2);
  EXPECT_FALSE(dlg.textValue(0).has_value());
  EXPECT_EQ(dlg.wholeValue(0), 1);
}

// The window is made active first so that focus moves can be seen. Shift+Tab from field 0 wraps to
// 2, Tab from 2 wraps to 0, and Tab from 0 goes to 1, which gives 2, 0, 1. done(2) closes the
// dialog, since no key confirmed it.
TEST_F(ControlsTest, TabWrapsAroundTheFields) {
  NDlg01 dlg(u.ui, nullptr, 137, 3, 6);
  for (int i = 0; i < 3; ++i) dlg.addRow(138, QString::number(i));
  std::vector<int> seen;
  run(dlg, [&] {
    dlg.activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(&dlg));
    dlg.focusField(0);
    QTest::keyClick(dlg.fields[0], Qt::Key_Backtab, Qt::ShiftModifier);
    seen.push_back(dlg.focusedField());
    QTest::keyClick(dlg.fields[2], Qt::Key_Tab);
    seen.push_back(dlg.focusedField());
    QTest::keyClick(dlg.fields[0], Qt::Key_Tab);
    seen.push_back(dlg.focusedField());
    // The new field's text is selected, so typing replaces it.
    seen.push_back(dlg.fields[1]->selectedText() == QStringLiteral("1") ? 1 : 0);
    dlg.done(2);
  });
  EXPECT_EQ(seen, (std::vector<int>{2, 0, 1, 1}));
}

TEST_F(ControlsTest, OkButtonAndHelp) {
  NDlg01 dlg(u.ui, nullptr, 124, 125, 30.0, 2);
  dlg.setHelpName("edit_rotate");
  ASSERT_EQ(dlg.buttons.size(), 3u);
  // Positions measured from the outer size 318 x 185: at least 51 pixels wide, right edges kept
  // unless a wide caption pushes a button to the left; never overlapping.
  EXPECT_EQ(dlg.buttons[2]->geometry().right() + 1, 318 - 16);
  for (NButton* b : dlg.buttons) {
    EXPECT_EQ(b->geometry().top(), 185 - 67);
    EXPECT_EQ(b->geometry().height(), 30);
    EXPECT_GE(b->geometry().width(), 51);
  }
  EXPECT_LE(dlg.buttons[0]->geometry().right() + 1, 318 - 122);
  EXPECT_LT(dlg.buttons[0]->geometry().right(), dlg.buttons[1]->geometry().left());
  EXPECT_LT(dlg.buttons[1]->geometry().right(), dlg.buttons[2]->geometry().left());
  // OK returns 1 and leaves the initial 30.0 in the field.
  const int r = run(dlg, [&] { dlg.buttons[0]->click(); });
  EXPECT_EQ(r, 1);
  EXPECT_FLOAT_EQ(dlg.decimalValue(0), 30.0f);
}

TEST_F(ControlsTest, RadioButtonsOfAGroup) {
  // The last constructor argument groups the radios: 0 and 1 share group 1, and radio 2 is alone
  // in group 2. Clicking 1 therefore unchecks 0 but leaves 2 checked.
  NDlgWin dlg(u.ui, nullptr, -1, 200, 150);
  for (int i = 0; i < 3; ++i)
    dlg.radios.push_back(new NRadioBut(u.ui, &dlg, &dlg, 10 + i, 10, 10 + 22 * i, 40, 20,
                                       2010 + i, -1, NLay::Shown | NLay::Enabled, i < 2 ? 1 : 2));
  dlg.radios[0]->click();
  dlg.radios[2]->click();
  dlg.radios[1]->click();
  EXPECT_FALSE(dlg.radios[0]->isChecked());  // same group as 1
  EXPECT_TRUE(dlg.radios[1]->isChecked());
  EXPECT_TRUE(dlg.radios[2]->isChecked());  // its own group
}

}  // namespace
