#include "shell/ntoolcolumn.h"

#include <QPainter>

#include "draw/ndrawwin.h"
#include "draw/ninputwin.h"
#include "qtport/nuienv.h"
#include "shell/npointers.h"

namespace {
// Button states of the column: main-level buttons and all the others.
constexpr std::uint32_t kMainState = 69, kOtherState = 5;
constexpr int kUndoIcon = 1400, kRedoIcon = 1401, kUndoTip = 116, kRedoTip = 117;
}  // namespace

NMenu1::NMenu1(NUiEnv& ui, NPointers& pointers, QWidget* parent)
    : NMenuWin(ui, parent, 0), ptr_(pointers) {
  columns = Columns;
  rows = Rows;
  buttonSize = 33;
  separatorGap = 4;
  originX = 2;
  originY = 4;
  horizontal = false;
  levelCount = 64;
  for (int i = 0; i < Buttons; ++i) {
    auto* b = new NButton(ui, this, 100 + i);
    b->setUp(-1, -1, -1, 0, 0);
    connect(b, &QToolButton::clicked, this, [this, i] {
      if (ptr_.focusMain) ptr_.focusMain();
      PressButton(i);
    });
    gridButtons.push_back(b);
  }
  for (int i = 0; i < 2; ++i) {
    auto* b = new NButton(ui, this, 132 + i);
    b->setUp(i == 0 ? kUndoIcon : kRedoIcon, i == 0 ? kUndoTip : kRedoTip, -1, i == 0 ? 'u' : 'U',
             kOtherState);
    connect(b, &QToolButton::clicked, this, [this, i] {
      if (ptr_.focusMain) ptr_.focusMain();
      if (i == 0 && onUndo) onUndo();
      if (i == 1 && onRedo) onRedo();
    });
    extraButtons.push_back(b);
  }
  ShowLevel(0, true);
}

bool NMenu1::pendingEdit() const {
  return ptr_.cadWin && ptr_.cadWin->tagTool().pendingEdit != 0;
}

void NMenu1::configure(int n) {
  for (NButton* b : gridButtons) {
    b->setUp(-1, -1, -1, 0, 0);
    b->setLatched(false);
    b->setCheckable(false);
  }
  const NLevelInfo* info = levelInfo(n);
  level = n;
  if (!info) return;
  layout = std::string(info->layout);
  const std::uint32_t state = n == 0 ? kMainState : kOtherState;
  for (std::size_t i = 0; i < info->buttons.size() && i < gridButtons.size(); ++i) {
    const NLevelButton& lb = info->buttons[i];
    NButton* b = gridButtons[i];
    switch (lb.kind) {
      case NButtonKind::Empty: break;
      case NButtonKind::Level:
      case NButtonKind::Inert: b->setUp(lb.icon, lb.tip, -1, 0, state); break;
      case NButtonKind::Tool: {
        const NToolInfo* t = toolById(lb.target);
        if (!t) break;
        // The CAM runs' button stays an ordinary one on the main level.
        b->setUp(t->icon, t->tip, -1, t->key, state);
        break;
      }
    }
  }
  // The done button is there only while an edit tool waits for its selection.
  if (n == SelectionLevel && !pendingEdit())
    if (NButton* done = gridButton(10)) done->hide();
}

void NMenu1::ShowLevel(int n, bool relayout) {
  configure(n);
  if (!relayout) return;
  LayoutButtons();
  // The done button of a pending edit spans both columns.
  if (n == SelectionLevel && pendingEdit()) {
    NButton* done = gridButton(10);
    NButton* beside = gridButton(11);
    if (done) {
      const QRect r = done->geometry();
      done->place(r.left(), r.top(), r.right() + 1 + buttonSize + 3, r.bottom() + 1);
    }
    if (beside) beside->hide();
  }
  if (ptr_.input) {
    if (n == SnapLevel)
      ptr_.input->ShowLabels();
    else
      ptr_.input->HideLabels();
  }
  update();
}

void NMenu1::Reset() {
  stackTop = 0;
  ResetPressed();
  ShowLevel(0, true);
}

void NMenu1::PressButton(int index, int n) {
  if (n < 0) n = level;
  const NLevelInfo* info = levelInfo(n);
  if (!info || index < 0 || index >= static_cast<int>(info->buttons.size())) return;
  const NLevelButton& lb = info->buttons[static_cast<std::size_t>(index)];
  if (!lb.repeatable && n == lastLevel && index == lastIndex) return;
  lastLevel = n;
  lastIndex = index;
  act(lb, n);
}

void NMenu1::act(const NLevelButton& lb, int n) {
  NDrawWin* cad = ptr_.cadWin;
  switch (lb.kind) {
    case NButtonKind::Empty:
    case NButtonKind::Inert: return;
    case NButtonKind::Level:
      // Choosing the selection level from the main level starts a plain selection.
      if (lb.target == SelectionLevel && n == 0 && cad) cad->tagTool().pendingEdit = 0;
      PushLevel();
      ShowLevel(lb.target, true);
      return;
    case NButtonKind::Tool: break;
  }
  const NToolInfo* t = toolById(lb.target);
  if (!t || !cad) return;
  if (t->family == NFamily::Snap) {
    cad->SelectSnapMode(t->id);
    return;
  }
  if (t->after == NAfter::Pending) {
    cad->tagTool().pendingEdit = t->id;
    PushLevel();
    ShowLevel(SelectionLevel, true);
    return;
  }
  cad->SelectTool(t->id);
  // The view tools that draw act in the CAM window too.
  if ((t->id == 301 || t->id == 303) && ptr_.camWin) ptr_.camWin->SelectTool(t->id);
  // A tool that ended at once (the text tool whose dialog was cancelled) leaves the column
  // as it is: no snap modes without a tool that takes points.
  if (cad->currentTool != t->id || !cad->toolRunning()) return;
  if (t->after == NAfter::Snaps) {
    PushLevel();
    ShowLevel(SnapLevel, true);
  } else if (t->after == NAfter::Disables) {
    DisableButtons();
  }
}

void NMenu1::PushLevel() {
  if (level >= 1 && level <= 100 && stackTop < StackSize) levelStack[++stackTop] = level;
}

void NMenu1::Back() {
  if (level < 1 || level > 100) return;
  EnableButtons();
  if (stackTop > 0)
    ShowLevel(levelStack[stackTop--], true);
  else
    ShowLevel(defaultLevel, true);
}

bool NMenu1::KeyPressed(QChar key) {
  if (key.isNull() || key.unicode() > 0x7f) return false;
  const char c = static_cast<char>(key.unicode());
  bool taken = false;
  const int shown = level;
  std::vector<bool> disabled;
  for (NButton* b : gridButtons) disabled.push_back(!b->isEnabled());
  // Every level's buttons with this key; the table knows them.
  for (const NLevelInfo& info : levels()) {
    for (std::size_t i = 0; i < info.buttons.size(); ++i) {
      const NLevelButton& lb = info.buttons[i];
      if (lb.kind != NButtonKind::Tool) continue;
      const NToolInfo* t = toolById(lb.target);
      if (!t || t->key != c) continue;
      taken = true;
      PressButton(static_cast<int>(i), info.level);
    }
  }
  // The level shown again, as it was (a key that opened another level has shown that one).
  if (level == shown) {
    configure(level);
    for (std::size_t i = 0; i < gridButtons.size(); ++i)
      if (disabled[i]) gridButtons[i]->disableButton();
  }
  if (c == 'u' && onUndo) {
    onUndo();
    taken = true;
  } else if (c == 'U' && onRedo) {
    onRedo();
    taken = true;
  }
  return taken;
}

void NMenu1::resizeEvent(QResizeEvent*) {
  // Undo and redo side by side at the foot.
  const int y2 = height() - originY;
  if (extraButtons.size() == 2) {
    extraButtons[0]->place(originX, y2 - 25, originX + buttonSize, y2);
    const int x = originX + buttonSize + separatorGap;
    extraButtons[1]->place(x, y2 - 25, x + buttonSize, y2);
  }
}

void NMenu1::paintEdges(QPainter& p) {
  paintTopEdge(p);
  p.setPen(ui_.styles.shadow());
  p.drawLine(width() - 1, 0, width() - 1, height() - 1);
}
