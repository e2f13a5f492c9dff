#include "shell/nlayerwin.h"

#include <QMouseEvent>
#include <QPainter>

#include "draw/ndrawwin.h"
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

  connect(name_, &QLineEdit::textEdited, this, [this] { markDirty(); });
  connect(list_, &QListWidget::itemChanged, this, [this](QListWidgetItem*) {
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
  if (g->applyLayerVisibility(false)) {
    g->layerDirty = 1;
    if (ptr_.cadWin) ptr_.cadWin->Repaint();
  }
}

bool NLayerWin::ticked(int index) const {
  const QListWidgetItem* item = list_->item(index);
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
  name_->setGeometry(6, 5, std::max(20, width() - 9), 17);
  list_->setGeometry(2, ListTop, std::max(20, width() - 5), std::max(10, height() - ListTop - 2));
}

void NLayerWin::paintEdges(QPainter& p) { paintTopEdge(p); }
