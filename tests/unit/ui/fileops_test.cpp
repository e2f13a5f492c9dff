// Opening and saving through the main window's file operations.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>

#include <QListWidget>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>

#include "draw/ndrawwin.h"
#include "draw/ninfowin.h"
#include "draw/nstatewin.h"
#include "shell/nclientwin.h"
#include "shell/nformats.h"
#include "shell/nlayerwin.h"
#include "shell/nmainwin.h"
#include "uitest.h"

namespace {

// An element as text: kind, geometry to 0.001 and layer, for comparing drawings. An arc is
// the same whichever way round it runs (clockwise arcs come back counter-clockwise).
std::string describeElement(const NGraphic& g, const NElement& e) {
  // Formats to three decimals and prints anything within 0.0005 of zero as plain zero, so -0.0003
  // and 0.0002 both give "0.000" and a sign flip near zero cannot make two equal drawings differ.
  auto num = [](float v) {
    char b[32];
    std::snprintf(b, sizeof b, "%.3f", std::fabs(v) < 0.0005f ? 0.0f : v);
    return std::string(b);
  };
  std::string a = num(e.x1) + " " + num(e.y1), b = num(e.x2) + " " + num(e.y2);
  // For an arc the two end points are put in string order, so that an arc read back running the
  // other way describes the same. For example, a = "5.000 0.000" and b = "0.000 5.000" gives b <
  // a, and they swap. The order is by text, not by number; it only has to be the same on both
  // sides.
  if (e.typeCode() == static_cast<int>(ARC) && b < a) std::swap(a, b);
  // The layer is given by name rather than by number.
  return std::to_string(e.typeCode()) + " " + a + " " + b + " " + num(e.cx) + " " + num(e.cy) +
         " " + num(e.cr) + " @" + g.layerName(e.Layernumber);
}

// The extension comes only from the last part of the path and is upper-cased with its dot. A dot
// in a folder name gives nothing, and a trailing dot gives ".".
TEST(FileKinds, ExtensionOfTheFileNameOnly) {
  EXPECT_EQ(extensionUpper("/x.y/prog"), "");
  EXPECT_EQ(extensionUpper("a.b.Txt"), ".TXT");
  EXPECT_EQ(extensionUpper("prog."), ".");
  EXPECT_EQ(extensionUpper("prog"), "");
}

struct FileOpsTest : ::testing::Test {
  FileOpsTest() : win(u.ui, NMainWin::Options{"", false}) {
    win.resize(900, 600);
    cad = win.pointers().cadWin;
    cadStore = &cad->store();
  }
  // Moves the file's modification time by seconds.
  void touch(const std::string& path, int seconds) {
    // Reads the current times so that the access time is kept and only the modification time
    // moves. An ASSERT here returns from this helper only, not from the test.
    struct stat st {};
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    struct timespec times[2] = {st.st_atim, st.st_mtim};
    times[1].tv_sec += seconds;
    // AT_FDCWD with flags 0 resolves a relative path against the working directory and follows
    // symbolic links.
    ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
  }
  UiEnv u;
  NMainWin win;
  NDrawWin* cad;
  NGraphic* cadStore;
};

// A file that cannot be read is reported with its name and the reason, and the drawing on
// screen, its title and the recent files stay as they were.
TEST_F(FileOpsTest, AFailedOpenKeepsTheDrawingAndSaysWhy) {
  // The box text is checked against these exact words below.
  u.env.msg.set(2, "The file could not be read.");
  const std::string first = u.home.file("first.dxf");
  // A good drawing is opened first, so each failing open has a drawing, title and recent entry
  // that must survive.
  writeFile(first, readFile(std::string(MILLVANE_TEST_DATA) + "/dxf/r12_mixed.dxf"));
  win.files().openFile(first, true);
  ASSERT_TRUE(u.boxes.empty());
  const int elements = cadStore->countVisible();
  const int layers = cadStore->countLayers();
  ASSERT_GT(elements, 0);
  const QString title = win.windowTitle();
  u.home.write("empty.dxf", "");
  // The length is passed explicitly because the literal holds a zero byte, and building the string
  // from the pointer alone would stop there.
  u.home.write("broken.dxf", std::string("\x01\x02garbage\0\xff", 12));
  u.home.write("drawing.xyz", "anything");
  // Writing a file inside "folder.dxf" makes that name a directory, which the open must refuse.
  u.home.write("folder.dxf/inside", "x");
  struct Case {
    const char* file;
    const char* reason;
  } cases[] = {
      {"missing.dxf", "No such file or directory"},
      {"empty.dxf", "not a DXF file"},
      {"broken.dxf", "not a DXF file"},
      {"drawing.xyz", "unknown file type"},
      {"folder.dxf", "folder"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    // Cleared on each pass so that the size check sees only this case's box.
    u.boxes.clear();
    const std::string path = u.home.file(c.file);
    win.files().openFile(path, true);
    ASSERT_EQ(u.boxes.size(), 1u);
    const std::string& text = u.boxes[0].text;
    // rfind with position 0 is a starts-with test: the message, a blank line, the full path and a
    // newline come before the reason.
    EXPECT_EQ(text.rfind("The file could not be read.\n\n" + path + "\n", 0), 0u) << text;
    EXPECT_NE(text.find(c.reason), std::string::npos) << text;
    EXPECT_EQ(cadStore->countVisible(), elements);
    EXPECT_EQ(cadStore->countLayers(), layers);
    EXPECT_EQ(win.pointers().layerWin->list()->count(), layers);
    EXPECT_EQ(cadStore->fileName, first);
    EXPECT_EQ(win.windowTitle(), title);
    // Only the first, successful file is in the recent list; a failed open adds nothing.
    ASSERT_EQ(win.recent().entries().size(), 1u);
    EXPECT_EQ(win.recent().entries().front(), first);
  }
  // The drawing is still usable.
  addLine(*cadStore, 1, 1, 2, 2);
  EXPECT_EQ(cadStore->countVisible(), elements + 1);
}

// Cancel in the text dialog of a text import changes nothing.
TEST_F(FileOpsTest, CancelledTextImportKeepsTheDrawing) {
  addLine(*cadStore, 0, 0, 5, 5);
  win.setWindowTitle(win.files().untitledCaption());
  u.home.write("notes.txt", "hello\n");
  // A hook returning false stands for Cancel in the text dialog.
  u.port.textHook = [](int, NTextSettings&) { return false; };
  win.files().openFile(u.home.file("notes.txt"), true);
  EXPECT_TRUE(u.boxes.empty());
  EXPECT_EQ(cadStore->countVisible(), 1);
  EXPECT_TRUE(cadStore->fileName.empty());
  EXPECT_EQ(win.windowTitle(), win.files().untitledCaption());
  EXPECT_TRUE(win.recent().entries().empty());
}

// What the reader passed over is counted on the status line; the info window shows the report.
TEST_F(FileOpsTest, OpeningShowsTheImportReport) {
  u.env.msg.set(380, "kinds of entity skipped");
  // Two HATCH, one WIPEOUT and one IMAGE make three kinds skipped. The report counts HATCH per
  // entity, 2, and reads the one LINE on layer 0.
  u.home.write("skips.dxf", "0\nSECTION\n2\nENTITIES\n0\nHATCH\n8\n0\n0\nHATCH\n8\n0\n0\nWIPEOUT\n8\n0\n"
                            "0\nIMAGE\n8\n0\n0\nLINE\n8\n0\n10\n0\n20\n0\n11\n5\n21\n0\n0\nENDSEC\n0\nEOF\n");
  win.files().openFile(u.home.file("skips.dxf"), true);
  EXPECT_TRUE(u.boxes.empty());
  EXPECT_EQ(win.pointers().status->mainLine().text(), QStringLiteral("3 kinds of entity skipped"));
  const QString report = win.pointers().infoCad->reportText();
  EXPECT_TRUE(report.contains(QStringLiteral("LINE on 0: 1"))) << report.toStdString();
  EXPECT_TRUE(report.contains(QStringLiteral("entity HATCH: 2"))) << report.toStdString();
  // One kind is told in the singular.
  u.env.msg.set(272, "kind of entity skipped");
  // With one HATCH as the only skipped entity, the count is 1 and the singular message 272 is
  // used.
  u.home.write("skip1.dxf", "0\nSECTION\n2\nENTITIES\n0\nHATCH\n8\n0\n0\nLINE\n8\n0\n10\n0\n20\n0\n11\n5\n21\n0\n"
                            "0\nENDSEC\n0\nEOF\n");
  win.files().openFile(u.home.file("skip1.dxf"), true);
  EXPECT_EQ(win.pointers().status->mainLine().text(), QStringLiteral("1 kind of entity skipped"));
  // A file read without skipping anything leaves the status line alone.
  win.pointers().status->ClearTexts();
  // A bare entity list without a SECTION header is still read.
  u.home.write("plain.dxf", "0\nLINE\n10\n0\n20\n0\n11\n5\n21\n0\n0\nEOF\n");
  win.files().openFile(u.home.file("plain.dxf"), true);
  EXPECT_FALSE(win.pointers().status->mainLine().text().contains(QStringLiteral("skipped")));
  EXPECT_TRUE(win.pointers().infoCad->reportText().contains(QStringLiteral("skipped: nothing")));
}

TEST_F(FileOpsTest, OpensADxfDrawingWithItsLayers) {
  // The upper-case extension still opens as DXF, since the extension is compared upper-cased.
  const std::string path = u.home.file("mixed.DXF");
  writeFile(path, readFile(std::string(MILLVANE_TEST_DATA) + "/dxf/r12_mixed.dxf"));
  win.files().openFile(path, true);
  EXPECT_TRUE(u.boxes.empty());
  EXPECT_GT(cadStore->countVisible(), 0);
  EXPECT_EQ(win.windowTitle(), QStringLiteral("Millvane - ") + fromPath(path));
  // The layer window lists the file's layers; a layer the file hides is not ticked.
  QListWidget* list = win.pointers().layerWin->list();
  ASSERT_EQ(list->count(), cadStore->countLayers());
  bool hiddenSeen = false;
  // Row i of the list stands for layerTable entry i; its check box mirrors shown().
  for (int i = 0; i < list->count(); ++i) {
    const bool shown = cadStore->layerTable[static_cast<std::size_t>(i)].shown();
    EXPECT_EQ(list->item(i)->text(), fromLatin1(cadStore->layerTable[static_cast<std::size_t>(i)].name));
    EXPECT_EQ(list->item(i)->checkState() == Qt::Checked, shown);
    if (!shown) hiddenSeen = true;
  }
  // Holds only if the test data has at least one hidden layer, which the data file is expected to
  // provide.
  EXPECT_TRUE(hiddenSeen);
  // Zoomed to fit: every visible element lies inside the window.
  for (int i = 0; i < cadStore->elCount; ++i) {
    if (cadStore->el(i).flags & VISIBLE) {
      EXPECT_TRUE(cadStore->el(i).isOnScreen()) << i;
    }
  }
}

TEST_F(FileOpsTest, SavesAsDxfAndReadsItBack) {
  addLine(*cadStore, 0, 0, 50, 0);
  addLine(*cadStore, 50, 0, 50, 30);
  cadStore->newElement();
  cadStore->addCircle(20, 20, 5, 0, 360, false);
  const std::string path = u.home.file("plan.dxf");
  // The hook replaces the file dialog and answers with the chosen path.
  win.files().saveDialogHook = [&] { return fromPath(path); };
  win.files().cmFileSaveAs(&win);
  EXPECT_TRUE(u.boxes.empty());
  EXPECT_FALSE(u.home.read("plan.dxf").empty());
  // Read back at once: the store, the caption and the recent files show the saved file.
  EXPECT_EQ(cadStore->fileName, path);
  // Two lines and a circle come back as three visible elements.
  EXPECT_EQ(cadStore->countVisible(), 3);
  EXPECT_EQ(win.windowTitle(), QStringLiteral("Millvane - ") + fromPath(path));
  EXPECT_EQ(win.recent().entries().front(), path);
}

TEST_F(FileOpsTest, OpensEveryFormat) {
  struct Case {
    const char* name;
    std::string bytes;
    // -1 means only "at least one element" is checked.
    int elements;  // visible elements read
  };
  // The plot draws two segments after one pen-up move. The NC programs count their cutting moves;
  // "prog." with its bare dot still opens as an NC program.
  const Case cases[] = {
      {"part.dxf", readFile(std::string(MILLVANE_TEST_DATA) + "/dxf/r12_mixed.dxf"), -1},
      {"plot.PLT", "IN;SP1;PU0,0;PD400,0,400,400;PU;", 2},
      {"board.gtl", "%FSLAX46Y46*%\n%MOMM*%\nX0Y0D02*\nX10000000Y0D01*\nX10000000Y5000000D01*\nM02*\n", -1},
      {"board.ger", "%FSLAX46Y46*%\n%MOMM*%\nX0Y0D02*\nX10000000Y0D01*\nM02*\n", -1},
      {"notes.txt", "first line\nsecond line\n", 1},
      {"prog.cnc", "G0 X0 Y0\nG1 X5 Y5\nM30\n", 1},
      {"prog.", "G1 X5 Y5\n", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    u.home.write(c.name, c.bytes);
    u.boxes.clear();
    // Each open replaces the drawing, so every case counts only its own file.
    win.files().openFile(u.home.file(c.name), true);
    EXPECT_TRUE(u.boxes.empty());
    if (c.elements >= 0) {
      EXPECT_EQ(cadStore->countVisible(), c.elements);
    } else {
      EXPECT_GT(cadStore->countVisible(), 0);
    }
    EXPECT_EQ(win.windowTitle(), QStringLiteral("Millvane - ") + fromPath(u.home.file(c.name)));
  }
}

TEST_F(FileOpsTest, SavesAsTextWithoutReadingItBack) {
  cadStore->newElement();
  cadStore->addText(0, 0, 0, "Hello", 6, 0, 10, 0, 0, 2, 6, 14);
  addLine(*cadStore, 0, 0, 10, 10);
  const std::string path = u.home.file("plan.txt");
  win.files().saveDialogHook = [&] { return fromPath(path); };
  win.files().cmFileSaveAs(&win);
  EXPECT_TRUE(u.boxes.empty());
  // Only the text goes into the file; the line adds nothing to it.
  EXPECT_EQ(u.home.read("plan.txt"), "Hello\n\n");
  // The drawing stays as it is, the text file is only remembered in the recent files.
  EXPECT_EQ(cadStore->countVisible(), 2);
  // The drawing is not read back from text, so it keeps no file name.
  EXPECT_TRUE(cadStore->fileName.empty());
  EXPECT_EQ(win.recent().entries().front(), path);
}

TEST_F(FileOpsTest, OpensAnNcProgramInEitherWindow) {
  // A rapid move to the origin and two feed moves give the two elements counted below.
  u.home.write("part.nc", "G0 X0 Y0\nG1 X10 Y0\nG1 X10 Y20\nM30\n");
  win.files().openFile(u.home.file("part.nc"), true);
  EXPECT_TRUE(u.boxes.empty());
  EXPECT_EQ(cadStore->countVisible(), 2);
  EXPECT_EQ(win.windowTitle(), QStringLiteral("Millvane - ") + fromPath(u.home.file("part.nc")));
  // The view fits the program, the origin included.
  EXPECT_FLOAT_EQ(cadStore->xmax, 10);
  EXPECT_FLOAT_EQ(cadStore->ymax, 20);
  EXPECT_EQ(win.pointers().infoCad->rowText(3), QStringLiteral("2"));
  NGraphic& cam = *win.pointers().camStore;
  // false opens the program into the CAM window's store instead of the CAD one.
  win.files().openFile(u.home.file("part.nc"), false);
  EXPECT_EQ(cam.countVisible(), 2);
  EXPECT_EQ(cam.fileName, u.home.file("part.nc"));
  EXPECT_EQ(win.pointers().infoCam->rowText(3), QStringLiteral("2"));
  // The CAD drawing stays as it was.
  EXPECT_EQ(cadStore->countVisible(), 2);
}

TEST_F(FileOpsTest, OpeningInTheCadWindowLeavesCamMode) {
  win.client().setCamMode(true);
  ASSERT_TRUE(win.pointers().camShown);
  // Set so that the test can see that opening into the CAD window clears the CAM store's watch.
  win.pointers().camStore->watchFile = 1;
  u.home.write("part.nc", "G1 X5 Y5\n");
  win.files().openFile(u.home.file("part.nc"), true);
  EXPECT_FALSE(win.pointers().camShown);
  EXPECT_EQ(win.pointers().camStore->watchFile, 0);
}

TEST_F(FileOpsTest, SavingAnEmptyDrawingAsksNoName) {
  // The drawing is empty, so the save must stop before the dialog; the hook records whether it was
  // reached.
  u.env.msg.set(255, "Nothing to save.");
  bool asked = false;
  win.files().saveDialogHook = [&] {
    asked = true;
    return QString();
  };
  win.files().cmFileSaveAs(&win);
  EXPECT_FALSE(asked);
  ASSERT_EQ(u.boxes.size(), 1u);
  EXPECT_EQ(u.boxes[0].text, "Nothing to save.");
}

TEST_F(FileOpsTest, AFailedSaveKeepsTheDrawingAndSaysWhy) {
  u.env.msg.set(27, "The file could not be written.");
  addLine(*cadStore, 0, 0, 5, 5);
  struct Case {
    const char* file;
    const char* reason;
  } cases[] = {
      {"out.xyz", "saved as .dxf or .txt"},
      {"no/such/folder/out.dxf", "No such file or directory"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    u.boxes.clear();
    const std::string path = u.home.file(c.file);
    win.files().saveDialogHook = [&] { return fromPath(path); };
    win.files().cmFileSaveAs(&win);
    ASSERT_EQ(u.boxes.size(), 1u);
    EXPECT_EQ(u.boxes[0].text.rfind("The file could not be written.\n\n" + path + "\n", 0), 0u)
        << u.boxes[0].text;
    EXPECT_NE(u.boxes[0].text.find(c.reason), std::string::npos) << u.boxes[0].text;
    EXPECT_EQ(cadStore->countVisible(), 1);
    EXPECT_TRUE(win.recent().entries().empty());
  }
}

// Switching a layer off hides it; saving keeps its elements and the reloaded drawing shows the
// layer switched off, with the same geometry.
TEST_F(FileOpsTest, SaveAsKeepsTheElementsOfHiddenLayers) {
  const std::string source = u.home.file("source.dxf");
  writeFile(source, readFile(std::string(MILLVANE_TEST_DATA) + "/dxf/r12_mixed.dxf"));
  win.files().openFile(source, true);
  ASSERT_TRUE(u.boxes.empty());
  QListWidget* list = win.pointers().layerWin->list();
  // Every layer is ticked, then pump() lets the layer window apply it, so `all` counts every
  // element.
  for (int i = 0; i < list->count(); ++i) list->item(i)->setCheckState(Qt::Checked);
  pump();
  const int all = cadStore->countVisible();
  std::vector<std::string> before;
  for (int i = 0; i < cadStore->elCount; ++i)
    if (cadStore->el(i).flags & VISIBLE) before.push_back(describeElement(*cadStore, cadStore->el(i)));
  // Every layer but the first switched off.
  for (int i = 1; i < list->count(); ++i) list->item(i)->setCheckState(Qt::Unchecked);
  pump();
  ASSERT_LT(cadStore->countVisible(), all);
  const std::string path = u.home.file("saved.dxf");
  win.files().saveDialogHook = [&] { return fromPath(path); };
  win.files().cmFileSaveAs(&win);
  EXPECT_TRUE(u.boxes.empty());
  ASSERT_EQ(cadStore->fileName, path);
  // countInDrawing also counts elements on hidden layers, so the reloaded file must hold all of
  // them.
  EXPECT_EQ(cadStore->countInDrawing(), all);
  // The reloaded file keeps the layers that were switched off as unticked.
  for (int i = 1; i < list->count(); ++i) EXPECT_EQ(list->item(i)->checkState(), Qt::Unchecked) << i;
  for (int i = 0; i < list->count(); ++i) list->item(i)->setCheckState(Qt::Checked);
  pump();
  std::vector<std::string> after;
  for (int i = 0; i < cadStore->elCount; ++i)
    if (cadStore->el(i).flags & VISIBLE) after.push_back(describeElement(*cadStore, cadStore->el(i)));
  // Sorted because the reloaded file need not list elements in the same order.
  std::sort(before.begin(), before.end());
  std::sort(after.begin(), after.end());
  EXPECT_EQ(after, before);
}

TEST_F(FileOpsTest, OutsideChangesAskOnce) {
  u.env.msg.set(275, "The file");
  u.env.msg.set(277, "has changed. Read it again?");
  const std::string path = u.home.file("watch.nc");
  u.home.write("watch.nc", "G1 X5 Y5\n");
  win.files().openFile(path, true);
  // Straight after the open nothing has changed, so no question is asked.
  win.files().checkFilesChanged();
  EXPECT_TRUE(u.boxes.empty());
  // Moves the modification time 5 s ahead; the queued answer No declines the reload.
  touch(path, 5);
  u.answers = {NBox::AnsNo};
  win.files().checkFilesChanged();
  ASSERT_EQ(u.boxes.size(), 1u);
  // The question is built from messages 275 and 277, with the path on its own line between them.
  EXPECT_EQ(u.boxes[0].text, "The file\n" + path + "\nhas changed. Read it again?");
  EXPECT_EQ(u.boxes[0].type, NBox::YesNo | NBox::IconWarning);
  // Without a further change the same state is not asked about again, and the file stays watched.
  win.files().checkFilesChanged();
  EXPECT_EQ(u.boxes.size(), 1u);
  EXPECT_EQ(cadStore->watchFile, 1);
  // A new change asks again; Yes reads the file again.
  touch(path, 10);
  u.answers = {NBox::AnsYes};
  // The extra line makes two elements, so the count of one below shows that Yes really reread the
  // one-move file.
  addLine(*cadStore, 0, 0, 1, 1);
  win.files().checkFilesChanged();
  EXPECT_EQ(u.boxes.size(), 2u);
  EXPECT_EQ(cadStore->countVisible(), 1);
  win.files().checkFilesChanged();
  EXPECT_EQ(u.boxes.size(), 2u);
}

TEST_F(FileOpsTest, FileNewEmptiesTheDrawing) {
  addLine(*cadStore, 0, 0, 5, 5);
  win.setWindowTitle(QStringLiteral("Millvane - x"));
  win.client().setCamMode(true);
  win.cmFileNew();
  // The store holds no element array after File New.
  EXPECT_FALSE(cadStore->hasArray());
  EXPECT_FALSE(win.pointers().camShown);
  EXPECT_EQ(win.windowTitle(), QStringLiteral("Millvane - ") + u.ui.msg(NFileOps::MsgUntitled));
  // An empty drawing falls back to a default extent with xmax 300.
  EXPECT_FLOAT_EQ(cadStore->xmax, 300);
}

TEST_F(FileOpsTest, OpenDialogCancelChangesNothing) {
  addLine(*cadStore, 0, 0, 5, 5);
  // An empty name from the hook stands for Cancel in the open dialog.
  win.files().openDialogHook = [] { return QString(); };
  win.files().cmFileOpen(&win);
  EXPECT_EQ(cadStore->countVisible(), 1);
}

}  // namespace
