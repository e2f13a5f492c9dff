// The options dialog: value lists headed by the values in force, OK rewriting exactly the six
// settings it edits and reading them again, Cancel leaving the file alone.
#include <gtest/gtest.h>

#include <QTest>
#include <QTimer>

#include "dialogs/ndlgoptions.h"
#include "uitest.h"

namespace {

QStringList list(std::initializer_list<const char*> items) {
  QStringList out;
  for (const char* s : items) out << QString::fromLatin1(s);
  return out;
}

struct OptionsTest : ::testing::Test {
  OptionsTest() { u.env.ini.readSettings(); }
  UiEnv u;
};

TEST_F(OptionsTest, ListsStartWithTheValuesInForce) {
  u.env.ini.SnapRange = 32;
  u.env.ini.BrkContTolerance = 0.002f;
  u.env.ini.PreviewElements = 64;
  NDlgOptions dlg(u.ui, nullptr, 351);
  EXPECT_EQ(dlg.list(5)->entries(), list({"32", "25", "50", "100", "200", "300", "500"}));
  EXPECT_EQ(dlg.list(5)->currentText(), QStringLiteral("32"));
  EXPECT_EQ(dlg.list(0)->entries(), list({"0.002", "0.001", "0.003", "0.004", "0.005"}));
  EXPECT_EQ(dlg.list(0)->currentText(), QStringLiteral("0.002"));
  EXPECT_EQ(dlg.list(1)->entries(), list({"64", "0", "16", "32", "128", "256"}));
  EXPECT_EQ(dlg.list(4)->entries().first(), QStringLiteral("30000"));
}

TEST_F(OptionsTest, PagesShowTheirRows) {
  NDlgOptions dlg(u.ui, nullptr, 351);
  dlg.show();
  EXPECT_TRUE(dlg.list(0)->isVisible());
  EXPECT_FALSE(dlg.list(5)->isVisible());
  dlg.showPage(2);
  EXPECT_FALSE(dlg.list(0)->isVisible());
  EXPECT_FALSE(dlg.list(0)->isEnabled());
  EXPECT_TRUE(dlg.list(5)->isVisible());
  EXPECT_TRUE(dlg.label(5)->isVisible());
}

TEST_F(OptionsTest, OkRewritesTheSixKeysAndRereads) {
  const std::string before = u.home.read("millvane.ini");
  ASSERT_FALSE(before.empty());
  NDlgOptions dlg(u.ui, nullptr, 351);
  QTimer::singleShot(0, &dlg, [&] {
    dlg.list(0)->setEditText(QStringLiteral("0.004"));
    dlg.list(1)->setEditText(QStringLiteral("16"));
    dlg.list(2)->setEditText(QStringLiteral("4"));
    dlg.list(3)->setEditText(QStringLiteral("5"));
    dlg.list(4)->setEditText(QStringLiteral("10000"));
    dlg.list(5)->setEditText(QStringLiteral("50"));
    QTest::keyClick(&dlg, Qt::Key_Return);
  });
  EXPECT_EQ(dlg.Execute(), 1);
  EXPECT_FLOAT_EQ(u.env.ini.BrkContTolerance, 0.004f);
  EXPECT_EQ(u.env.ini.PreviewElements, 16);
  EXPECT_EQ(u.env.ini.EndpointSize, 4);
  EXPECT_EQ(u.env.ini.ArrowSize, 5);
  EXPECT_EQ(u.env.ini.DelayFactor, 10000);
  EXPECT_EQ(u.env.ini.SnapRange, 50);
  // Every other line is kept; the six lines carry the new texts; a backup holds the old file.
  std::string expected = before;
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
  EXPECT_EQ(u.home.read("millvane.bak"), before);
}

TEST_F(OptionsTest, CancelLeavesTheFileUntouched) {
  const std::string before = u.home.read("millvane.ini");
  NDlgOptions dlg(u.ui, nullptr, 351);
  QTimer::singleShot(0, &dlg, [&] {
    dlg.list(5)->setEditText(QStringLiteral("500"));
    dlg.buttons[1]->click();
  });
  EXPECT_EQ(dlg.Execute(), 2);
  EXPECT_EQ(u.home.read("millvane.ini"), before);
  EXPECT_EQ(u.env.ini.SnapRange, 32);
}

}  // namespace
