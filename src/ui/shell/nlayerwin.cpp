/*
 * Builds the layer window from a name field, a check list and five image buttons, and keeps it in
 * step with the CAD store reached through the shared pointers. The store fills the list through
 * rebuild; a tick the user changes makes applyTicks hand the visibility to the store and repaint
 * the CAD window. The buttons act on the name field's text. The rebuilding_ flag keeps list
 * signals raised by the code itself from being taken as user actions, and editing the name or
 * choosing an entry marks the store's layer state dirty.
 */
#include "shell/nlayerwin.h"

#include <QMouseEvent>
#include <QPainter>

#include <cstdio>

#include "draw/ndrawwin.h"
#include "draw/nstatewin.h"
#include "qtport/nuienv.h"
#include "shell/npointers.h"

namespace {
// Place of the check list: below the name field and the row of layer buttons.
constexpr int ListTop = 45;

// The list passes a right click on to the drawing window.
class CheckList : public QListWidget {
 public:
  CheckList(QWidget* parent, std::function<void()> right) : QListWidget(parent),
      right_(std::move(right)) {}

 protected:
  // A right release goes only to the callback and is not handed to QListWidget; any other button
  // keeps the list's own behaviour.
  void mouseReleaseEvent(QMouseEvent* e) override {
    if (e->button() == Qt::RightButton && right_) {
      right_();
      return;
    }
    QListWidget::mouseReleaseEvent(e);
  }

 private:
  std::function<void()> right_;
};
}  // namespace

NLayerWin::NLayerWin(NUiEnv& ui, NPointers& pointers, QWidget* parent)
    : NMenuWin(ui, parent, 0), ptr_(pointers) {
  name_ = new QLineEdit(this);
  name_->setObjectName(QStringLiteral("layerName"));
  // 15 characters, the same limit that nameField and setNameField cut to.
  name_->setMaxLength(15);
  name_->setGeometry(6, 5, 91, 17);
  name_->setPlaceholderText(ui.msg(MsgNameField));
  name_->setToolTip(ui.msg(MsgNameField));
  list_ = new CheckList(this, [this] {
    if (ptr_.cadWin) ptr_.cadWin->rightUp();
  });
  list_->setObjectName(QStringLiteral("layerList"));
  list_->setGeometry(2, ListTop, 95, 100);
  list_->setSelectionMode(QAbstractItemView::SingleSelection);
  onRightClick = [this] {
    if (ptr_.cadWin) ptr_.cadWin->rightUp();
  };

  // Add, remove, rename, show all, hide all: 16-pixel image buttons in a row below the name.
  static constexpr int kTips[5] = {194, 338, 339, 340, 341};
  for (int k = 0; k < 5; ++k) {
    auto* b = new NButton(ui, this, 1101 + k);
    b->setUp(1501 + k, kTips[k], -1, 0, NLay::Shown | NLay::Enabled);
    // Worked: k = 0 gives x = 7 and k = 1 gives x = 25, so each 16-pixel button is 2 pixels from
    // the next, on the row from y 26 to 42, just above ListTop.
    const int x = 5 + 2 * (k + 1) + 16 * k;
    b->place(x, 2 * 5 + 16, x + 16, 2 * 5 + 32);
    b->setIconSize(QSize(14, 14));
    connect(b, &QToolButton::clicked, this, [this, k] { press(static_cast<Button>(k)); });
    buttons_[k] = b;
  }

  connect(name_, &QLineEdit::textEdited, this, [this] { markDirty(); });
  connect(list_, &QListWidget::itemChanged, this, [this](QListWidgetItem*) {
    // Ticks set by rebuild or tickAll are skipped here; tickAll applies them once at its end.
    if (!rebuilding_) applyTicks();
  });
  connect(list_, &QListWidget::currentItemChanged, this,
          [this](QListWidgetItem* item, QListWidgetItem*) {
            if (rebuilding_ || !item) return;
            name_->setText(item->text());
            markDirty();
          });
}

void NLayerWin::markDirty() {
  if (ptr_.cadStore) ptr_.cadStore->layerDirty = 1;
}

void NLayerWin::applyTicks() {
  NGraphic* g = ptr_.cadStore;
  if (!g) return;
  // The store reports whether anything changed; only then are the dirty mark and the repaint done.
  if (g->applyLayerVisibility(false)) {
    g->layerDirty = 1;
    if (ptr_.cadWin) ptr_.cadWin->Repaint();
  }
}

bool NLayerWin::ticked(int index) const {
  const QListWidgetItem* item = list_->item(index);
  // An index past the list's end counts as ticked, so a layer without an entry stays shown.
  return !item || item->checkState() == Qt::Checked;
}

void NLayerWin::rebuild(const std::vector<NLayerItem>& items) {
  rebuilding_ = true;
  list_->clear();
  for (const NLayerItem& it : items) {
    auto* item = new QListWidgetItem(fromLatin1(it.name), list_);
    item->setToolTip(item->text());  // the whole name, however narrow the window
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
    item->setCheckState(it.ticked ? Qt::Checked : Qt::Unchecked);
  }
  rebuilding_ = false;
  list_->update();
}

std::string NLayerWin::nameField() const { return toLatin1(name_->text().left(15)); }

void NLayerWin::setNameField(std::string_view name) {
  name_->setText(fromLatin1(name).left(15));
  markDirty();
}

void NLayerWin::resizeEvent(QResizeEvent*) {
  // The field and the list stay 9 and 5 pixels narrower than the window, never under 20; the list
  // fills the height below ListTop, at least 10 pixels.
  name_->setGeometry(6, 5, std::max(20, width() - 9), 17);
  list_->setGeometry(2, ListTop, std::max(20, width() - 5), std::max(10, height() - ListTop - 2));
}

void NLayerWin::paintEdges(QPainter& p) { paintTopEdge(p); }

// ---- the buttons

void NLayerWin::press(Button b) {
  switch (b) {
    case Add: addLayer(); break;
    case Remove: removeLayer(); break;
    case Rename: renameLayer(); break;
    case ShowAll: tickAll(true); break;
    case HideAll: tickAll(false); break;
  }
}

void NLayerWin::hint(int message) {
  if (ptr_.status) ptr_.status->SetHelp1(message);
}

bool NLayerWin::selectLayer(std::string_view name) {
  const QString q = fromLatin1(name);
  for (int i = 0; i < list_->count(); ++i)
    if (list_->item(i)->text() == q) {
      list_->setCurrentRow(i);
      return true;
    }
  return false;
}

void NLayerWin::addLayer() {
  NGraphic* g = ptr_.cadStore;
  const std::string name = nameField();
  // No store or an empty name field adds nothing.
  if (!g || name.empty()) return;
  g->getLayer(name.c_str(), true);
}

void NLayerWin::removeLayer() {
  NGraphic* g = ptr_.cadStore;
  const std::string name = nameField();
  if (!g) return;
  NEnv& env = g->env();
  env.ini.logText("Remove Layer:" + name);
  const int number = g->layerNumber(name.c_str());
  // An unknown name stops here after being logged, before any question is asked.
  if (number == NoLayer) return;
  const int count = g->countOnLayer(number);
  if (count > 0) {
    // Catalog messages 346 to 348 word the question for a single element, 335 to 337 for several;
    // snprintf cuts the text at 512 bytes.
    const bool one = count == 1;
    char text[512];
    std::snprintf(text, sizeof text, "%s %d %s '%s'.\n%s", env.msg.str(one ? 346 : 335).c_str(),
                  count, env.msg.str(one ? 347 : 336).c_str(), name.c_str(),
                  env.msg.str(one ? 348 : 337).c_str());
    env.ini.logText(text);
    // Any answer but Yes keeps the layer and its elements.
    if (env.msg.boxText(text, 276, NBox::YesNo | NBox::IconQuestion) != NBox::AnsYes) return;
    env.ini.logText("Del elements on layer:");
    env.ini.logInt(number);
    // The layer's elements, shown or hidden, go as one step that undo can revert.
    NDc* dc = ptr_.cadWin ? &ptr_.cadWin->dc() : nullptr;
    if (dc) {
      dc->setRop(NRop::Copy);
      g->selectPen(dc, NColors::White);
    }
    for (int i = 0; i < g->elCount; ++i) {
      NElement& e = g->el(i);
      // Elements already marked UNDO are passed over; visible ones are drawn again with the white
      // pen before deletion, so they leave the screen.
      if ((e.flags & UNDO) || e.Layernumber != number) continue;
      if (dc && (e.flags & VISIBLE)) g->paintElement(dc, e);
      g->deleteElement(e);
    }
    if (dc) g->selectPen(dc, NColors::Black);
    g->newUndoStep();
  }
  env.ini.logText("Remove layer:");
  env.ini.logInt(number);
  g->removeLayer(number);
  g->updateLayerList();
  // Clearing the field goes through setNameField, which also marks the store dirty.
  setNameField("");
  g->layerDirty = 1;
  if (ptr_.cadWin) ptr_.cadWin->Repaint();
}

void NLayerWin::renameLayer() {
  NGraphic* g = ptr_.cadStore;
  if (!g) return;
  QListWidgetItem* item = list_->currentItem();
  if (!item) {
    hint(MsgNoSelection);
    return;
  }
  const std::string oldName = toLatin1(item->text());
  const std::string newName = nameField();
  // Two layers of one name would make every lookup by name reach only one of them.
  if (newName.empty()) {
    hint(MsgNameEmpty);
    return;
  }
  const int number = g->layerNumber(oldName.c_str());
  const int other = g->layerNumber(newName.c_str());
  // Worked: renaming A to B while another layer is named B shows the hint; renaming A to A finds
  // other == number and returns on the next check without a change.
  if (other != NoLayer && other != number) {
    hint(MsgNameTaken);
    return;
  }
  if (number == NoLayer || other == number) return;
  g->renameLayer(number, newName.c_str());
  g->updateLayerList();
  // Making the renamed entry current also puts its name in the field through currentItemChanged.
  selectLayer(newName);
  g->layerDirty = 1;
}

void NLayerWin::tickAll(bool on) {
  rebuilding_ = true;
  // rebuilding_ stops one applyTicks per item; the single call after the loop applies them
  // together.
  for (int i = 0; i < list_->count(); ++i)
    list_->item(i)->setCheckState(on ? Qt::Checked : Qt::Unchecked);
  rebuilding_ = false;
  applyTicks();
}
