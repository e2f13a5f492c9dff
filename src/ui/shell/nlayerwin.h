// The layer window: a check list of the CAD store's layers (ticked = shown) and the name
// field of the current layer, which receives new elements. It is the layer list the CAD store
// consults; the CAM store keeps its layers without a window.
#pragma once
#include <QLineEdit>
#include <QListWidget>

#include "dialogs/nmenuwin.h"
#include "port/nport.h"

struct NPointers;

class NLayerWin : public NMenuWin, public NLayerList {
 public:
  NLayerWin(NUiEnv& ui, NPointers& pointers, QWidget* parent);
  static constexpr int MsgNameField = 394;  // "Layer for new elements"

  // NLayerList
  bool ticked(int index) const override;
  void rebuild(const std::vector<NLayerItem>& items) override;
  std::string nameField() const override;
  void setNameField(std::string_view name) override;

  QListWidget* list() const { return list_; }
  QLineEdit* nameEdit() const { return name_; }
  // Applies the ticks to the store and repaints the CAD window when anything changed.
  void applyTicks();

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void paintEdges(QPainter& p) override;

 private:
  void markDirty();

  NPointers& ptr_;
  QLineEdit* name_;
  QListWidget* list_;
  bool rebuilding_ = false;
};
