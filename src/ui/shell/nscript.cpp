/*
 * Plays back a line-based script against the live windows. runFile splits the text into lines, and
 * run splits each line into words and hands them to command. command dispatches on the first word
 * to the window methods that buttons, keys, the mouse and the menus use, then Qt processes events
 * before the next line. Query commands print to standard output, and a failing command stops the
 * file with 'FILE:LINE: reason'. quit sets a flag that ends runFile after the current line; print
 * subcommands go to printCommand, which acts on the main window's print job and its preview.
 */
#include "shell/nscript.h"

#include <QApplication>
#include <QKeyEvent>
#include <QListWidget>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <map>

#include "draw/ndrawwin.h"
#include "draw/ninfowin.h"
#include "draw/ninputwin.h"
#include "draw/nstatewin.h"
#include "draw/ntools.h"
#include "qtport/nuienv.h"
#include "dialogs/nmenuwin.h"
#include "shell/nclientwin.h"
#include "shell/nformats.h"
#include "shell/nlayerwin.h"
#include "shell/nmainwin.h"
#include "shell/nprint.h"
#include "shell/ntoolcolumn.h"
#include "shell/ntopbar.h"
#include "store/ndump.h"

namespace {

// Skips one leading '+', which from_chars refuses, then needs the whole rest to be a finite
// number: '+2.5' passes, while '2.5x', '', '+' and 'inf' fail.
bool number(const std::string& s, double& v) {
  const char* b = s.data();
  const char* e = b + s.size();
  if (b != e && *b == '+') ++b;
  auto [ptr, ec] = std::from_chars(b, e, v);
  return ec == std::errc() && ptr == e && b != e && std::isfinite(v);
}

bool onOff(const std::string& s, bool& v) {
  // Only the exact lowercase words on and off are accepted.
  if (s == "on") return v = true, true;
  if (s == "off") return v = false, true;
  return false;
}

// Where a tool or snap mode sits in the tool column: its level and index.
bool findButton(int id, int& level, int& index) {
  // Searches every level of the tool column for a Tool button aimed at id; the first hit wins.
  for (const NLevelInfo& l : levels())
    for (std::size_t i = 0; i < l.buttons.size(); ++i)
      if (l.buttons[i].kind == NButtonKind::Tool && l.buttons[i].target == id) {
        level = l.level;
        index = static_cast<int>(i);
        return true;
      }
  return false;
}

// A key as typed on the main window: one character, or one of a few names.
bool keyEvent(const std::string& k, int& key, QString& text) {
  static const std::map<std::string, int> kNamed = {
      {"Enter", Qt::Key_Return}, {"Escape", Qt::Key_Escape}, {"Tab", Qt::Key_Tab},
      {"Backspace", Qt::Key_Backspace}, {"Space", Qt::Key_Space}};
  // Enter sends Return with the text '\r' and Space sends ' ', so both act as typed; Escape, Tab
  // and Backspace carry no text.
  if (auto it = kNamed.find(k); it != kNamed.end()) {
    key = it->second;
    text = key == Qt::Key_Return ? QStringLiteral("\r") : key == Qt::Key_Space ? QStringLiteral(" ")
                                                                              : QString();
    return true;
  }
  // Any other word must be one UTF-16 unit; its upper case is the key code, and the text keeps the
  // case typed: 'a' gives key A with the text 'a'.
  const QString q = QString::fromUtf8(k.c_str());
  if (q.size() != 1) return false;
  text = q;
  key = q.at(0).toUpper().unicode();
  return true;
}

}  // namespace

// A trailing slash lets path() simply append: base 'runs' and name 'x.dxf' give 'runs/x.dxf'.
NScript::NScript(NMainWin& win, std::string baseFolder) : win_(win), base_(std::move(baseFolder)) {
  if (!base_.empty() && base_.back() != '/') base_ += '/';
}

// Words are split at blanks, tabs, CR and LF. A '#' starting a word ends the line. A quoted word
// may hold blanks or be empty, and an unclosed quote runs to the end: 'open "my file" # c' gives
// open and my file.
std::vector<std::string> NScript::split(std::string_view line) {
  std::vector<std::string> words;
  std::size_t i = 0;
  while (i < line.size()) {
    const char c = line[i];
    if (c == ' ' || c == '\t' || c == '\r' || c == '\n') {
      ++i;
      continue;
    }
    if (c == '#') break;
    std::string w;
    if (c == '"') {
      ++i;
      while (i < line.size() && line[i] != '"') w += line[i++];
      ++i;
    } else {
      while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r' &&
             line[i] != '\n')
        w += line[i++];
    }
    words.push_back(std::move(w));
  }
  return words;
}

std::string NScript::path(const std::string& name) const {
  // Absolute paths and the empty name pass unchanged; other names go below the base, or stay as
  // given when the base is empty.
  if (name.empty() || name[0] == '/') return name;
  return base_ + name;
}

bool NScript::run(std::string_view line, std::string& error) {
  const std::vector<std::string> words = split(line);
  // A blank or comment-only line succeeds without running anything.
  if (words.empty()) return true;
  const bool ok = command(words, error);
  // Whatever the command drew or asked is on the screen before the next one.
  QApplication::processEvents();
  return ok;
}

bool NScript::runFile(const std::string& file, std::string& error) {
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    error = file + ": cannot read the script";
    return false;
  }
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  int number = 0;
  std::size_t pos = 0;
  // pos may equal the size, so a last line without a line end still runs; the loop also stops once
  // quit was set.
  while (pos <= text.size() && !quit_) {
    // Lines end with LF, CR LF or CR.
    std::size_t end = text.find_first_of("\r\n", pos);
    if (end == std::string::npos) end = text.size();
    const std::string line = text.substr(pos, end - pos);
    ++number;
    std::string why;
    if (!run(line, why)) {
      error = file + ":" + std::to_string(number) + ": " + why;
      return false;
    }
    if (end >= text.size()) break;
    pos = end + (text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n' ? 2 : 1);
  }
  return true;
}

bool NScript::command(const std::vector<std::string>& w, std::string& error) {
  NPointers& p = win_.pointers();
  NClientWin& client = win_.client();
  const std::string& c = w[0];
  const std::size_t args = w.size() - 1;
  // For example, 'click 1' gives the error "'click' takes 2 arguments, not 1".
  auto wantArgs = [&](std::size_t lo, std::size_t hi) {
    if (args >= lo && args <= hi) return true;
    error = "'" + c + "' takes " +
            (lo == hi ? std::to_string(lo) : std::to_string(lo) + " to " + std::to_string(hi)) +
            (hi == 1 ? " argument" : " arguments") + ", not " + std::to_string(args);
    return false;
  };
  auto num = [&](const std::string& s, double& v) {
    if (number(s, v)) return true;
    error = "'" + s + "' is not a number";
    return false;
  };
  // Every command needs the CAD window, queries included.
  if (!p.cadWin) {
    error = "no drawing window";
    return false;
  }
  NDrawWin& cad = *p.cadWin;

  // Two numbers alone are coordinates, typed as into the input window.
  double x = 0, y = 0;
  // '10 20' runs as 'input 10 20'.
  if (w.size() == 2 && number(w[0], x) && number(w[1], y)) return command({"input", w[0], w[1]}, error);

  if (c == "tool" || c == "snap") {
    if (!wantArgs(1, 1)) return false;
    const NToolInfo* t = toolByScript(w[1]);
    // tool must name a tool that is no snap mode, and snap must name a snap mode; a name of the
    // other family is reported as unknown.
    if (!t || (c == "snap") != (t->family == NFamily::Snap)) {
      error = "no " + std::string(c == "snap" ? "snap mode" : "tool") + " '" + w[1] + "'";
      return false;
    }
    int level = 0, index = 0;
    // The same as its button: what the column does after it is part of choosing it.
    if (findButton(t->id, level, index))
      client.toolColumn().PressButton(index, level);
    else if (t->family == NFamily::Snap)
      cad.SelectSnapMode(t->id);
    else
      cad.SelectTool(t->id);
    return true;
  }
  if (c == "click" || c == "move") {
    if (!wantArgs(2, 2) || !num(w[1], x) || !num(w[2], y)) return false;
    NGraphic& g = cad.store();
    // The exact world point is set before the move to the matching screen position; a click adds a
    // left press and release there.
    cad.setExactMouse(static_cast<float>(x), static_cast<float>(y));
    cad.mouseMovedTo(g.worldToScreenX(static_cast<float>(x)), g.worldToScreenY(static_cast<float>(y)));
    if (c == "click") {
      cad.leftDown();
      cad.leftUp();
    }
    return true;
  }
  if (c == "right") {
    if (!wantArgs(0, 0)) return false;
    // Only the release of the right button is sent.
    cad.rightUp();
    return true;
  }
  if (c == "key") {
    int key = 0;
    QString text;
    if (!wantArgs(1, 1)) return false;
    if (!keyEvent(w[1], key, text)) {
      error = "'" + w[1] + "' is no key (one character, or Enter, Escape, Tab, Backspace, Space)";
      return false;
    }
    // The key goes through the client's key handling, as when it is typed on the main window.
    QKeyEvent e(QEvent::KeyPress, key, Qt::NoModifier, text);
    client.typedKey(&e);
    return true;
  }
  if (c == "input") {
    if (!wantArgs(1, 2)) return false;
    // Empty arguments are allowed and leave their field blank, while any other must be a number:
    // 'input "" 5' fills only the second field.
    for (std::size_t i = 1; i < w.size(); ++i)
      if (!w[i].empty() && !num(w[i], x)) return false;
    if (!p.input) {
      error = "no input window";
      return false;
    }
    // Clearing first means a one-argument input leaves no old second value behind.
    p.input->ClearFields();
    for (std::size_t i = 1; i < w.size(); ++i) p.input->field(static_cast<int>(i - 1))->setText(QString::fromStdString(w[i]));
    p.input->enterFields();
    return true;
  }
  if (c == "absolute" || c == "polar" || c == "ctrl") {
    bool on = false;
    if (!wantArgs(1, 1)) return false;
    if (!onOff(w[1], on)) {
      error = "'" + c + "' takes on or off, not '" + w[1] + "'";
      return false;
    }
    if (c == "ctrl") {
      p.ctrlHeld = on;
    } else if (p.input) {
      if (c == "absolute") p.input->SetAbsolute(on);
      if (c == "polar") p.input->SetCartesian(!on);
    }
    // A move to where the mouse already is lets the window work again with the changed mode.
    cad.mouseMovedTo(cad.mouseX, cad.mouseY);
    return true;
  }
  if (c == "field" || c == "option") {
    if (!wantArgs(c == "field" ? 2 : 1, c == "field" ? 2 : 1) || !num(w[1], x)) return false;
    const int i = static_cast<int>(x);
    NMenu2& bar = client.topBar();
    // The index must be a whole number from 0 to below NMenu2::Slots; '1.5' fails because i != x.
    if (i < 0 || i >= NMenu2::Slots || i != x) {
      error = "the top bar has no " + c + " " + w[1];
      return false;
    }
    if (c == "option") {
      if (bar.optionBox(i)->isHidden()) {
        error = "the top bar shows no option " + w[1] + " now";
        return false;
      }
      bar.ChooseOption(i);
      return true;
    }
    // A field's value may be empty and otherwise must be a number; after it is set, a MouseMove
    // broadcast follows as after a real move.
    if (!w[2].empty() && !num(w[2], y)) return false;
    if (bar.field(i)->isHidden()) {
      error = "the top bar shows no field " + w[1] + " now";
      return false;
    }
    bar.field(i)->setText(QString::fromStdString(w[2]));
    cad.broadcast(NEv::MouseMove);
    return true;
  }
  if (c == "lock") {
    bool on = false;
    if (!wantArgs(2, 2) || !num(w[1], x)) return false;
    NMenu2& bar = client.topBar();
    // The locks exist only at top-bar level 8, as toggles 0 and 1 on grid buttons 3 and 4.
    if ((x != 0 && x != 1) || bar.level != 8) {
      error = "the top bar shows no lock " + w[1] + " now";
      return false;
    }
    if (!onOff(w[2], on)) {
      error = "'lock' takes on or off, not '" + w[2] + "'";
      return false;
    }
    // The same as clicking the toggle when it is not yet as asked.
    if (bar.toggleOn(static_cast<int>(x)) != on) bar.gridButton(3 + static_cast<int>(x))->click();
    return true;
  }
  if (c == "dialog") {
    // ok may carry values; cancel takes none.
    if (args < 1 || (w[1] != "ok" && w[1] != "cancel") || (w[1] == "cancel" && args != 1)) {
      error = "'dialog' takes ok [VALUE...] or cancel";
      return false;
    }
    NDialogAnswer a;
    a.ok = w[1] == "ok";
    for (std::size_t i = 2; i < w.size(); ++i) a.values.push_back(w[i]);
    // A file dialog takes its path as the program's folder would not: below the base folder.
    p.ui.port.answers.push_back(std::move(a));
    return true;
  }
  if (c == "layer" || c == "hide" || c == "show") {
    if (!wantArgs(1, 1)) return false;
    if (!p.layerWin) {
      error = "no layer window";
      return false;
    }
    if (c == "layer") {
      // layer NAME types the name into the layer window's name field.
      p.layerWin->setNameField(w[1]);
      return true;
    }
    QListWidget* list = p.layerWin->list();
    // hide and show tick or untick the first entry whose text equals the name exactly.
    for (int i = 0; i < list->count(); ++i)
      if (list->item(i)->text() == QString::fromUtf8(w[1].c_str())) {
        list->item(i)->setCheckState(c == "show" ? Qt::Checked : Qt::Unchecked);
        return true;
      }
    error = "no layer '" + w[1] + "'";
    return false;
  }
  if (c == "layers") {
    // The layer window's buttons, and choosing an entry of its list.
    static const std::map<std::string, NLayerWin::Button> kButtons = {
        {"add", NLayerWin::Add}, {"remove", NLayerWin::Remove}, {"rename", NLayerWin::Rename},
        {"show-all", NLayerWin::ShowAll}, {"hide-all", NLayerWin::HideAll}};
    if (!p.layerWin) {
      error = "no layer window";
      return false;
    }
    // 'select NAME' is tried first; any other form must be one button word.
    if (args == 2 && w[1] == "select") {
      if (p.layerWin->selectLayer(w[2])) return true;
      error = "no layer '" + w[2] + "'";
      return false;
    }
    auto it = args == 1 ? kButtons.find(w[1]) : kButtons.end();
    if (it == kButtons.end()) {
      error = "'layers' takes add, remove, rename, show-all, hide-all or select NAME";
      return false;
    }
    p.layerWin->press(it->second);
    return true;
  }
  if (c == "open" || c == "save") {
    if (!wantArgs(1, 1)) return false;
    const std::string file = path(w[1]);
    if (c == "open") {
      p.files->openFile(file, true);
      // openFile returns nothing here, so success is judged by the store now carrying the file's
      // name; an open that fails leaves the old name and reports an error.
      if (p.cadStore->fileName != file) {
        error = "cannot open " + file;
        return false;
      }
      return true;
    }
    if (!p.files->saveFile(file)) {
      error = "cannot save " + file;
      return false;
    }
    // After a save in any format but .TXT, the saved file is opened again.
    if (extensionUpper(file) != ".TXT") p.files->openFile(file, true);
    return true;
  }
  if (c == "dump" || c == "dump-cam") {
    if (!wantArgs(0, 1)) return false;
    NGraphic* store = c == "dump" ? p.cadStore : p.camStore;
    if (!store) {
      error = "no CAM window";
      return false;
    }
    // Without an argument the dump goes to standard output; otherwise it goes to a file below the
    // base folder.
    std::FILE* f = args == 0 ? stdout : std::fopen(path(w[1]).c_str(), "wb");
    if (!f) {
      error = "cannot write " + path(w[1]);
      return false;
    }
    writeStoreJsonLines(f, store->fileName, *store);
    if (f != stdout) std::fclose(f);
    // stdout is flushed every time, so the dump comes out in order with the other printed lines.
    std::fflush(stdout);
    return true;
  }
  if (c == "tagged") {
    // The selection: the indices of the tagged elements.
    if (!wantArgs(0, 0)) return false;
    std::string line = "tagged:";
    const NGraphic& g = *p.cadStore;
    // Prints, for example, 'tagged: 0 4' when elements 0 and 4 carry TAGGED.
    for (int i = 0; i < g.elCount; ++i)
      if (g.el(i).flags & TAGGED) line += " " + std::to_string(i);
    std::printf("%s\n", line.c_str());
    std::fflush(stdout);
    return true;
  }
  if (c == "status") {
    if (!wantArgs(0, 0)) return false;
    // Without a status window nothing is printed, and the command still succeeds.
    if (p.status) {
      auto line = [](const char* name, const NText& t) {
        std::printf("%s: %s\n", name, t.text().toUtf8().constData());
      };
      line("main", p.status->mainLine());
      line("help1", p.status->help(1));
      line("help2", p.status->help(2));
      line("snap", p.status->snapLine());
      line("help3", p.status->help(3));
      std::fflush(stdout);
    }
    return true;
  }
  if (c == "column") {
    // The tool column's level and whether the CAM window is shown.
    if (!wantArgs(0, 0)) return false;
    // -1 stands for a missing tool column.
    std::printf("column: level %d, CAM mode %s\n", p.toolMenu1 ? p.toolMenu1->level : -1,
                p.camShown ? "on" : "off");
    std::fflush(stdout);
    return true;
  }
  if (c == "info") {
    // The info window of the CAD or the CAM window: its rows, then the report below them.
    if (!wantArgs(1, 1)) return false;
    NInfoWin* info = w[1] == "cad" ? p.infoCad : w[1] == "cam" ? p.infoCam : nullptr;
    if (!info) {
      error = "'info' takes cad or cam";
      return false;
    }
    // Row 1, the file's date, changes from run to run and is left out.
    for (int r = 0; r < NInfoWin::Rows; ++r)
      if (r != 1) std::printf("info %d: %s\n", r, info->rowText(r).toUtf8().constData());
    const QString report = info->reportText();
    // Each report line is printed with its own prefix; an empty report prints nothing.
    if (!report.isEmpty())
      for (const QString& l : report.split(QLatin1Char('\n')))
        std::printf("report: %s\n", l.toUtf8().constData());
    std::fflush(stdout);
    return true;
  }
  if (c == "view") {
    // The part of the drawing the CAD window shows: its lower left and upper right corners.
    if (!wantArgs(0, 0)) return false;
    if (!p.cadWin) {
      error = "no drawing window";
      return false;
    }
    const NGraphic& g = p.cadWin->store();
    // Screen y grows downwards, so the lower left corner is screen (0, h) and the upper right is
    // (w, 0).
    const int w = p.cadWin->width(), h = p.cadWin->height();
    std::printf("view: %.3f %.3f %.3f %.3f\n", static_cast<double>(g.screenToWorldX(0)),
                static_cast<double>(g.screenToWorldY(h)), static_cast<double>(g.screenToWorldX(w)),
                static_cast<double>(g.screenToWorldY(0)));
    std::fflush(stdout);
    return true;
  }
  if (c == "print") return printCommand(w, error);
  if (c == "new" || c == "undo" || c == "redo" || c == "quit") {
    if (!wantArgs(0, 0)) return false;
    if (c == "new") win_.cmFileNew();
    if (c == "undo") win_.cmUndo();
    if (c == "redo") win_.cmRedo();
    // quit only sets the flag; runFile stops after this line.
    if (c == "quit") quit_ = true;
    return true;
  }
  // A tool's own name chooses it, as "tool NAME" does.
  if (args == 0 && toolByScript(c) && toolByScript(c)->family != NFamily::Snap)
    return command({"tool", c}, error);
  // A tool name alone, with no arguments, has already run as tool NAME above; snap modes must go
  // through snap.
  error = "unknown command '" + c + "'";
  return false;
}

// print preview | close | fit | 1:1 | screen | zoom-in | zoom-out | scale S | borders L T R B
// | page NAME [landscape] | pdf FILE | placement
bool NScript::printCommand(const std::vector<std::string>& w, std::string& error) {
  NPrintJob& job = win_.print();
  const std::string what = w.size() > 1 ? w[1] : "";
  // args counts the words after the subcommand: 'print scale 2' has one.
  const std::size_t args = w.size() - 2;
  double v[4] = {};
  auto numbers = [&](std::size_t n) {
    if (args != n) {
      error = "'print " + what + "' takes " + std::to_string(n) + " numbers";
      return false;
    }
    for (std::size_t i = 0; i < n; ++i)
      if (!number(w[i + 2], v[i])) {
        error = "'" + w[i + 2] + "' is not a number";
        return false;
      }
    return true;
  };
  static const std::map<std::string, int> kModes = {
      {"fit", NPrnMenu::Fit}, {"1:1", NPrnMenu::OneToOne}, {"screen", NPrnMenu::Screen},
      {"zoom-in", NPrnMenu::ZoomIn}, {"zoom-out", NPrnMenu::ZoomOut}, {"close", NPrnMenu::Close}};
  // preview, pdf, page and placement work without an open preview; all others need one.
  if (what == "preview" && args == 0) {
    win_.cmPrintPreview();
    return true;
  }
  if (what == "pdf" && args == 1) {
    if (!job.exportPdf(path(w[2]), error)) return false;
    return true;
  }
  // 'page NAME landscape' turns the upright size; any third word other than landscape is refused.
  if (what == "page" && (args == 1 || (args == 2 && w[3] == "landscape"))) {
    NPageSize size;
    if (!pageSizeByName(w[2], size)) {
      error = "no page size '" + w[2] + "'";
      return false;
    }
    job.setPage(size, args == 2);
    // command(-1) only repaints an open preview on the new page.
    if (job.preview()) job.preview()->command(-1);
    return true;
  }
  if (what == "placement" && args == 0) {
    // The page, the mode and the view of the printout, as the preview shows it.
    const NPageSize page = job.pageSize();
    const NPrintView view = job.view();
    std::printf("print: page %.1f x %.1f mode %d zoom %.4f offset %d %d scale %.4f\n",
                static_cast<double>(page.width), static_cast<double>(page.height),
                job.placement.mode, static_cast<double>(view.zoom), view.offsetX, view.offsetY,
                static_cast<double>(view.scale()));
    std::fflush(stdout);
    return true;
  }
  NPreviewWin* preview = job.preview();
  if (!preview) {
    error = "'print " + what + "' needs the print preview (print preview)";
    return false;
  }
  // close, fit, 1:1, screen, zoom-in and zoom-out press the preview's bar buttons.
  if (auto it = kModes.find(what); it != kModes.end() && args == 0) {
    preview->command(it->second);
    return true;
  }
  if (what == "scale") {
    if (!numbers(1)) return false;
    // setScale ignores out-of-range or unchanged values without a word, so this line returns true
    // in every case.
    preview->setScale(v[0]);
    return true;
  }
  if (what == "borders") {
    if (!numbers(4)) return false;
    // Borders that leave no room change nothing and fail the script line.
    if (!preview->setBorders(static_cast<float>(v[0]), static_cast<float>(v[1]),
                             static_cast<float>(v[2]), static_cast<float>(v[3]))) {
      error = "the borders leave no room on the page; the old ones are kept";
      return false;
    }
    return true;
  }
  error = "unknown print command '" + what + "'";
  return false;
}
