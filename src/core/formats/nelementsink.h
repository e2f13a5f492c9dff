// Where a reader puts its elements: the slot at the element index of the store's array. A full
// array grows instead of the last slot being written again, so no element is ever overwritten,
// and an element whose numbers are not all finite is dropped.
#pragma once
#include <string_view>

class NEnv;
class NGraphic;
class NElement;

class NElementSink {
 public:
  // Starts at index 0 of the array that allocElements gave the store.
  NElementSink(NEnv& env, NGraphic& g);

  // The slot for the next element; null when the array is full and cannot grow.
  NElement* slot();
  // Keeps the element just written into slot() when its coordinates, radius and angles are all
  // finite (the index advances); otherwise clears the slot for the next one. True when kept.
  bool commit();
  // One entity handled: every 1000 the progress bar moves to 25 + index x 75 / capacity percent.
  void tick();
  // elCount = index.
  void finish();

  int index() const { return index_; }

 private:
  NEnv& env_;
  NGraphic& g_;
  int index_ = 0;
  int counter_ = 0;
};

// A reader that fails leaves the store empty and usable: an array of no slots, no layers.
void emptyStore(NGraphic& g);
