// The options dialog: value lists headed by the values in force, OK rewriting exactly the six
// settings it edits and reading them again, Cancel leaving the file alone.
#include <gtest/gtest.h>

#include <QTest>
#include <QApplication>
#include <QLineEdit>
#include <QTimer>
#include <sys/resource.h>

#include <csignal>
#include <vector>

#include "dialogs/ndlgoptions.h"
#include "uitest.h"

namespace {

// Turns Latin-1 literals into a QStringList, to compare with a list's entries.
QStringList list(std::initializer_list<const char*> items) {
  QStringList out;
  for (const char* s : items) out << QString::fromLatin1(s);
  return out;
}

struct OptionsTest : ::testing::Test {
  // The constructor body runs after member u is built, so the settings are read into u's
  // environment.
  OptionsTest() { u.env.ini.readSettings(); }
  UiEnv u;
};

TEST_F(OptionsTest, ListsStartWithTheValuesInForce) {
  u.env.ini.SnapRange = 32;
  u.env.ini.BrkContTolerance = 0.002f;
  u.env.ini.PreviewElements = 64;
  NDlgOptions dlg(u.ui, nullptr, 351);
  // Rows map to settings as in the OK test: 0 BrkContTolerance, 1 PreviewElements, 2 EndpointSize,
  // 3 ArrowSize, 4 DelayFactor, 5 SnapRange. Each list begins with the value in force.
  EXPECT_EQ(dlg.list(5)->entries(), list({"32", "25", "50", "100", "200", "300", "500"}));
  EXPECT_EQ(dlg.list(5)->currentText(), QStringLiteral("32"));
  EXPECT_EQ(dlg.list(0)->entries(), list({"0.002", "0.001", "0.003", "0.004", "0.005"}));
  EXPECT_EQ(dlg.list(0)->currentText(), QStringLiteral("0.002"));
  EXPECT_EQ(dlg.list(1)->entries(), list({"64", "0", "16", "32", "128", "256"}));
  // Row 4 was not set here, so it begins with the DelayFactor that readSettings gave.
  EXPECT_EQ(dlg.list(4)->entries().first(), QStringLiteral("30000"));
}

TEST_F(OptionsTest, PagesShowTheirRows) {
  NDlgOptions dlg(u.ui, nullptr, 351);
  dlg.show();
  EXPECT_TRUE(dlg.list(0)->isVisible());
  // The first page shows row 0 but not row 5.
  EXPECT_FALSE(dlg.list(5)->isVisible());
  dlg.showPage(2);
  EXPECT_FALSE(dlg.list(0)->isVisible());
  // Rows off the shown page are hidden and disabled.
  EXPECT_FALSE(dlg.list(0)->isEnabled());
  EXPECT_TRUE(dlg.list(5)->isVisible());
  EXPECT_TRUE(dlg.label(5)->isVisible());
}

TEST_F(OptionsTest, OkRewritesTheSixKeysAndRereads) {
  const std::string before = u.home.read("millvane.ini");
  ASSERT_FALSE(before.empty());
  NDlgOptions dlg(u.ui, nullptr, 351);
  // Execute blocks in the dialog's own loop, so the edits are queued with a zero timer and run
  // inside it.
  QTimer::singleShot(0, &dlg, [&] {
    dlg.list(0)->setEditText(QStringLiteral("0.004"));
    dlg.list(1)->setEditText(QStringLiteral("16"));
    dlg.list(2)->setEditText(QStringLiteral("4"));
    dlg.list(3)->setEditText(QStringLiteral("5"));
    dlg.list(4)->setEditText(QStringLiteral("10000"));
    dlg.list(5)->setEditText(QStringLiteral("50"));
    QTest::keyClick(&dlg, Qt::Key_Return);
  });
  // Execute returns 1 for OK.
  EXPECT_EQ(dlg.Execute(), 1);
  EXPECT_FLOAT_EQ(u.env.ini.BrkContTolerance, 0.004f);
  EXPECT_EQ(u.env.ini.PreviewElements, 16);
  EXPECT_EQ(u.env.ini.EndpointSize, 4);
  EXPECT_EQ(u.env.ini.ArrowSize, 5);
  EXPECT_EQ(u.env.ini.DelayFactor, 10000);
  EXPECT_EQ(u.env.ini.SnapRange, 50);
  // Every other line is kept; the six lines carry the new texts; a backup holds the old file.
  std::string expected = before;
  // Searching for a newline plus the key and = makes sure a whole key at the start of a line
  // matches, not the end of a longer key. The rest of that line is then replaced.
  auto replace = [&](const std::string& key, const std::string& value) {
    const auto at = expected.find("\n" + key + "=");
    ASSERT_NE(at, std::string::npos) << key;
    const auto end = expected.find('\n', at + 1);
    expected.replace(at + 1, end - at - 1, key + "=" + value);
  };
  replace("BrkContTolerance", "0.004");
  replace("PreviewElements", "16");
  replace("EndpointSize", "4");
  replace("ArrowSize", "5");
  replace("DelayFactor", "10000");
  replace("SnapRange", "50");
  EXPECT_EQ(u.home.read("millvane.ini"), expected);
  // The backup holds the file exactly as it was before OK.
  EXPECT_EQ(u.home.read("millvane.bak"), before);
}

TEST_F(OptionsTest, CancelLeavesTheFileUntouched) {
  const std::string before = u.home.read("millvane.ini");
  NDlgOptions dlg(u.ui, nullptr, 351);
  QTimer::singleShot(0, &dlg, [&] {
    dlg.list(5)->setEditText(QStringLiteral("500"));
    // buttons[1] is Cancel, and Execute then returns 2.
    dlg.buttons[1]->click();
  });
  EXPECT_EQ(dlg.Execute(), 2);
  EXPECT_EQ(u.home.read("millvane.ini"), before);
  // 32 is the SnapRange read from the settings file, unchanged by the edit.
  EXPECT_EQ(u.env.ini.SnapRange, 32);
}

// Types into a value list as a user does: select what is there, then the keys.
void typeInto(NComboBox* list, const QString& text) {
  // Key clicks only reach the line edit when its window is active and the list has focus.
  list->window()->activateWindow();
  QApplication::setActiveWindow(list->window());
  list->setFocus();
  // Selecting all first makes the typed text replace the old value.
  list->lineEdit()->selectAll();
  QTest::keyClicks(list, text);
}

TEST_F(OptionsTest, TypedTextStaysAsTyped) {
  NDlgOptions dlg(u.ui, nullptr, 351);
  QTimer::singleShot(0, &dlg, [&] {
    dlg.showPage(2);
    // The typed 20 must not be completed to the list's 200.
    typeInto(dlg.list(5), QStringLiteral("20"));  // the list holds 200: no completion to it
    dlg.showPage(1);
    typeInto(dlg.list(1), QStringLiteral("1"));  // 16 and 128 start with 1
    QTest::keyClick(&dlg, Qt::Key_Return);
  });
  EXPECT_EQ(dlg.Execute(), 1);
  EXPECT_EQ(u.env.ini.SnapRange, 20);
  EXPECT_EQ(u.env.ini.PreviewElements, 1);
  EXPECT_NE(u.home.read("millvane.ini").find("\nSnapRange=20\n"), std::string::npos);
}

TEST_F(OptionsTest, AValueThatIsNoNumberIsRefused) {
  u.env.msg.set(396, "Please enter a number:");
  const std::string before = u.home.read("millvane.ini");
  NDlgOptions dlg(u.ui, nullptr, 351);
  struct Case {
    int row;
    const char* text;
  } cases[] = {{5, "abc"}, {1, "12x"}, {0, "0,002"}, {4, "1.5"}, {2, ""}};
  std::vector<std::string> shown;
  QTimer::singleShot(0, &dlg, [&] {
    for (const Case& c : cases) {
      dlg.list(c.row)->setEditText(QString::fromLatin1(c.text));
      const std::size_t boxes = u.boxes.size();
      QTest::keyClick(&dlg, Qt::Key_Return);
      // Refused: a box names the value, the dialog stays open on it.
      EXPECT_EQ(u.boxes.size(), boxes + 1) << c.text;
      // Recorded only if a box appeared, so one missing box cannot break the count checked after
      // Execute.
      if (u.boxes.size() > boxes) shown.push_back(u.boxes.back().text);
      EXPECT_TRUE(dlg.isVisible()) << c.text;
      EXPECT_TRUE(dlg.list(c.row)->isVisible()) << c.text;
      // A valid number goes back in, so the next Return fails only on the next case's row.
      dlg.list(c.row)->setEditText(QStringLiteral("5"));
    }
    dlg.buttons[1]->click();
  });
  EXPECT_EQ(dlg.Execute(), 2);
  ASSERT_EQ(shown.size(), 5u);
  EXPECT_EQ(shown[0].rfind("Please enter a number:\n\n", 0), 0u) << shown[0];
  EXPECT_NE(shown[0].find("abc"), std::string::npos) << shown[0];
  EXPECT_EQ(u.home.read("millvane.ini"), before);
}

TEST_F(OptionsTest, AFailedRewriteIsReportedAndTheValuesStay) {
  u.env.msg.set(27, "The file could not be written.");
  const std::string before = u.home.read("millvane.ini");
  NDlgOptions dlg(u.ui, nullptr, 351);
  rlimit old{};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
  // With SIGXFSZ ignored, growing past the limit makes the write fail instead of ending the
  // process.
  auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
  QTimer::singleShot(0, &dlg, [&] {
    dlg.list(5)->setEditText(QStringLiteral("77"));
    // No file may grow beyond a few bytes: the rewrite fails as on a full disk.
    rlimit small = old;
    small.rlim_cur = 16;
    setrlimit(RLIMIT_FSIZE, &small);
    QTest::keyClick(&dlg, Qt::Key_Return);
    // The limit is restored right after the click, so the second Return can write.
    setrlimit(RLIMIT_FSIZE, &old);
    EXPECT_TRUE(dlg.isVisible());
    ASSERT_EQ(u.boxes.size(), 1u);
    EXPECT_EQ(u.boxes[0].text.rfind("The file could not be written.\n\n", 0), 0u);
    EXPECT_NE(u.boxes[0].text.find("millvane.ini"), std::string::npos);
    // After the failure, the typed value stays in the list and the file stays as it was.
    EXPECT_EQ(dlg.list(5)->currentText(), QStringLiteral("77"));
    EXPECT_EQ(u.home.read("millvane.ini"), before);
    // Once the disk has room again, OK goes through.
    QTest::keyClick(&dlg, Qt::Key_Return);
  });
  EXPECT_EQ(dlg.Execute(), 1);
  // The old handler comes back only after the dialog has closed.
  std::signal(SIGXFSZ, oldHandler);
  EXPECT_EQ(u.env.ini.SnapRange, 77);
}

}  // namespace
