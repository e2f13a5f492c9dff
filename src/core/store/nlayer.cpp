// The layer table of the store: creation by name, numbering, sorting, removal, visibility.
#include <algorithm>
#include <cstring>
#include <string>

#include "store/ngraphic.h"

namespace {

// Names are cut to their first 16 characters before they are stored or compared.
std::string cut16(const char* name) { return std::string(name, strnlen(name, 16)); }

// Clears all 17 bytes before copying at most 16, so a stored name is always terminated and any
// longer name is cut.
void setName(NLayer& l, const std::string& name) {
  std::memset(l.name, 0, sizeof l.name);
  std::memcpy(l.name, name.data(), std::min<std::size_t>(name.size(), 16));
}

}  // namespace

// Every entry becomes free with number 0, and the window's list and name field are emptied.
// layerDirty makes the next actualLayerNumber read the name field again.
void NGraphic::resetLayers() {
  for (NLayer& l : layerTable) {
    l.flags = 0;
    std::memset(l.name, 0, sizeof l.name);
    l.number = 0;
  }
  if (layerList_) {
    layerList_->rebuild({});
    layerList_->setNameField("");
  }
  layerDirty = 1;
}

void NGraphic::updateLayerList() {
  if (!layerList_) return;
  std::vector<NLayerItem> items;
  for (const NLayer& l : layerTable)
    if (l.inUse()) items.push_back(NLayerItem{l.name, l.shown()});
  layerList_->rebuild(items);
}

// An in-use layer whose name matches the first 16 characters is returned as it is. Otherwise the
// lowest number from 0 to 254 that no table entry and no revivable element holds is taken.
// Example: entries numbered 0 and 1, plus an undoable element on removed layer 2, give 3. Without
// a window, with a null or empty name, or when all numbers are taken, the result is NoLayer.
int NGraphic::getLayer(const char* name, bool updateList) {
  if (!layerList_ || !name || !*name) return NoLayer;
  std::string key = cut16(name);
  for (const NLayer& l : layerTable)
    if (l.inUse() && key == l.name) return l.number;

  bool taken[256] = {};
  for (const NLayer& l : layerTable)
    if (l.number >= 0 && l.number < 256) taken[l.number] = true;
  // The number of a removed layer stays taken while elements carry it that an undo or redo can
  // bring back: they would land on the new layer instead of on "default".
  for (int i = 0; i < elCount; ++i) {
    const NElement& e = el(i);
    // Live elements count, and so do deleted ones that still carry an undo or redo step number.
    if (!(e.flags & UNDO) || e.unumC != 0 || e.unumD != 0) taken[e.Layernumber] = true;
  }
  int number = NoLayer;
  // Stops before 255, so NoLayer is never handed out as a real number.
  for (int k = 0; k < 255; ++k)
    if (!taken[k]) {
      number = k;
      break;
    }
  if (number == NoLayer) return NoLayer;

  auto freeEntry = std::find_if(layerTable.begin(), layerTable.end(),
                                [](const NLayer& l) { return !l.inUse(); });
  if (freeEntry != layerTable.end()) {
    freeEntry->flags |= NLayer::InUse | NLayer::Shown;
    setName(*freeEntry, key);
    freeEntry->number = static_cast<std::int16_t>(number);
  }
  // Keeps in-use entries in name order at the front of the table. The free entry found above lies
  // just behind them, because removeLayer compacts the table.
  sortLayers();
  if (updateList) updateLayerList();
  return number;
}

int NGraphic::layerNumber(const char* name) const {
  if (!name) return NoLayer;
  std::string key = cut16(name);
  for (const NLayer& l : layerTable)
    if (l.inUse() && key == l.name) return l.number;
  return NoLayer;
}

const char* NGraphic::layerName(int number) const {
  for (const NLayer& l : layerTable)
    if (l.inUse() && l.number == number) return l.name;
  return nullptr;
}

bool NGraphic::layerShown(int number) const {
  for (const NLayer& l : layerTable)
    if (l.inUse() && l.number == number) return l.shown();
  return false;
}

int NGraphic::countLayers() const {
  return static_cast<int>(std::count_if(layerTable.begin(), layerTable.end(),
                                        [](const NLayer& l) { return l.inUse(); }));
}

// Only the first countLayers() entries are sorted, so in-use entries must come first. The order
// follows the current locale's collation, and equal names keep their relative order.
void NGraphic::sortLayers() {
  int n = countLayers();
  std::stable_sort(layerTable.begin(), layerTable.begin() + n,
                   [](const NLayer& a, const NLayer& b) { return std::strcoll(a.name, b.name) < 0; });
}

// Compacts the table, dropping each entry with this number. Elements keep their layer number.
bool NGraphic::removeLayer(int number) {
  std::size_t write = 0;
  bool dropped = false;
  for (std::size_t read = 0; read < layerTable.size(); ++read) {
    if (layerTable[read].number == number) {
      dropped = true;
      continue;
    }
    if (write != read) layerTable[write] = layerTable[read];
    ++write;
  }
  // The places freed at the end become free entries again.
  for (; write < layerTable.size(); ++write) {
    layerTable[write].flags = 0;
    std::memset(layerTable[write].name, 0, sizeof layerTable[write].name);
    layerTable[write].number = 0;
  }
  // False when no entry carried the number, for example NoLayer from an unknown name.
  return dropped;
}

bool NGraphic::removeLayerNamed(const char* name) { return removeLayer(layerNumber(name)); }

bool NGraphic::renameLayer(int number, const char* newName) {
  bool found = false;
  for (NLayer& l : layerTable)
    if (l.inUse() && l.number == number) {
      // A null new name stores an empty name. The table is re-sorted even when no layer matched.
      setName(l, cut16(newName ? newName : ""));
      found = true;
      break;
    }
  sortLayers();
  return found;
}

bool NGraphic::renameLayerNamed(const char* name, const char* newName) {
  return renameLayer(layerNumber(name), newName);
}

// The window's name field is re-read only while layerDirty is set; otherwise the cached
// actualLayer is returned. The field is cut to 15 characters. An empty field gives "default" when
// createDefault is set, and NoLayer otherwise.
int NGraphic::actualLayerNumber(bool createDefault) {
  if (layerList_ && layerDirty) {
    std::string field = layerList_->nameField();
    if (field.size() > 15) field.resize(15);
    if (!field.empty())
      actualLayer = static_cast<std::uint8_t>(getLayer(field.c_str(), true));
    else if (createDefault)
      actualLayer = static_cast<std::uint8_t>(getLayer("default", true));
    else
      actualLayer = NoLayer;
    layerDirty = 0;
  }
  return actualLayer;
}

bool NGraphic::applyLayerVisibility(bool force) {
  if (!layerList_) return false;
  // One decision per layer number, then a single walk over the elements.
  enum Action : std::uint8_t { None, Hide, Show };
  Action action[256] = {};
  bool processed = false;
  for (int i = 0; i < static_cast<int>(layerTable.size()); ++i) {
    NLayer& l = layerTable[static_cast<std::size_t>(i)];
    if (!l.inUse() || l.number < 0 || l.number > 255) continue;
    // Row i of the window is table entry i, since updateLayerList lists in-use entries in table
    // order.
    if (!layerList_->ticked(i)) {
      // Without force, only layers whose tick differs from their Shown flag are acted on.
      if (!force && !l.shown()) continue;
      l.flags &= ~NLayer::Shown;
      action[l.number] = Hide;
    } else {
      if (!force && l.shown()) continue;
      l.flags |= NLayer::Shown;
      action[l.number] = Show;
    }
    processed = true;
  }
  // Returns false when no layer changed, so the revision is not raised.
  if (!processed) return false;
  touch();
  for (int i = 0; i < elCount; ++i) {
    NElement& e = el(i);
    // Deleted elements stay hidden whatever their layer does.
    if (e.flags & UNDO) continue;
    Action a = action[e.Layernumber];
    if (a == Hide)
      e.flags &= ~(VISIBLE | TAGGED);
    else if (a == Show)
      e.flags |= VISIBLE;
  }
  // With no drag buffer both counts are -1 and the loop is skipped. Drag records have only VISIBLE
  // changed.
  for (int i = 0; i < dragCount && i < dragCapacity; ++i) {
    NElement& e = dragEl(i);
    if (e.flags & UNDO) continue;
    Action a = action[e.Layernumber];
    if (a == Hide)
      e.flags &= ~VISIBLE;
    else if (a == Show)
      e.flags |= VISIBLE;
  }
  return hasArray();
}
