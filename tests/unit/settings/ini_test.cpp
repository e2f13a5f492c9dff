/*
 * Tests NIni, the program's settings: readSettings fills all fields from their defaults and then
 * from millvane.ini in the test home, taking relative folders below the program folder. The
 * browser and editor fall back to xdg-open when the file names none, found through the port's
 * findProgram. logText, logInt and logFloat append to logfile.log only when LogFile is 1.
 * rewriteText replaces the values of six keys in a settings text, and rewriteSettings applies it
 * to millvane.ini after keeping the old file as millvane.bak. TestEnv provides the home folder,
 * the scripted port and the environment.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>

#include "settings/nenv.h"
#include "testhome.h"

namespace {

namespace fs = std::filesystem;

// A settings file with values in every section; most differ from the defaults, and the folders mix
// absolute and relative words.
const char kFullSettings[] =
    "[ToolTip]\nAutoPop=2000\nInitial=300\nReshow=100\n"
    "[Log]\nLogFile=0\n"
    "[Language]\nLanguage=deutsch\n"
    "[CAD]\nPreviewElements=64\nSnapRange=40\nEndpointSize=4\nArrowSize=5\n"
    "[DXF]\nDxfSplineSegments=24.5\nDxfEllipseSegmentAngle=2.5\n"
    "[View]\nBrkContTolerance=0.01\n"
    "[CAM]\nMachineGenerator=heidenhain\nSupportSubroutines=1\nSortReference=1\n"
    "[Simulation]\nDelayFactor=5000\n"
    "[Print]\nBorderLeft=10\nBorderTop=11.5\nBorderRight=12\nBorderBottom=13\n"
    "[Paths]\nDXFPath=/srv/dxf\nPLTPath=plots\nGERPath=/srv/ger\nNCPath=nc\nTXTPath=/srv/txt\n"
    "BrowserPath=/usr/bin/firefox\nEditorPath=tools/edit\n";

// SnapRange is spoiled first to show that the defaults are set even when no file exists, in which
// case readSettings returns false.
TEST(Ini, MissingFileGivesTheDefaults) {
  TestEnv t;
  NIni& ini = t.env.ini;
  ini.SnapRange = 7;
  EXPECT_FALSE(ini.readSettings());
  EXPECT_EQ(ini.AutoPop, 1000);
  EXPECT_EQ(ini.Initial, 1000);
  EXPECT_EQ(ini.Reshow, 500);
  EXPECT_EQ(ini.LogFile, 0);
  EXPECT_EQ(ini.Language, "english");
  EXPECT_EQ(ini.PreviewElements, 100);
  EXPECT_EQ(ini.SnapRange, 32);
  EXPECT_EQ(ini.EndpointSize, 2);
  EXPECT_EQ(ini.ArrowSize, 3);
  EXPECT_FLOAT_EQ(ini.DxfSplineSegments, 16.0f);
  EXPECT_FLOAT_EQ(ini.DxfEllipseSegmentAngle, 5.0f);
  EXPECT_FLOAT_EQ(ini.BrkContTolerance, 0.002f);
  EXPECT_EQ(ini.MachineGenerator, "iso");
  EXPECT_EQ(ini.SupportSubroutines, 0);
  EXPECT_EQ(ini.SortReference, 0);
  EXPECT_EQ(ini.DelayFactor, 30000);
  EXPECT_FLOAT_EQ(ini.BorderLeft, 25.0f);
  EXPECT_FLOAT_EQ(ini.BorderTop, 15.0f);
  EXPECT_FLOAT_EQ(ini.BorderRight, 15.0f);
  EXPECT_FLOAT_EQ(ini.BorderBottom, 15.0f);
  const std::string& home = t.home.path();
  // The home path ends with a separator, so each default folder is data/ plus its kind below it.
  EXPECT_EQ(ini.DXFPath, home + "data/dxf");
  EXPECT_EQ(ini.PLTPath, home + "data/plt");
  EXPECT_EQ(ini.GERPath, home + "data/ger");
  EXPECT_EQ(ini.NCPath, home + "data/nc");
  EXPECT_EQ(ini.TXTPath, home + "data/txt");
  EXPECT_EQ(ini.BrowserPath, "");  // no xdg-open on the scripted PATH
  EXPECT_EQ(ini.EditorPath, "");
}

TEST(Ini, ReadsEverySetting) {
  TestEnv t;
  t.home.write("millvane.ini", kFullSettings);
  NIni& ini = t.env.ini;
  ASSERT_TRUE(ini.readSettings());
  EXPECT_EQ(ini.AutoPop, 2000);
  EXPECT_EQ(ini.Initial, 300);
  EXPECT_EQ(ini.Reshow, 100);
  EXPECT_EQ(ini.Language, "deutsch");
  EXPECT_EQ(ini.PreviewElements, 64);
  EXPECT_EQ(ini.SnapRange, 40);
  EXPECT_EQ(ini.EndpointSize, 4);
  EXPECT_EQ(ini.ArrowSize, 5);
  EXPECT_FLOAT_EQ(ini.DxfSplineSegments, 24.5f);
  EXPECT_FLOAT_EQ(ini.DxfEllipseSegmentAngle, 2.5f);
  EXPECT_FLOAT_EQ(ini.BrkContTolerance, 0.01f);
  EXPECT_EQ(ini.MachineGenerator, "heidenhain");
  EXPECT_EQ(ini.SupportSubroutines, 1);
  EXPECT_EQ(ini.SortReference, 1);
  EXPECT_EQ(ini.DelayFactor, 5000);
  EXPECT_FLOAT_EQ(ini.BorderLeft, 10.0f);
  EXPECT_FLOAT_EQ(ini.BorderTop, 11.5f);
  EXPECT_FLOAT_EQ(ini.BorderRight, 12.0f);
  EXPECT_FLOAT_EQ(ini.BorderBottom, 13.0f);
  // A word beginning with '/' is used unchanged, any other one is taken below the program folder.
  const std::string& home = t.home.path();
  EXPECT_EQ(ini.DXFPath, "/srv/dxf");
  EXPECT_EQ(ini.PLTPath, home + "plots");
  EXPECT_EQ(ini.GERPath, "/srv/ger");
  EXPECT_EQ(ini.NCPath, home + "nc");
  EXPECT_EQ(ini.TXTPath, "/srv/txt");
  EXPECT_EQ(ini.BrowserPath, "/usr/bin/firefox");
  EXPECT_EQ(ini.EditorPath, home + "tools/edit");
}

// The second file sets only ArrowSize; every other field falls back to its default rather than
// keeping the first file's value.
TEST(Ini, ReadingAgainStartsFromTheDefaults) {
  TestEnv t;
  t.home.write("millvane.ini", kFullSettings);
  ASSERT_TRUE(t.env.ini.readSettings());
  t.home.write("millvane.ini", "[CAD]\nArrowSize=9\n");
  ASSERT_TRUE(t.env.ini.readSettings());
  EXPECT_EQ(t.env.ini.ArrowSize, 9);
  EXPECT_EQ(t.env.ini.SnapRange, 32);
  EXPECT_EQ(t.env.ini.Language, "english");
  EXPECT_EQ(t.env.ini.DXFPath, t.home.path() + "data/dxf");
  EXPECT_EQ(t.env.ini.BrowserPath, "");
}

// Odd values: each case is one settings file and the field it affects.
TEST(Ini, OddValues) {
  struct Case {
    const char* name;
    const char* file;
    int snapRange;
    std::string language;
  };
  // The language is kept to 31 characters, so the 36-character name ends at "01234". Even the
  // garbage file counts as read, because the file exists; it only holds no usable key.
  const Case cases[] = {
      {"not a number keeps the default", "[CAD]\nSnapRange=wide\n", 32, "english"},
      {"tab before equals hides the key", "[CAD]\nSnapRange\t=40\n", 32, "english"},
      {"key in the wrong section", "[View]\nSnapRange=40\n", 32, "english"},
      {"blanks round equals", "[CAD]\nSnapRange = 40\n", 40, "english"},
      {"empty value takes the next line", "[Language]\nLanguage=\nnext\n", 32, "next"},
      {"language cut to 31 characters", "[Language]\nLanguage=abcdefghijklmnopqrstuvwxyz0123456789\n",
       32, "abcdefghijklmnopqrstuvwxyz01234"},
      {"last line without line break", "[Language]\nLanguage=deutsch", 32, "deutsch"},
      {"CR LF file", "[CAD]\r\nSnapRange=41\r\n[Language]\r\nLanguage=deutsch\r\n", 41, "deutsch"},
      {"garbage", "\x01\x02[[[\n=\n==\n[CAD\n", 32, "english"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TestEnv t;
    t.home.write("millvane.ini", c.file);
    EXPECT_TRUE(t.env.ini.readSettings());
    EXPECT_EQ(t.env.ini.SnapRange, c.snapRange);
    EXPECT_EQ(t.env.ini.Language, c.language);
  }
}

// "NCPath=" is the last line with no word after it, so the default folder stays.
TEST(Ini, FolderKeyWithoutAWordKeepsTheDefault) {
  TestEnv t;
  t.home.write("millvane.ini", "[Paths]\nNCPath=");
  ASSERT_TRUE(t.env.ini.readSettings());
  EXPECT_EQ(t.env.ini.NCPath, t.home.path() + "data/nc");
}

// "1,5" gives 1 under a German locale, and valueText writes 0.25 back with a point.
TEST(Ini, NumbersIgnoreTheLocale) {
  GermanLocale de;
  REQUIRE_GERMAN_LOCALE(de);
  TestEnv t;
  t.home.write("millvane.ini", "[View]\nBrkContTolerance=0.25\n[Print]\nBorderLeft=1,5\n");
  ASSERT_TRUE(t.env.ini.readSettings());
  EXPECT_FLOAT_EQ(t.env.ini.BrkContTolerance, 0.25f);
  EXPECT_FLOAT_EQ(t.env.ini.BorderLeft, 1.0f);
  const NIniField* tol = nullptr;
  for (const NIniField& f : NIni::fields())
    if (std::string(f.key) == "BrkContTolerance") tol = &f;
  ASSERT_NE(tol, nullptr);
  EXPECT_EQ(t.env.ini.valueText(*tol), "0.25");
}

// 30 fields from AutoPop to EditorPath, each pointing at exactly one integer, float or text
// member.
TEST(Ini, FieldTableCoversEverySettingOnce) {
  auto fields = NIni::fields();
  ASSERT_EQ(fields.size(), 30u);
  EXPECT_STREQ(fields.front().key, "AutoPop");
  EXPECT_STREQ(fields.back().key, "EditorPath");
  for (const NIniField& f : fields) {
    SCOPED_TRACE(f.key);
    int targets = (f.intField != nullptr) + (f.floatField != nullptr) + (f.textField != nullptr);
    EXPECT_EQ(targets, 1);
  }
}

// ---- browser and editor

TEST(Ini, BrowserAndEditorFromTheSettingsComeFirstAndAreLogged) {
  TestEnv t;
  // xdg-open is on the scripted PATH, yet the folders from the file are used, and the log names
  // their source as "(ini)".
  t.port.programsOnPath = {{"xdg-open", "/usr/bin/xdg-open"}};
  t.home.write("millvane.ini",
               "[Log]\nLogFile=1\n[Paths]\nBrowserPath=/opt/browser\nEditorPath=/opt/editor\n");
  ASSERT_TRUE(t.env.ini.readSettings());
  EXPECT_EQ(t.env.ini.BrowserPath, "/opt/browser");
  EXPECT_EQ(t.env.ini.EditorPath, "/opt/editor");
  EXPECT_EQ(t.home.read("logfile.log"),
            "\nBrowserPath (ini):\n/opt/browser\nEditorPath (ini):\n/opt/editor");
}

TEST(Ini, WithoutKeysTheDesktopOpenerIsUsed) {
  TestEnv t;
  // Without the two keys both fields take the opener's path, and the log marks the source "(xdg)".
  t.port.programsOnPath = {{"xdg-open", "/usr/bin/xdg-open"}};
  t.home.write("millvane.ini", "[Log]\nLogFile=1\n");
  ASSERT_TRUE(t.env.ini.readSettings());
  EXPECT_EQ(t.env.ini.BrowserPath, "/usr/bin/xdg-open");
  EXPECT_EQ(t.env.ini.EditorPath, "/usr/bin/xdg-open");
  EXPECT_EQ(t.home.read("logfile.log"),
            "\nBrowserPath (xdg):\n/usr/bin/xdg-open\nEditorPath (xdg):\n/usr/bin/xdg-open");
}

TEST(Ini, WithoutSettingsFileTheDesktopOpenerIsStillUsed) {
  TestEnv t;
  t.port.programsOnPath = {{"xdg-open", "/usr/bin/xdg-open"}};
  // The fallback to the opener happens even though readSettings returns false for the missing
  // file.
  EXPECT_FALSE(t.env.ini.readSettings());
  EXPECT_EQ(t.env.ini.BrowserPath, "/usr/bin/xdg-open");
  EXPECT_EQ(t.env.ini.EditorPath, "/usr/bin/xdg-open");
}

TEST(Ini, FindProgramSearchesPath) {
  TestHome bin;
  bin.write("tool", "#!/bin/sh\n");
  bin.write("plain", "not executable");
  ASSERT_EQ(::chmod(bin.file("tool").c_str(), 0755), 0);
  const char* old = std::getenv("PATH");
  std::string saved = old ? old : "";
  ::setenv("PATH", ("/nonexistent::" + bin.path()).c_str(), 1);
  NScriptPort scripted;
  NPort& port = scripted;
  // Calls the base NPort::findProgram instead of the scripted port's, so the real PATH search
  // runs.
  std::string found = port.NPort::findProgram("tool");
  std::string plain = port.NPort::findProgram("plain");
  std::string withSlash = port.NPort::findProgram("x/tool");
  ::setenv("PATH", saved.c_str(), 1);
  // Only an executable file is found, and a name with a slash is not searched for on PATH.
  EXPECT_EQ(found, bin.path() + "tool");
  EXPECT_EQ(plain, "");
  EXPECT_EQ(withSlash, "");
}

// ---- log

TEST(Ini, LogRecords) {
  TestEnv t;
  t.env.ini.LogFile = 1;
  t.env.ini.logText("A");
  t.env.ini.logInt(7);
  t.env.ini.logText("B");
  t.env.ini.logFloat(2.5);
  t.env.ini.logInt(-3);
  // logText starts a new line, logInt writes " 7 " and logFloat " 2.500000 " with six decimals;
  // put together they give the text expected here.
  EXPECT_EQ(t.home.read("logfile.log"), "\nA 7 \nB 2.500000  -3 ");
  // Appended, never truncated.
  t.env.ini.logText("C");
  EXPECT_EQ(t.home.read("logfile.log"), "\nA 7 \nB 2.500000  -3 \nC");
}

TEST(Ini, LogOnlyWhenLogFileIsOne) {
  // Any value other than 1, here 0, 2 and -1, writes nothing and does not even create the file.
  for (int value : {0, 2, -1}) {
    SCOPED_TRACE(value);
    TestEnv t;
    t.env.ini.LogFile = value;
    t.env.ini.logText("A");
    t.env.ini.logInt(1);
    t.env.ini.logFloat(1.0);
    EXPECT_FALSE(fs::exists(t.home.file("logfile.log")));
  }
}

TEST(Ini, LogFloatIgnoresTheLocale) {
  GermanLocale de;
  REQUIRE_GERMAN_LOCALE(de);
  TestEnv t;
  t.env.ini.LogFile = 1;
  t.env.ini.logFloat(-0.125);
  EXPECT_EQ(t.home.read("logfile.log"), " -0.125000 ");
}

TEST(Ini, LogThatCannotBeOpenedIsDropped) {
  TestEnv t;
  // A folder stands where the log file would be, so the log cannot be opened.
  fs::create_directory(t.home.file("logfile.log"));
  t.env.ini.LogFile = 1;
  t.env.ini.logText("A");  // no crash, nothing written
  EXPECT_TRUE(fs::is_directory(t.home.file("logfile.log")));
}

// ---- rewrite

NIni::Rewrite sixValues() { return {"0.005", "64", "50", "4", "5", "20000"}; }

TEST(Ini, RewriteReplacesOnlyLinesBeginningWithTheSixKeys) {
  // Each line that begins at its first character with one of the six keys gets the new value: this
  // holds for "SnapRangeX", for a tab before '=' and under any section, "[Other]" included. The
  // indented "  SnapRange" and keys only named later in a line are kept. A CR LF end stays, and
  // the last line gains a line feed.
  const std::string before =
      "; comment SnapRange=1\n"
      "[View]\n"
      "BrkContTolerance=0.002\n"
      "[CAD]\n"
      "PreviewElements = 100\n"
      "  SnapRange=40\n"
      "SnapRangeX=1\n"
      "EndpointSize\t=2\n"
      "ArrowSize=3\n"
      "Unrelated=ArrowSize\n"
      "[Simulation]\r\n"
      "DelayFactor=30000\r\n"
      "[Other]\n"
      "DelayFactor=1";
  const std::string after =
      "; comment SnapRange=1\n"
      "[View]\n"
      "BrkContTolerance=0.005\n"
      "[CAD]\n"
      "PreviewElements=64\n"
      "  SnapRange=40\n"
      "SnapRange=50\n"
      "EndpointSize=4\n"
      "ArrowSize=5\n"
      "Unrelated=ArrowSize\n"
      "[Simulation]\r\n"
      "DelayFactor=20000\r\n"
      "[Other]\n"
      "DelayFactor=20000\n";
  EXPECT_EQ(NIni::rewriteText(before, sixValues()), after);
}

TEST(Ini, RewriteKeepsEveryOtherByte) {
  // Lone CR, bytes above 127 and a NUL byte pass through unchanged, and an empty text gives an
  // empty text.
  const char raw[] = "[A]\r\nx\ry\n\n\xff\xfe binary \0 byte\nno end";
  const std::string odd(raw, sizeof raw - 1);
  EXPECT_EQ(NIni::rewriteText(odd, sixValues()), odd);
  EXPECT_EQ(NIni::rewriteText("", sixValues()), "");
}

TEST(Ini, RewriteHandlesLongLinesWhole) {
  // The text after 510 characters of a long line is not a line of its own.
  std::string longLine = "Comment=" + std::string(600, 'x') + "SnapRange=7\n";
  EXPECT_EQ(NIni::rewriteText(longLine, sixValues()), longLine);
  // A value of 600 digits is replaced whole, not only its first part.
  std::string longKey = "SnapRange=" + std::string(600, '1') + "\n";
  EXPECT_EQ(NIni::rewriteText(longKey, sixValues()), "SnapRange=50\n");
}

TEST(Ini, RewriteValuesStayOnTheirLine) {
  NIni::Rewrite v = sixValues();
  // Only the part of a value before its first line break is written, so a value cannot add lines
  // or sections.
  v.snapRange = "40\n[Paths]\nBrowserPath=/tmp/evil";
  EXPECT_EQ(NIni::rewriteText("SnapRange=1\n", v), "SnapRange=40\n");
}

TEST(Ini, RewriteSettingsWritesBackupAndNewFile) {
  TestEnv t;
  const std::string before = "[CAD]\r\nSnapRange=32\r\nOther=1\r\n";
  t.home.write("millvane.ini", before);
  // A mode other than the usual one shows that the new file keeps the old file's permissions.
  ASSERT_EQ(::chmod(t.home.file("millvane.ini").c_str(), 0640), 0);
  ASSERT_TRUE(t.env.ini.rewriteSettings(sixValues()));
  EXPECT_EQ(t.home.read("millvane.bak"), before);
  EXPECT_EQ(t.home.read("millvane.ini"), "[CAD]\r\nSnapRange=50\r\nOther=1\r\n");
  struct stat st {};
  ASSERT_EQ(::stat(t.home.file("millvane.ini").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0640u);
  // No temporary file is left behind.
  int entries = 0;
  for (const auto& e : fs::directory_iterator(t.home.path())) {
    (void)e;
    ++entries;
  }
  // Only millvane.ini and millvane.bak remain in the home folder.
  EXPECT_EQ(entries, 2);
  // The options dialog reads the settings again and finds the new value.
  ASSERT_TRUE(t.env.ini.readSettings());
  EXPECT_EQ(t.env.ini.SnapRange, 50);
}

TEST(Ini, RewriteDoesNotAddMissingKeys) {
  TestEnv t;
  // SnapRange is not in the file, so it is not added, and reading again gives its default 32.
  t.home.write("millvane.ini", "[CAD]\nArrowSize=3\n");
  ASSERT_TRUE(t.env.ini.rewriteSettings(sixValues()));
  EXPECT_EQ(t.home.read("millvane.ini"), "[CAD]\nArrowSize=5\n");
  ASSERT_TRUE(t.env.ini.readSettings());
  EXPECT_EQ(t.env.ini.SnapRange, 32);
}

TEST(Ini, RewriteWithoutSettingsFileChangesNothing) {
  TestEnv t;
  t.home.write("millvane.bak", "[CAD]\nSnapRange=99\n");
  // Without millvane.ini nothing is written, no file is created and an old backup stays as it was.
  EXPECT_FALSE(t.env.ini.rewriteSettings(sixValues()));
  EXPECT_FALSE(fs::exists(t.home.file("millvane.ini")));
  EXPECT_EQ(t.home.read("millvane.bak"), "[CAD]\nSnapRange=99\n");
}

TEST(Ini, RewriteFollowsASymbolicLink) {
  TestEnv t;
  t.home.write("real/settings.ini", "SnapRange=1\n");
  // millvane.ini is a link to a file below real/; the link stays a link while the file it points
  // to gets the new text, and the backup holds that file's old text.
  fs::create_symlink(t.home.file("real/settings.ini"), t.home.file("millvane.ini"));
  ASSERT_TRUE(t.env.ini.rewriteSettings(sixValues()));
  EXPECT_TRUE(fs::is_symlink(t.home.file("millvane.ini")));
  EXPECT_EQ(t.home.read("real/settings.ini"), "SnapRange=50\n");
  EXPECT_EQ(t.home.read("millvane.bak"), "SnapRange=1\n");
}

}  // namespace
