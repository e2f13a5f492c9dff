/*
 * Checks the message catalog that the environment keeps in env.msg. parse turns catalog text into
 * numbered texts, and text and str read them back. load picks the catalog named by the Language
 * setting. box, hint, showHelp and openInEditor pass their results to the test port. Each test
 * builds a TestEnv whose port records boxes, hints and started programs, so the expectations read
 * those records. The help tests also cover the topic-to-page table, file URL escaping, and real
 * program starts through NPort::startProgram without a shell.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "settings/nenv.h"
#include "testhome.h"

namespace {

namespace fs = std::filesystem;

// Turns a null text into the string "<null>", because building a std::string from a null pointer
// is undefined, and so that undefined messages compare like any other text in the tables.
std::string textOf(const NMessage& m, int n) {
  const char* t = m.text(n);
  return t ? std::string(t) : std::string("<null>");
}

// One catalog text and the messages it defines (or leaves undefined: "<null>").
struct CatalogCase {
  const char* name;
  const char* catalog;
  // Pairs of message number and expected text, each checked through textOf after the catalog is
  // parsed.
  std::vector<std::pair<int, std::string>> expect;
};

// Traced examples: in "12 Open_file~now" the underscore becomes a blank and the tilde a line
// break. After "400 end" the rest is never read, so 2 stays undefined. A 20-digit number ends the
// catalog in the same way instead of wrapping. "-3 minus" is skipped together with its word.
// "7abc" counts as 7. A trailing "11" with no text leaves 11 undefined.
TEST(Message, CatalogSyntax) {
  const CatalogCase cases[] = {
      {"blank and line break", "12 Open_file~now\n", {{12, "Open file\nnow"}}},
      {"comment line", "// a comment\n3 three\n", {{0, "<null>"}, {3, "three"}}},
      {"comment to the end of its line only", "//\n4 four // x y\n", {{4, "four"}, {0, "<null>"}}},
      {"comment without blank is a word", "//a comment\n5 five\n", {{0, "comment"}, {5, "five"}}},
      {"399 is the last message", "399 last\n", {{399, "last"}}},
      {"400 ends the catalog", "1 one 400 end 2 two\n", {{1, "one"}, {2, "<null>"}}},
      {"a larger number ends it too", "1 one 99999999999999999999 x 2 two\n",
       {{1, "one"}, {2, "<null>"}}},
      {"later entry wins", "5 first\n5 second\n", {{5, "second"}}},
      {"negative numbers are skipped with their text", "-3 minus 6 six\n",
       {{6, "six"}, {0, "<null>"}}},
      {"leading digits count", "7abc seven\n", {{7, "seven"}}},
      {"words across lines and tabs", "8\n\n\t eight\r\n9\ttab\r", {{8, "eight"}, {9, "tab"}}},
      {"number without text", "10 ten 11", {{10, "ten"}, {11, "<null>"}}},
      {"UTF-8 text and mark", "\xEF\xBB\xBF" "13 Größe_ändern\n", {{13, "Größe ändern"}}},
      {"CR line ends end a comment", "// note\r14 fourteen\r", {{14, "fourteen"}}},
      {"empty catalog", "", {{0, "<null>"}}},
  };
  // A fresh TestEnv for each case, so no message from an earlier catalog survives into the next.
  for (const CatalogCase& c : cases) {
    SCOPED_TRACE(c.name);
    TestEnv t;
    t.env.msg.parse(c.catalog);
    for (const auto& [n, text] : c.expect) {
      SCOPED_TRACE(n);
      EXPECT_EQ(textOf(t.env.msg, n), text);
    }
  }
}

// The 1500-byte word is cut at 1020 bytes and its remaining bytes are dropped, not read as new
// words, so "21 next" still defines 21. Likewise, "15" followed by 20 x's keeps its leading digits
// as number 15 and takes "fifteen" as its text.
TEST(Message, LongWordsAreCutNotSplit) {
  TestEnv t;
  std::string longText(1500, 'a');
  std::string longNumber = "15" + std::string(20, 'x');
  t.env.msg.parse("20 " + longText + " 21 next " + longNumber + " fifteen\n");
  EXPECT_EQ(t.env.msg.str(20), std::string(1020, 'a'));
  EXPECT_EQ(t.env.msg.str(21), "next");
  EXPECT_EQ(t.env.msg.str(15), "fifteen");
}

TEST(Message, CutKeepsWholeUtf8Characters) {
  TestEnv t;
  // 1019 + 2 = 1021 bytes is over the 1020-byte limit, and the whole character goes rather than
  // half of it.
  std::string text = std::string(1019, 'a') + "ä";  // the two bytes of ä straddle the limit
  t.env.msg.parse("1 " + text);
  EXPECT_EQ(t.env.msg.str(1), std::string(1019, 'a'));
}

// Numbers run from 0 to 399. text gives null outside that range and for undefined numbers inside
// it, while str gives an empty string for an undefined number such as 398.
TEST(Message, TextOutsideTheRangeIsNull) {
  TestEnv t;
  t.env.msg.parse("0 zero 399 last");
  EXPECT_EQ(t.env.msg.text(-1), nullptr);
  EXPECT_EQ(t.env.msg.text(400), nullptr);
  EXPECT_STREQ(t.env.msg.text(0), "zero");
  EXPECT_EQ(t.env.msg.str(398), "");
}

// Settings are read from millvane.ini in the test home, and the catalog file name is the Language
// value plus ".mes". A successful load shows no box.
TEST(Message, LoadReadsTheLanguageOfTheSettings) {
  TestEnv t;
  t.home.write("millvane.ini", "[Language]\nLanguage=klingon\n");
  t.home.write("klingon.mes", "1 Qapla'\n");
  ASSERT_TRUE(t.env.ini.readSettings());
  EXPECT_TRUE(t.env.msg.load());
  EXPECT_EQ(t.env.msg.str(1), "Qapla'");
  EXPECT_TRUE(t.port.boxes.empty());
}

// Language is set directly, so no settings file is read. With no catalog, the box text is the
// fixed English literal with the file name filled in, and the earlier catalog state leaves message
// 2 undefined.
TEST(Message, MissingCatalogShowsTheLiteralBox) {
  TestEnv t;
  t.env.ini.Language = "deutsch";
  EXPECT_FALSE(t.env.msg.load());
  ASSERT_EQ(t.port.boxes.size(), 1u);
  EXPECT_EQ(t.port.boxes[0].text,
            "Can't open file 'deutsch.mes'\nPlease check the Entry 'Language'\n"
            "in the file 'millvane.ini'!");
  EXPECT_EQ(t.port.boxes[0].caption, "");
  EXPECT_EQ(t.port.boxes[0].type, NBox::Ok);
  EXPECT_EQ(t.env.msg.text(2), nullptr);
}

// A folder where english.mes is expected fails like an absent file and gives the same single box.
TEST(Message, CatalogThatIsAFolderCountsAsMissing) {
  TestEnv t;
  fs::create_directory(t.home.file("english.mes"));
  EXPECT_FALSE(t.env.msg.load());
  EXPECT_EQ(t.port.boxes.size(), 1u);
}

// box takes the text number, the caption number and the box type. Caption 0 is undefined here and
// gives an empty caption. Out-of-range numbers return 3 and show nothing.
TEST(Message, Boxes) {
  TestEnv t;
  t.env.msg.parse("5 five 276 Question");
  // Answers are handed out in the order the boxes are shown.
  t.port.boxAnswers = {NBox::AnsNo, NBox::AnsOk};
  EXPECT_EQ(t.env.msg.box(5, 276, NBox::YesNo), NBox::AnsNo);
  EXPECT_EQ(t.env.msg.box(5, 0, NBox::Ok), NBox::AnsOk);
  ASSERT_EQ(t.port.boxes.size(), 2u);
  EXPECT_EQ(t.port.boxes[0].text, "five");
  EXPECT_EQ(t.port.boxes[0].caption, "Question");
  EXPECT_EQ(t.port.boxes[0].type, NBox::YesNo);
  EXPECT_EQ(t.port.boxes[1].caption, "");
  // Out of range: 3 and no box.
  EXPECT_EQ(t.env.msg.box(400, 0, NBox::Ok), 3);
  EXPECT_EQ(t.env.msg.box(5, 400, NBox::Ok), 3);
  EXPECT_EQ(t.env.msg.boxText("literal", 400, NBox::Ok), 3);
  EXPECT_EQ(t.port.boxes.size(), 2u);
  // An undefined message shows an empty text.
  t.env.msg.box(7, 0, NBox::Ok);
  t.env.msg.boxText("literal", 276, NBox::OkCancel);
  ASSERT_EQ(t.port.boxes.size(), 4u);
  EXPECT_EQ(t.port.boxes[2].text, "");
  EXPECT_EQ(t.port.boxes[3].text, "literal");
  EXPECT_EQ(t.port.boxes[3].caption, "Question");
}

// An undefined message shows as an empty hint, and hintText passes its text through unchanged.
TEST(Message, Hints) {
  TestEnv t;
  t.env.msg.parse("9 Pan");
  t.env.msg.hint(9);
  t.env.msg.hint(10);
  t.env.msg.hintText("free text");
  EXPECT_EQ(t.port.hints, (std::vector<std::string>{"Pan", "", "free text"}));
}

// ---- help

struct HelpCase {
  const char* topic;
  const char* page;  // below <program folder>help/
};

// Topics are matched exactly. "Contents" with a capital letter and the empty topic both fall back
// to the bare help folder, and different topics may share one page and anchor.
const HelpCase kHelp[] = {
    {"contents", "index.html"},
    {"cam", "m11.html"},
    {"dlg_cam_auto", "m11.html#automatic"},
    {"dlg_cam_manual", "m11.html#manual"},
    {"dlg_font", "m07.html#texts"},
    {"dlg_layer", "m08.html#layers"},
    {"edit_move", "m08.html#move"},
    {"edit_rotate", "m08.html#rotate"},
    {"edit_scale", "m08.html#scale"},
    {"edit_mirror", "m08.html#mirror"},
    {"edit_move_rotate", "m08.html#move_rotate"},
    {"edit_rotate_rotate", "m08.html#rotate_rotate"},
    {"snap_distance", "m10.html#snap"},
    {"cam_edit_move", "m13.html#camtools"},
    {"cam_edit_scale", "m13.html#camtools"},
    {"dlg_options", "index.html#options"},
    {"Contents", ""},
    {"", ""},
};

TEST(Help, TopicTable) {
  TestEnv t;
  for (const HelpCase& c : kHelp) {
    SCOPED_TRACE(c.topic);
    // helpTarget is the program folder, which TestEnv sets to the test home, followed by "help/"
    // and the page.
    EXPECT_EQ(t.env.msg.helpTarget(c.topic), t.home.path() + "help/" + c.page);
  }
}

TEST(Help, EveryPageAndAnchorIsShipped) {
  // Every page the program's own table names, so a topic added there without its page fails.
  const std::string help = std::string(MILLVANE_SOURCE_DIR) + "/data/help/";
  for (const std::string& page : NMessage::helpPages()) {
    SCOPED_TRACE(page);
    // The part before '#' is the file read from data/help, and the part after it must appear in
    // that file as an id attribute.
    std::size_t hash = page.find('#');
    std::string html = readFile(help + page.substr(0, hash));
    // An empty read means the page is missing or empty, and the anchor check below would be
    // meaningless.
    ASSERT_FALSE(html.empty());
    if (hash != std::string::npos) {
      EXPECT_NE(html.find("id=\"" + page.substr(hash + 1) + "\""), std::string::npos);
    }
  }
}

// The blank and the '#' in the folder are percent-encoded as %20 and %23, while the anchor's own
// '#' stays raw. An unknown topic opens the help folder itself.
TEST(Help, ShowHelpStartsTheBrowserWithAFileUrl) {
  TestEnv t;
  t.env.setProgramFolder("/opt/mill vane#1/");
  t.env.ini.BrowserPath = "/usr/bin/firefox";
  t.env.msg.showHelp("edit_move");
  t.env.msg.showHelp("contents");
  t.env.msg.showHelp("nothing");
  ASSERT_EQ(t.port.started.size(), 3u);
  EXPECT_EQ(t.port.started[0].first, "/usr/bin/firefox");
  EXPECT_EQ(t.port.started[0].second, "file:///opt/mill%20vane%231/help/m08.html#move");
  EXPECT_EQ(t.port.started[1].second, "file:///opt/mill%20vane%231/help/index.html");
  EXPECT_EQ(t.port.started[2].second, "file:///opt/mill%20vane%231/help/");
}

// Box text is message 395, a blank line, then the plain path. It has no file URL escaping and, for
// help, no anchor.
TEST(Help, WithoutBrowserTheUserIsTold) {
  TestEnv t;
  t.env.setProgramFolder("/opt/mill vane#1/");
  t.env.msg.set(395, "No program could open:");
  t.env.ini.BrowserPath.clear();
  t.env.msg.showHelp("edit_move");  // the port is asked and refuses
  ASSERT_EQ(t.port.boxes.size(), 1u);
  EXPECT_EQ(t.port.boxes[0].text, "No program could open:\n\n/opt/mill vane#1/help/m08.html");
  t.env.ini.EditorPath.clear();
  t.env.msg.openInEditor("/data/part.nc");
  ASSERT_EQ(t.port.boxes.size(), 2u);
  EXPECT_EQ(t.port.boxes[1].text, "No program could open:\n\n/data/part.nc");
}

TEST(Help, EndedProgramsAreReapedAndFailuresKnown) {
  NScriptPort scripted;
  NPort& port = scripted;
  // Calls the base NPort::startProgram so that real processes start.
  ASSERT_TRUE(port.NPort::startProgram("/bin/false", "file:///x/help/index.html"));
  ASSERT_TRUE(port.NPort::startProgram("/bin/true", "/x/ok.nc"));
  std::vector<NPort::EndedProgram> failed;
  // Polls for up to 500 × 10 ms = 5 s until both programs have ended.
  for (int i = 0; i < 500 && port.runningPrograms() > 0; ++i) {
    ::usleep(10000);
    for (auto& f : port.reapPrograms()) failed.push_back(f);
  }
  EXPECT_EQ(port.runningPrograms(), 0u);  // no zombie left
  // Only the program that exited with failure is reported, with the argument it was given;
  // /bin/true is reaped silently.
  ASSERT_EQ(failed.size(), 1u);
  EXPECT_EQ(failed[0].program, "/bin/false");
  EXPECT_EQ(failed[0].argument, "file:///x/help/index.html");
}

TEST(Help, EditorGetsTheFileAsOneArgument) {
  TestEnv t;
  t.env.ini.EditorPath = "/usr/bin/mousepad";
  t.env.msg.openInEditor("/data/part one.nc");
  t.env.msg.openInEditor("");
  t.env.msg.openInEditor("-rf.nc");
  ASSERT_EQ(t.port.started.size(), 3u);
  EXPECT_EQ(t.port.started[0], (std::pair<std::string, std::string>{"/usr/bin/mousepad",
                                                                     "/data/part one.nc"}));
  EXPECT_EQ(t.port.started[1].second, "");
  // A file name starting with '-' gets "./" in front so the editor reads it as a path, not as an
  // option. A name with a blank stays one argument, and an empty name stays empty.
  EXPECT_EQ(t.port.started[2].second, "./-rf.nc");
}

TEST(Help, StartProgramRunsWithoutShell) {
  // A real start: the argument reaches the program as one word, nothing is expanded.
  TestHome home;
  // The script writes its first argument into "got" beside itself, so the test can compare exactly
  // what arrived.
  home.write("record.sh", "#!/bin/sh\nprintf '%s' \"$1\" > \"$(dirname \"$0\")/got\"\n");
  ASSERT_EQ(::chmod(home.file("record.sh").c_str(), 0755), 0);
  NScriptPort scripted;
  NPort& port = scripted;
  const std::string arg = "a b; $(touch x) `y` *";
  ASSERT_TRUE(port.NPort::startProgram(home.file("record.sh"), arg));
  std::string got;
  // The program runs asynchronously, so the test polls up to 5 s for the file to hold the whole
  // argument.
  for (int i = 0; i < 500 && got != arg; ++i) {
    ::usleep(10000);
    got = home.read("got");
  }
  EXPECT_EQ(got, arg);
  // No x file means the $(touch x) was never run by a shell.
  EXPECT_FALSE(fs::exists(home.file("x")));
  // An empty program path and a path with no file both fail at once.
  EXPECT_FALSE(port.NPort::startProgram("", "x"));
  EXPECT_FALSE(port.NPort::startProgram(home.file("missing"), "x"));
}

}  // namespace
