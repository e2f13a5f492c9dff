/*
 * Builds and runs the text dialog: six number fields, an automatic-spacing box, alignment and path
 * radio groups, a two-entry font list and a plain text editor with a nine-button tool bar.
 * present() loads an NTextSettings into the controls, and run() executes the dialog and hands back
 * the result_ that onOk() built through taken(). The automatic box ties the three spacing fields
 * to the height through heightChanged(), and a straight path makes the radius read-only. Text
 * moves between the element's Latin-1 CR LF form and the editor's LF form through editorText() and
 * elementText(). Scripts fill the same controls through fillScripted(), and a refused word turns
 * OK into Cancel.
 */
#include "dialogs/ndlgfont.h"

#include <QDialog>
#include <QFileDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTextBlock>
#include <QTextCursor>

#include "base/nfiles.h"
#include "dialogs/nnumbers.h"
#include "formats/ntxt.h"
#include "qtport/nuienv.h"
#include "store/nelement.h"

namespace {
// The four bits the dialog owns; every other style bit passes through.
constexpr std::uint32_t OwnedBits = CENTER | RIGHT | ROUNDIN | ROUNDOUT;

// Factors of the spacings that follow the height.
constexpr double CharFactor = 0.2, BlankFactor = 0.6, LineFactor = 1.4;

// One number row: control id, label message, the text the field is made with, and the characters
// its filter lets through.
struct FieldRow {
  int id, label;
  const char* layoutText;
  const char* filter;
};
// present() and taken() pair values with rows by this order: height, character spacing, blank,
// line spacing, angle, radius; only the angle's filter admits '-'.
constexpr FieldRow kRows[] = {
    {NDlgFont::IdHeight, 158, "10.0", "0-9."},
    {NDlgFont::IdCharSpacing, 159, "2.0", "0-9."},
    {NDlgFont::IdBlank, 160, "2.0", "0-9."},
    {NDlgFont::IdLineSpacing, 161, "12.0", "0-9."},
    {NDlgFont::IdAngle, 162, "0.0", "0-9.-"},
    {NDlgFont::IdRadius, 163, "0.0", "0-9."},
};

// group is the id of the group box the button sits in, 1351 for alignment and 1352 for path,
// matching the boxes build() makes.
struct RadioSpec {
  int id, icon, x, y, group;
};
constexpr RadioSpec kRadios[] = {
    {NDlgFont::IdLeft, 2010, 22, 190, 1351},     {NDlgFont::IdCenter, 2012, 80, 190, 1351},
    {NDlgFont::IdRight, 2013, 138, 190, 1351},   {NDlgFont::IdStraight, 2001, 22, 241, 1352},
    {NDlgFont::IdRoundIn, 2002, 80, 241, 1352},  {NDlgFont::IdRoundOut, 2003, 138, 241, 1352},
};

// icon, tool tip of the editor's tool bar, in order.
constexpr int kToolIcons[NDlgFont::Tools] = {201, 202, 203, 250, 251, 252, 254, 255, 253};
// Both tables are indexed by Tool, so they must keep the enum's order; askFile() and search()
// reuse tips 178, 179, 183 and 184 as captions.
constexpr int kToolTips[NDlgFont::Tools] = {177, 178, 179, 180, 181, 182, 183, 184, 185};

// The editor shows lines separated by LF; the element holds CR LF.
QString editorText(const std::string& latin1) {
  QString t = fromLatin1(latin1);
  // CR LF goes first, so "a\r\nb\rc" becomes "a\nb\nc" instead of CR LF yielding two breaks.
  t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  t.replace(QLatin1Char('\r'), QLatin1Char('\n'));
  return t;
}

// The editor's text as Latin-1 with CR LF; characters outside Latin-1 become '?' (counted).
std::string elementText(const QString& editor, int* unshowable) {
  // Each QChar is one UTF-16 unit; a unit below 256 is the same Latin-1 byte, so "é\n😀" gives E9,
  // CR, LF, '?' with one lost.
  std::string out;
  int lost = 0;
  for (QChar c : editor) {
    if (c == QLatin1Char('\n')) {
      out += "\r\n";
    } else if (c.unicode() < 256) {
      out += static_cast<char>(c.unicode());
    } else {
      // A pair of surrogates is one character.
      if (c.isLowSurrogate()) continue;
      out += '?';
      ++lost;
    }
  }
  // unshowable may be null, as taken() passes by default.
  if (unshowable) *unshowable = lost;
  return out;
}
}  // namespace

NDlgFont::NDlgFont(NUiEnv& ui, QWidget* parent, int titleMessage)
    : NDlgWin(ui, parent, titleMessage, Width, Height) {
  setHelpName("dlg_font");
  build();
}

void NDlgFont::build() {
  // The group boxes first, so that the controls lie above them.
  struct Group {
    int id, title, x, y, w, h;
  };
  const Group groups[] = {{1350, 164, 10, 7, 185, 161},
                          {1351, 165, 10, 174, 185, 45},
                          {1352, 167, 10, 225, 185, 45}};
  for (const Group& gr : groups) {
    auto* box = new QGroupBox(ui_.msg(gr.title), this);
    box->setObjectName(QString::number(gr.id));
    box->setGeometry(gr.x, gr.y, gr.w, gr.h);
    others.push_back(box);
  }
  auto_ = new NCheckBox(ui_, this, this, IdAuto, 19, 22, 170, 17, -1, 170,
                        NLay::Shown | NLay::Enabled);
  checks.push_back(auto_);
  setRowCount(static_cast<int>(std::size(kRows)));
  // Six rows 20 pixels apart run from y 42 to 142, inside the first group box (7 to 168).
  int y = 42;
  for (const FieldRow& r : kRows) {
    labels.push_back(new NStatic(this, -1, ui_.msg(r.label), 19, y, 110, 17, 0));
    auto* f = new NInp(this, this, r.id, QString::fromLatin1(r.layoutText), 131, y, 55, 17,
                       NLay::Shown | NLay::Framed | NLay::Enabled);
    f->setCharFilter(QString::fromLatin1(r.filter));
    fields.push_back(f);
    y += 20;
  }
  // Fires on every keystroke and on every setValue(), which is what lets present() rely on the
  // height rewriting the spacings.
  connect(field(IdHeight), &QLineEdit::textChanged, this, [this] { heightChanged(); });
  for (const RadioSpec& r : kRadios)
    radios.push_back(new NRadioBut(ui_, this, this, r.id, r.x, r.y, 40, 20, r.icon, -1,
                                   NLay::Shown | NLay::Enabled, r.group));

  labels.push_back(new NStatic(this, -1, ui_.msg(166), 208, 222, 60, 17, 0));
  fonts_ = new QListWidget(this);
  fonts_->setObjectName(QString::number(IdFonts));
  fonts_->setGeometry(206, 237, 96, 50);
  fonts_->addItem(ui_.msg(168));
  fonts_->addItem(ui_.msg(169));
  fonts_->setCurrentRow(0);
  others.push_back(fonts_);

  labels.push_back(new NStatic(this, -1, ui_.msg(173), 208, 45, 60, 17, 0));
  editor_ = new QPlainTextEdit(this);
  editor_->setObjectName(QString::number(IdEditor));
  // The editor takes what is left of the width: 560 - 16 - 208 = 336 pixels.
  editor_->setGeometry(208, 64, Width - 16 - 208, 154);
  editor_->setFont(ui_.styles.font(NStyles::Small));
  // Tab moves on to the next control; it is never put into the text.
  editor_->setTabChangesFocus(true);
  others.push_back(editor_);

  for (int t = 0; t < Tools; ++t) {
    auto* b = new NButton(ui_, this, IdToolFirst + t);
    b->setUp(kToolIcons[t], kToolTips[t], -1, 0, -1);
    // Four extra pixels after every third button: t = 3 gives 208 + 78 + 4 = 290, and t = 8 gives
    // 424 with a right edge of 450.
    const int x = 208 + 26 * t + 4 * (t / 3);
    b->place(x, 14, x + 26, 40);
    b->setIconSize(QSize(20, 20));
    connect(b, &QToolButton::clicked, this, [this, t] { runTool(static_cast<Tool>(t)); });
    tools_[t] = b;
    buttons.push_back(b);
  }
  addStandardButtons(1900, 126, 127, 334);
  editor_->setFocus();
}

// Linear search by id; nullptr when no field has it, and the callers here use the result directly,
// so they pass only ids from kRows.
NInp* NDlgFont::field(int id) const {
  for (NInp* f : fields)
    if (f->id == id) return f;
  return nullptr;
}

NRadioBut* NDlgFont::radio(int id) const {
  for (NRadioBut* r : radios)
    if (r->id == id) return r;
  return nullptr;
}

// Sets the check, then runs the handlers a click reaches, so controlChanged() also updates the
// radius field when a path button is marked.
void NDlgFont::mark(int radioId) {
  NRadioBut* r = radio(radioId);
  r->setChecked(true);
  radioMarked(r);
  controlChanged(radioId);
}

void NDlgFont::present(const NTextSettings& s) {
  if (s.autoSpacing) {
    auto_->setChecked(true);
    autoChanged();
  }
  // The height first: with automatic spacing it rewrites the three spacing fields, which then
  // take the given values.
  const double values[] = {s.height, s.charSpacing, s.blankWidth, s.lineSpacing, s.angle,
                           s.radius};
  for (std::size_t i = 0; i < std::size(kRows); ++i) field(kRows[i].id)->setValue(values[i]);
  // CENTER wins over RIGHT when both bits are set, and neither gives Left; CENTER | ROUNDOUT marks
  // Center and Outside.
  mark((s.style & CENTER) ? IdCenter : (s.style & RIGHT) ? IdRight : IdLeft);
  mark((s.style & ROUNDIN) ? IdRoundIn : (s.style & ROUNDOUT) ? IdRoundOut : IdStraight);
  // A font number the list does not hold shows the first font rather than none.
  fonts_->setCurrentRow(s.font >= 0 && s.font < fonts_->count() ? s.font : 0);
  editor_->setPlainText(editorText(s.text));
  // The whole style is kept so that taken() can pass through the bits outside OwnedBits.
  style_ = s.style;
}

int NDlgFont::run(NTextSettings& settings) {
  present(settings);
  editor_->setFocus();
  // Anything but OK, including closing the window, reports Cancel and leaves settings unchanged.
  if (Execute() != ResultOk) return ResultCancel;
  settings = result_;
  return ResultOk;
}

NTextSettings NDlgFont::taken(int* unshowable) const {
  NTextSettings s;
  s.autoSpacing = auto_->isChecked();
  // The fields give doubles; the settings keep floats.
  s.height = static_cast<float>(field(IdHeight)->value());
  s.charSpacing = static_cast<float>(field(IdCharSpacing)->value());
  s.blankWidth = static_cast<float>(field(IdBlank)->value());
  s.lineSpacing = static_cast<float>(field(IdLineSpacing)->value());
  s.angle = static_cast<float>(field(IdAngle)->value());
  s.radius = static_cast<float>(field(IdRadius)->value());
  // Owned bits are cleared and set again from the radios; Left and Straight add no bit.
  std::uint32_t style = style_ & ~OwnedBits;
  if (radio(IdCenter)->isChecked()) style |= CENTER;
  if (radio(IdRight)->isChecked()) style |= RIGHT;
  if (radio(IdRoundIn)->isChecked()) style |= ROUNDIN;
  if (radio(IdRoundOut)->isChecked()) style |= ROUNDOUT;
  s.style = style;
  // currentRow() is -1 with no selection, which becomes font 0.
  s.font = std::max(0, fonts_->currentRow());
  s.text = elementText(editor_->toPlainText(), unshowable);
  return s;
}

void NDlgFont::onOk() {
  // A script with a refused word never stores anything: OK ends as Cancel.
  if (scriptRefused_) {
    done(ResultCancel);
    return;
  }
  int unshowable = 0;
  result_ = taken(&unshowable);
  // Said once: the text is kept, with '?' where the fonts have no character.
  if (unshowable > 0) ui_.port.hint(ui_.env.msg.str(MsgUnshowableCharacters));
  copyRowValues();
  done(ResultOk);
}

void NDlgFont::controlChanged(int id) {
  NDlgWin::controlChanged(id);
  if (id == IdAuto) autoChanged();
  if (id == IdStraight || id == IdRoundIn || id == IdRoundOut) pathChanged();
}

void NDlgFont::heightChanged() {
  // Without automatic spacing the three fields keep whatever the user typed.
  if (!auto_->isChecked()) return;
  double h = field(IdHeight)->value();
  // A height above 31999 counts as 0, so every spacing becomes 0; height 10 gives 2, 6 and 14.
  if (h > 31999.0) h = 0.0;
  field(IdCharSpacing)->setValue(CharFactor * h);
  field(IdBlank)->setValue(BlankFactor * h);
  field(IdLineSpacing)->setValue(LineFactor * h);
}

void NDlgFont::autoChanged() {
  const bool on = auto_->isChecked();
  // Read-only while automatic, so those fields can only follow the height.
  for (int id : {IdCharSpacing, IdBlank, IdLineSpacing}) field(id)->setReadOnly(on);
  if (on) heightChanged();
}

void NDlgFont::pathChanged() {
  // Only a round path (inside or outside) uses a radius.
  field(IdRadius)->setReadOnly(radio(IdStraight)->isChecked());
}

// ---- the editor's tool bar

void NDlgFont::runTool(Tool t) {
  switch (t) {
    case Clear: {
      // Through the cursor, so that undo brings the text back.
      QTextCursor c(editor_->document());
      c.select(QTextCursor::Document);
      c.removeSelectedText();
      break;
    }
    case Open: openFile(); break;
    case SaveAs: saveFile(); break;
    case Cut: editor_->cut(); break;
    case Copy: editor_->copy(); break;
    case Paste: editor_->paste(); break;
    case Find: search(false); break;
    case Replace: search(true); break;
    case Undo: editor_->undo(); break;
    // Tools is the button count, not a button; it is listed only to cover the whole enum.
    case Tools: break;
  }
  // Every tool hands focus back to the editor, also after a file or search dialog.
  editor_->setFocus();
}

QString NDlgFont::askFile(bool save) {
  // The file dialog can change the main window's caption; it is saved here and put back
  // afterwards.
  QWidget* main = parentWidget() ? parentWidget()->window() : nullptr;
  const QString caption = main ? main->windowTitle() : QString();
  const auto& hook = save ? saveDialogHook : openDialogHook;
  const QString filter = QStringLiteral("Text (*.txt);;* (*)");
  QString path;
  // A test hook replaces the file dialog; an empty path means Cancel for both.
  if (hook)
    path = hook();
  else if (save)
    path = QFileDialog::getSaveFileName(this, ui_.msg(179), QString(), filter);
  else
    path = QFileDialog::getOpenFileName(this, ui_.msg(178), QString(), filter);
  if (main) main->setWindowTitle(caption);
  return path;
}

void NDlgFont::openFile() {
  const QString path = askFile(false);
  if (path.isEmpty()) return;
  std::string bytes;
  // On a read failure message 2 is shown with the path, and the editor keeps its text.
  if (!readWholeFile(toPath(path), bytes)) {
    ui_.env.msg.boxText(ui_.env.msg.str(2) + "\n\n" + toPath(path), 0,
                        NBox::Ok | NBox::IconError);
    return;
  }
  // The same reading as a text file: UTF-8 or Latin-1, any line ends.
  int unshowable = 0;
  const std::string text = txtDialogText(bytes, &unshowable);
  if (unshowable > 0) ui_.port.hint(ui_.env.msg.str(MsgUnshowableCharacters));
  // Replaced as one edit, so that undo brings the old text back.
  QTextCursor c(editor_->document());
  c.select(QTextCursor::Document);
  c.insertText(editorText(text));
}

void NDlgFont::saveFile() {
  const QString path = askFile(true);
  if (path.isEmpty()) return;
  int unshowable = 0;
  // The file gets the element's form, Latin-1 with CR LF, so unshowable characters are reported
  // here as well.
  const std::string text = elementText(editor_->toPlainText(), &unshowable);
  if (unshowable > 0) ui_.port.hint(ui_.env.msg.str(MsgUnshowableCharacters));
  std::string error;
  // Whole or not at all: a failed save leaves the file as it was.
  if (!replaceFile(toPath(path), txtEditorFileBytes(text), &error))
    ui_.env.msg.boxText(ui_.env.msg.str(27) + "\n\n" + toPath(path) + "\n" + error, 0,
                        NBox::Ok | NBox::IconError);
}

// An empty text finds nothing; otherwise the search wraps once to the top, and the second find
// fails only when no match exists at all.
bool NDlgFont::findNext(const QString& what) {
  if (what.isEmpty()) return false;
  if (editor_->find(what)) return true;
  // Round again from the top.
  QTextCursor c = editor_->textCursor();
  c.movePosition(QTextCursor::Start);
  editor_->setTextCursor(c);
  return editor_->find(what);
}

void NDlgFont::search(bool replacing) {
  Search s;
  if (searchHook) {
    if (!searchHook(replacing, s)) return;
  } else {
    // The fallback dialog starts with the current selection; the replace field and Replace All
    // appear only when replacing.
    QDialog d(this);
    d.setWindowTitle(ui_.msg(replacing ? 184 : 183));
    auto* findEdit = new QLineEdit(&d);
    findEdit->setText(editor_->textCursor().selectedText());
    auto* withEdit = new QLineEdit(&d);
    auto* findLabel = new QLabel(ui_.msg(183), &d);
    auto* withLabel = new QLabel(ui_.msg(184), &d);
    findLabel->setGeometry(10, 12, 80, 20);
    findEdit->setGeometry(95, 10, 200, 22);
    withLabel->setGeometry(10, 40, 80, 20);
    withEdit->setGeometry(95, 38, 200, 22);
    withLabel->setVisible(replacing);
    withEdit->setVisible(replacing);
    auto* go = new QPushButton(ui_.msg(replacing ? 184 : 183), &d);
    auto* all = new QPushButton(ui_.msg(MsgReplaceAll), &d);
    auto* cancel = new QPushButton(ui_.msg(127), &d);
    go->setGeometry(10, 72, 90, 26);
    all->setGeometry(105, 72, 100, 26);
    cancel->setGeometry(210, 72, 85, 26);
    all->setVisible(replacing);
    go->setDefault(true);
    // Captured by reference: only the Replace All button sets it before accepting.
    bool every = false;
    connect(go, &QPushButton::clicked, &d, &QDialog::accept);
    connect(all, &QPushButton::clicked, &d, [&] {
      every = true;
      d.accept();
    });
    connect(cancel, &QPushButton::clicked, &d, &QDialog::reject);
    d.resize(305, 108);
    if (d.exec() != QDialog::Accepted) return;
    s.find = findEdit->text();
    s.replaceWith = withEdit->text();
    s.all = every;
  }
  if (s.find.isEmpty()) return;
  bool found = false;
  // The edit block makes every replacement one undo step; each find resumes after the text just
  // inserted, so replacing "a" with "aa" in "a b a" gives "aa b aa" and ends.
  if (replacing && s.all) {
    QTextCursor edit(editor_->document());
    edit.beginEditBlock();
    QTextCursor at(editor_->document());
    while (true) {
      at = editor_->document()->find(s.find, at);
      if (at.isNull()) break;
      at.insertText(s.replaceWith);
      found = true;
    }
    edit.endEditBlock();
  } else {
    // A single replace swaps only a selection that equals the search text, as a previous Find left
    // it, then moves on; the first press on unselected text only finds.
    if (replacing && editor_->textCursor().selectedText() == s.find) {
      editor_->textCursor().insertText(s.replaceWith);
      found = true;
    }
    // found stays true after a replacement even when no further match exists.
    found = findNext(s.find) || found;
  }
  if (!found) ui_.port.hint(ui_.env.msg.str(MsgNotFound));
}

// ---- scripts

void NDlgFont::fillScripted(const std::vector<std::string>& values) {
  // The text first (as typed, lines separated by line feeds; left as it is when the first value
  // is already a setting), then NAME=VALUE pairs for the rest of the dialog.
  scriptRefused_ = false;
  struct Named {
    const char* name;
    int id;
  };
  static constexpr Named kFields[] = {{"height", IdHeight}, {"spacing", IdCharSpacing},
                                      {"blank", IdBlank},   {"line", IdLineSpacing},
                                      {"angle", IdAngle},   {"radius", IdRadius}};
  static constexpr Named kMarks[] = {{"left", IdLeft},      {"center", IdCenter},
                                     {"right", IdRight},    {"straight", IdStraight},
                                     {"inside", IdRoundIn}, {"outside", IdRoundOut}};
  auto isSetting = [](const std::string& v) {
    const std::string name = v.substr(0, v.find('='));
    if (name.size() == v.size()) return false;
    for (const char* n : {"height", "spacing", "blank", "line", "angle", "radius", "auto",
                          "align", "path", "font"})
      if (name == n) return true;
    return false;
  };
  std::size_t first = 0;
  // The first value is text unless it is NAME=VALUE with a known name: "height=12" is a setting,
  // "Hello=World" is text.
  if (!values.empty() && !isSetting(values[0])) {
    editor_->setPlainText(QString::fromUtf8(values[0].c_str()));
    first = 1;
  }
  for (std::size_t i = first; i < values.size(); ++i) {
    const std::string& v = values[i];
    const auto eq = v.find('=');
    const std::string name = v.substr(0, eq);
    const std::string value = eq == std::string::npos ? "" : v.substr(eq + 1);
    const QString q = QString::fromStdString(value);
    bool taken = false;
    for (const Named& n : kFields) {
      // What the field's filter refuses could not have been typed.
      if (name != n.name || !field(n.id)->filterTakes(q)) continue;
      field(n.id)->setText(q);
      taken = true;
    }
    if (name == "auto" && (value == "on" || value == "off")) {
      auto_->setChecked(value == "on");
      autoChanged();
      taken = true;
    }
    if (name == "align" || name == "path")
      for (const Named& n : kMarks)
        if (value == n.name && (n.id <= IdRight) == (name == "align")) {
          mark(n.id);
          taken = true;
        }
    if (name == "font" && (value == "0" || value == "1")) {
      fonts_->setCurrentRow(value == "1" ? 1 : 0);
      taken = true;
    }
    // A word without '=' is refused even when a field took its empty value; later words still run,
    // and scriptRefused_ makes OK cancel.
    if (!taken || eq == std::string::npos) {
      ui_.port.note("text dialog: cannot take '" + v + "'");
      scriptRefused_ = true;
    }
  }
}
