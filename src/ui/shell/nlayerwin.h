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

  // The five buttons, each on the name field's text: add the layer, remove it (asking first
  // when it holds elements; they are deleted as one undo step), rename the selected layer to
  // it, show all layers, hide all layers.
  enum Button { Add, Remove, Rename, ShowAll, HideAll };
  void press(Button b);
  NButton* button(Button b) const { return buttons_[b]; }
  // Selects the list entry of a layer (its name goes into the name field); false when none.
  bool selectLayer(std::string_view name);
  // Hint-line messages of a refused rename.
  static constexpr int MsgNameTaken = 369, MsgNameEmpty = 375, MsgNoSelection = 376;

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void paintEdges(QPainter& p) override;

 private:
  void markDirty();
  void addLayer();
  void removeLayer();
  void renameLayer();
  void tickAll(bool on);
  void hint(int message);

  NPointers& ptr_;
  QLineEdit* name_;
  QListWidget* list_;
  NButton* buttons_[5] = {};
  bool rebuilding_ = false;
};
