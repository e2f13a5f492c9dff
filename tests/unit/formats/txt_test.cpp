/*
 * Tests NTxt. Reading turns a file's bytes (UTF-8 or Latin-1, with any line ends) into Latin-1
 * with CRLF, shows them in the port's text dialog, and makes the dialog's result one TEXT element
 * on layer "default". Settings chosen in the dialog carry over to the next read, and cancelling
 * gives false and an empty store. Writing puts the visible texts into a UTF-8 file with LF and
 * replaces the target only once the whole write has succeeded. TxtWorld and TxtSave bundle the
 * port, home folder, store and reader for each test.
 */
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "describe_store.h"
#include "formats/ntxt.h"
#include "store/ngraphic.h"
#include "testhome.h"

namespace {

namespace fs = std::filesystem;

// A scripted port that also records what the text dialog was shown.
class DialogPort : public NScriptPort {
 public:
  // The settings are copied before the scripted port answers, so shown keeps what the file offered
  // even when textDialogReplace substitutes another result.
  bool textDialog(int titleMessage, NTextSettings& s) override {
    shown.push_back(s);
    return NScriptPort::textDialog(titleMessage, s);
  }
  std::vector<NTextSettings> shown;
};

// Members are built in declaration order: env needs port and home, and the store and reader need
// env.
struct TxtWorld {
  DialogPort port;
  TestHome home;
  NEnv env{port, home.path()};
  NGraphic g{env};
  NTxt txt{env};
  bool read(std::string_view bytes) { return txt.ReadBytes(bytes, g); }
};

TEST(TxtRead, OkWithTheInitialSettingsMakesOneText) {
  TxtWorld w;
  // The dialog title is message 174. len 17 is the 16 characters plus the terminating NUL. The
  // initial settings are height 10, character spacing 2, blank width 6 and line spacing 14.
  ASSERT_TRUE(w.txt.ReadFile(MILLVANE_TEST_DATA "/formats/notes_utf8.txt", w.g));
  ASSERT_EQ(w.port.textDialogTitles, (std::vector<int>{174}));
  ASSERT_EQ(w.g.elCount, 1);
  EXPECT_EQ(w.g.elCapacity, 257);
  const NElement& e = w.g.el(0);
  EXPECT_EQ(e.typeCode(), static_cast<int>(TEXT));
  EXPECT_EQ(std::string(e.textPtr()), "Gr\xFC\xDF" "e\r\nZeile 2\r\n");
  EXPECT_EQ(e.len, 17);
  EXPECT_EQ(std::string(w.g.layerName(e.Layernumber)), "default");
  EXPECT_EQ(e.flags, VISIBLE | TEXT);  // left aligned, straight
  EXPECT_FLOAT_EQ(e.x1, 0);
  EXPECT_FLOAT_EQ(e.y1, 0);
  EXPECT_FLOAT_EQ(e.y2, 10);   // height
  EXPECT_FLOAT_EQ(e.x2, 2);    // character spacing
  EXPECT_FLOAT_EQ(e.cx, 6);    // blank width
  EXPECT_FLOAT_EQ(e.cy, 14);   // line spacing
  EXPECT_FLOAT_EQ(e.a1, 0);    // angle
  EXPECT_FLOAT_EQ(e.a2, 0);    // font
  EXPECT_FLOAT_EQ(e.cr, 0);    // radius
  ASSERT_EQ(w.port.layers().items().size(), 1u);
  EXPECT_EQ(w.port.layers().items()[0].name, "default");
  EXPECT_EQ(w.port.progressEnds, 1);
  EXPECT_FALSE(w.txt.hasBuffer());  // freed after the read
}

// Valid UTF-8 is turned into Latin-1, and anything else is taken as Latin-1 byte for byte. Lone LF
// and CR become CRLF, and a NUL ends the text. len is always the size plus 1.
TEST(TxtRead, DialogTextFromTheFileBytes) {
  struct {
    const char* name;
    std::string bytes;
    std::string want;
  } cases[] = {
      {"crlf_kept", "AB\r\nCD", "AB\r\nCD"},
      {"lf_becomes_crlf", "AB\nCD\n", "AB\r\nCD\r\n"},
      {"cr_becomes_crlf", "AB\rCD", "AB\r\nCD"},
      {"empty_lines_kept", "A\n\n\r\n\rB", "A\r\n\r\n\r\n\r\nB"},
      {"utf8_to_latin1", "Gr\xC3\xBC\xC3\x9F" "e", "Gr\xFC\xDF" "e"},
      {"utf8_outside_latin1_becomes_question_mark", "\xE2\x82\xAC 5", "? 5"},
      {"utf8_byte_order_mark_dropped", "\xEF\xBB\xBF\xC3\xA4", "\xE4"},
      {"latin1_kept", "Gr\xFC\xDF" "e", "Gr\xFC\xDF" "e"},
      {"broken_utf8_taken_as_latin1", "\xC3\xA4\xFF", "\xC3\xA4\xFF"},
      {"cut_at_nul", std::string("AB\0CD", 5), "AB"},
      {"empty", "", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TxtWorld w;
    ASSERT_TRUE(w.read(c.bytes));
    ASSERT_EQ(w.port.shown.size(), 1u);
    EXPECT_EQ(w.port.shown[0].text, c.want);
    // A text without characters is no element.
    ASSERT_EQ(w.g.elCount, c.want.empty() ? 0 : 1);
    if (c.want.empty()) continue;
    EXPECT_EQ(std::string(w.g.el(0).textPtr()), c.want);
    EXPECT_EQ(w.g.el(0).len, static_cast<int>(c.want.size()) + 1);
  }
}

// One hint per read, however many characters are lost, and a literal '?' is not counted. In the
// direct call, the euro sign and the emoji are the 2 lost characters.
TEST(TxtRead, UnshowableCharactersAreHintedOnce) {
  struct {
    const char* name;
    std::string bytes;
    std::size_t hints;
  } cases[] = {
      {"euro_and_emoji", "\xE2\x82\xAC 5 \xF0\x9F\x98\x80?", 1},
      {"question_marks_only", "what? why?", 0},
      {"latin1_umlauts", "Gr\xC3\xBC\xC3\x9F" "e", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TxtWorld w;
    ASSERT_TRUE(w.read(c.bytes));
    EXPECT_EQ(w.port.hints.size(), c.hints);
    ASSERT_EQ(w.g.elCount, 1);  // the text is kept, '?' in place of what cannot be shown
  }
  int lost = -1;
  // txtDialogText reports the number of replaced characters through its out-parameter.
  EXPECT_EQ(txtDialogText("\xE2\x82\xAC 5 \xF0\x9F\x98\x80?", &lost), "? 5 ??");
  EXPECT_EQ(lost, 2);
}

TEST(TxtRead, NoHeightOrNoCharactersMakeNoElement) {
  struct {
    const char* name;
    float height;
    std::string text;
    int elements;
  } cases[] = {
      {"usable", 5.0f, "A", 1},
      {"empty_height_field", 32000.0f, "A", 0},
      {"zero_height", 0.0f, "A", 0},
      {"negative_height", -3.0f, "A", 0},
      {"no_characters", 5.0f, "", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TxtWorld w;
    // With Replace on, the port answers with textDialogResult instead of the settings it was
    // shown.
    w.port.textDialogReplace = true;
    // 32000 stands for an empty height field in the dialog. Like zero or a negative height, it
    // makes no element.
    w.port.textDialogResult.height = c.height;
    w.port.textDialogResult.text = c.text;
    ASSERT_TRUE(w.read("file text"));
    EXPECT_EQ(w.g.elCount, c.elements);
    EXPECT_TRUE(storeUsable(w.g));
  }
}

TEST(TxtRead, KeptSettingsOutliveTheReader) {
  DialogPort port;
  TestHome home;
  NEnv env{port, home.path()};
  NGraphic g{env};
  NTextSettings kept;
  {
    NTxt first(env);
    // useSettings points the reader at settings outside it, so they outlive this NTxt. After the
    // read they keep height and font but lose the text.
    first.useSettings(&kept);
    port.textDialogReplace = true;
    port.textDialogResult.height = 3;
    port.textDialogResult.font = 1;
    port.textDialogResult.text = "one";
    ASSERT_TRUE(first.ReadBytes("one", g));
  }
  EXPECT_FLOAT_EQ(kept.height, 3);
  EXPECT_TRUE(kept.text.empty());
  port.textDialogReplace = false;
  NTxt second(env);
  second.useSettings(&kept);
  // The second reader starts from the kept settings. Its read replaces the first element, so el(0)
  // carries height 3.
  ASSERT_TRUE(second.ReadBytes("two", g));
  ASSERT_EQ(port.shown.size(), 2u);
  EXPECT_FLOAT_EQ(port.shown[1].height, 3);
  EXPECT_EQ(port.shown[1].font, 1);
  EXPECT_FLOAT_EQ(g.el(0).y2, 3);
}

TEST(TxtRead, DialogChoiceIsKeptForTheNextFile) {
  TxtWorld w;
  NTextSettings chosen;
  chosen.autoSpacing = false;
  chosen.height = 5;
  chosen.charSpacing = 1;
  chosen.blankWidth = 3;
  chosen.lineSpacing = 7;
  chosen.angle = 30;
  chosen.radius = 20;
  chosen.style = CENTER | ROUNDOUT;
  chosen.font = 1;
  chosen.text = "edited";
  w.port.textDialogReplace = true;
  w.port.textDialogResult = chosen;
  ASSERT_TRUE(w.read("first"));
  const NElement& e = w.g.el(0);
  EXPECT_EQ(std::string(e.textPtr()), "edited");
  // The chosen style bits join VISIBLE and TEXT in the flags. Height, spacing, angle, radius and
  // font map to y2, x2, cx, cy, a1, cr and a2.
  EXPECT_EQ(e.flags, VISIBLE | TEXT | CENTER | ROUNDOUT);
  EXPECT_FLOAT_EQ(e.y2, 5);
  EXPECT_FLOAT_EQ(e.x2, 1);
  EXPECT_FLOAT_EQ(e.cx, 3);
  EXPECT_FLOAT_EQ(e.cy, 7);
  EXPECT_FLOAT_EQ(e.a1, 30);
  EXPECT_FLOAT_EQ(e.cr, 20);
  EXPECT_FLOAT_EQ(e.a2, 1);

  w.port.textDialogReplace = false;
  // The next dialog shows the new file's text with the previously chosen settings. The settings
  // themselves never keep a text.
  ASSERT_TRUE(w.read("second"));
  ASSERT_EQ(w.port.shown.size(), 2u);
  const NTextSettings& s = w.port.shown[1];
  EXPECT_EQ(s.text, "second");  // the file's text, not the one typed before
  EXPECT_FALSE(s.autoSpacing);
  EXPECT_FLOAT_EQ(s.height, 5);
  EXPECT_EQ(s.style, CENTER | ROUNDOUT);
  EXPECT_EQ(s.font, 1);
  EXPECT_TRUE(w.txt.settings.text.empty());
}

TEST(TxtRead, CancelIsNoDrawingAndKeepsTheSettings) {
  TxtWorld w;
  ASSERT_TRUE(w.read("AB"));
  EXPECT_FALSE(w.txt.cancelled());
  w.port.textDialogOk = false;
  w.port.textDialogReplace = true;
  w.port.textDialogResult.height = 99;
  // Cancel is no drawing: the caller keeps what it had and reports nothing.
  EXPECT_FALSE(w.read("CD"));
  EXPECT_TRUE(w.txt.cancelled());
  EXPECT_EQ(w.g.elCount, 0);
  EXPECT_EQ(w.g.countLayers(), 0);
  EXPECT_FLOAT_EQ(w.txt.settings.height, 10);
  EXPECT_TRUE(storeUsable(w.g));
}

TEST(TxtRead, EmptyFileOkMakesNoElement) {
  TxtWorld w;
  w.home.write("empty.txt", "");
  // An empty file still opens the dialog, with an empty text.
  ASSERT_TRUE(w.txt.ReadFile(w.home.file("empty.txt"), w.g));
  ASSERT_EQ(w.port.shown.size(), 1u);
  EXPECT_EQ(w.port.shown[0].text, "");
  // An empty text would be an invisible element nobody can pick: the drawing stays empty.
  EXPECT_EQ(w.g.elCount, 0);
  EXPECT_TRUE(storeUsable(w.g));
}

TEST(TxtRead, FilesThatCannotBeReadGiveFalseAndAnEmptyStore) {
  TxtWorld w;
  ASSERT_TRUE(w.read("AB"));
  EXPECT_FALSE(w.txt.ReadFile(w.home.file("missing.txt"), w.g));
  EXPECT_EQ(w.g.elCount, 0);
  EXPECT_EQ(w.g.countLayers(), 0);
  EXPECT_FALSE(w.txt.ReadFile(w.home.path(), w.g));  // a folder
  EXPECT_EQ(w.g.elCount, 0);
  if (geteuid() != 0) {
    w.home.write("locked.txt", "secret");
    ASSERT_EQ(chmod(w.home.file("locked.txt").c_str(), 0), 0);
    EXPECT_FALSE(w.txt.ReadFile(w.home.file("locked.txt"), w.g));
  }
  // Only the first successful read showed a dialog. None of the unreadable files reached it.
  EXPECT_TRUE(w.port.shown.size() == 1);  // no dialog for a file that was not read
  EXPECT_TRUE(storeUsable(w.g));
}

TEST(TxtRead, BinaryGarbageBecomesOneText) {
  std::string bytes;
  for (int i = 1; i < 256; ++i) bytes += static_cast<char>(i);
  // The NUL cuts off the bytes after it, so len must match strlen plus 1 whatever the remaining
  // bytes are.
  bytes += std::string("\0\xFF\xFE", 3);
  TxtWorld w;
  ASSERT_TRUE(w.read(bytes));
  ASSERT_EQ(w.g.elCount, 1);
  EXPECT_EQ(w.g.el(0).len, static_cast<int>(std::strlen(w.g.el(0).textPtr())) + 1);
  EXPECT_TRUE(storeUsable(w.g));
}

// ---- writer

struct TxtSave : TxtWorld {
  // Room for eight elements. allocElements is called again in a test that needs more.
  TxtSave() { g.allocElements(8); }
  void addText(const char* s, bool visible = true) {
    int i = g.newElement();
    // The length passed includes the terminating NUL.
    g.el(i).setText(1, 2, 0, s, static_cast<int>(std::strlen(s)) + 1, 0, 10, 0, 0, 2, 6, 14, 0);
    // A text without VISIBLE is left out of the written file.
    if (!visible) g.el(i).flags &= ~VISIBLE;
  }
  void addLine() {
    int i = g.newElement();
    g.el(i).setLine(0, 0, 1, 1, 0);
  }
  std::string save() {
    std::string path = home.file("out.txt");
    EXPECT_TRUE(txt.WriteFile(path, g));
    return home.read("out.txt");
  }
};

TEST(TxtWrite, WritesTheTextsOnly) {
  {
    TxtSave s;
    s.addText("A");
    s.addLine();
    s.addText("B");
    // Each text is followed by an empty line, and the line element is not written. The progress
    // bar has one label, ends once, and the busy cursor is released.
    EXPECT_EQ(s.save(), "A\n\nB\n\n");
    EXPECT_EQ(s.port.progressLabels.size(), 1u);
    EXPECT_EQ(s.port.progressEnds, 1);
    EXPECT_EQ(s.port.busyDepth, 0);
  }
  {
    TxtSave s;
    s.addText("hidden", false);
    s.addLine();
    EXPECT_EQ(s.save(), "");
  }
  {
    TxtSave s;  // elCount 0
    EXPECT_EQ(s.save(), "");
  }
  {
    TxtSave s;
    s.g.init();  // no array at all
    EXPECT_EQ(s.save(), "");
  }
}

TEST(TxtWrite, LineEndsAndCharacters) {
  struct {
    const char* name;
    const char* text;
    const char* want;
  } cases[] = {
      {"crlf_from_the_dialog", "AB\r\nCD", "AB\nCD\n\n"},
      {"lf", "AB\nCD", "AB\nCD\n\n"},
      {"lone_cr", "AB\rCD", "AB\nCD\n\n"},
      {"empty", "", "\n\n"},
      {"latin1_to_utf8", "Gr\xFC\xDF" "e", "Gr\xC3\xBC\xC3\x9F" "e\n\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TxtSave s;
    s.addText(c.text);
    EXPECT_EQ(s.save(), c.want);
  }
}

TEST(TxtWrite, RoundTrip) {
  TxtSave s;
  s.addText("Gr\xFC\xDF" "e\r\nzweite Zeile");
  std::string path = s.home.file("round.txt");
  ASSERT_TRUE(s.txt.WriteFile(path, s.g));
  TxtWorld r;
  ASSERT_TRUE(r.txt.ReadFile(path, r.g));
  // The written text ends in "\n\n", which reads back as two CRLF.
  EXPECT_STREQ(r.g.el(0).textPtr(), "Gr\xFC\xDF" "e\r\nzweite Zeile\r\n\r\n");
}

TEST(TxtWrite, FailureLeavesTheOldFileAndNoTemporaryFile) {
  TxtSave s;
  s.addText("new");
  // A folder that does not exist.
  EXPECT_FALSE(s.txt.WriteFile(s.home.file("nofolder/out.txt"), s.g));
  // The target is a folder.
  fs::create_directory(s.home.file("dir"));
  EXPECT_FALSE(s.txt.WriteFile(s.home.file("dir"), s.g));
  EXPECT_TRUE(fs::is_directory(s.home.file("dir")));
  // A folder that cannot be written.
  if (geteuid() != 0) {
    fs::create_directory(s.home.file("ro"));
    writeFile(s.home.file("ro/old.txt"), "old contents");
    ASSERT_EQ(chmod(s.home.file("ro").c_str(), 0555), 0);
    EXPECT_FALSE(s.txt.WriteFile(s.home.file("ro/old.txt"), s.g));
    EXPECT_EQ(readFile(s.home.file("ro/old.txt")), "old contents");
    // Restoring write permission lets the folder be cleaned up after the test.
    chmod(s.home.file("ro").c_str(), 0755);
  }
  EXPECT_EQ(s.port.busyDepth, 0);
  int files = 0;
  for (const auto& entry : fs::recursive_directory_iterator(s.home.path()))
    if (entry.is_regular_file()) ++files;
  // Failed writes must not leave partial or temporary files behind. Only ro/old.txt exists, and
  // only when not running as root.
  EXPECT_EQ(files, geteuid() != 0 ? 1 : 0);  // only ro/old.txt
}

// A write that fails half-way, as on a full disk: the file size limit of the process stands in
// for the disk (it stops root as well, unlike permissions).
TEST(TxtWrite, WriteErrorHalfWayKeepsTheOldFile) {
  TxtSave s;
  std::string big(200000, 'x');
  // At 200000 bytes, the text is larger than the 100000-byte file size limit set below.
  s.addText(big.c_str());
  std::string target = s.home.file("old.txt");
  writeFile(target, "old contents");
  struct rlimit old {};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
  // SIGXFSZ is ignored so that exceeding the limit makes the write fail instead of killing the
  // process.
  auto oldHandler = signal(SIGXFSZ, SIG_IGN);
  struct rlimit small = old;
  small.rlim_cur = 100000;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  bool ok = s.txt.WriteFile(target, s.g);
  // The limit and the signal handler are restored before any expectation is checked.
  setrlimit(RLIMIT_FSIZE, &old);
  signal(SIGXFSZ, oldHandler);
  EXPECT_FALSE(ok);
  EXPECT_EQ(readFile(target), "old contents");
  int files = 0;
  for (const auto& entry : fs::directory_iterator(s.home.path()))
    if (entry.is_regular_file()) ++files;
  EXPECT_EQ(files, 1);
}

TEST(TxtWrite, ReplacesAnExistingFileKeepingModeAndLink) {
  TxtSave s;
  s.addText("new");
  std::string target = s.home.file("target.txt");
  writeFile(target, "old contents that are longer");
  ASSERT_EQ(chmod(target.c_str(), 0640), 0);
  fs::create_symlink(target, s.home.file("link.txt"));
  // Writing through the link replaces the target's contents, keeps its mode 0640, and leaves the
  // link a link.
  ASSERT_TRUE(s.txt.WriteFile(s.home.file("link.txt"), s.g));
  EXPECT_TRUE(fs::is_symlink(s.home.file("link.txt")));
  EXPECT_EQ(readFile(target), "new\n\n");
  struct stat st {};
  ASSERT_EQ(stat(target.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0640u);
}

TEST(TxtWrite, NameNearTheLengthLimit) {
  TxtSave s;
  s.addText("A");
  // The name is 254 bytes, just under the usual 255-byte limit for a file name.
  std::string name(250, 'n');
  name += ".txt";
  ASSERT_TRUE(s.txt.WriteFile(s.home.file(name), s.g));
  EXPECT_EQ(readFile(s.home.file(name)), "A\n\n");
}

TEST(TxtWrite, ProgressEveryThousandVisibleElements) {
  TxtSave s;
  // The lines are visible but are not written; they still drive the progress bar. The 1000th
  // element has index 999, and 999 x 100 / 2500 = 39.
  s.g.allocElements(2500);
  for (int i = 0; i < 2500; ++i) s.addLine();
  s.save();
  // 0 when the bar opens, then at the 1000th and 2000th visible element: index x 100 / 2500.
  EXPECT_EQ(s.port.progressValues, (std::vector<int>{0, 39, 79}));
}

}  // namespace
