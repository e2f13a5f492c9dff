/*
 * Both calls forward to the store's paintAll; the measuring pass gives it no device and sets only
 * its last flag.
 */
#include "draw/npaintbridge.h"

#include "store/ngraphic.h"

void paintStore(NGraphic& g, NDc& dc, int from, int to, bool pauseEach) {
  g.paintAll(&dc, 0, from, to, pauseEach, false);
}

void measureStore(NGraphic& g) { g.paintAll(nullptr, 0, 0, 0, false, true); }
