// The drawing windows paint their stores through the store's painter; these two calls are the
// only places where the windows reach it.
#pragma once

class NGraphic;
class NDc;

// The full pass on dc over the elements from..to (to = 0: up to the last element), with the
// grid and the zero markers, world y upwards; pauseEach pauses after every element.
void paintStore(NGraphic& g, NDc& dc, int from, int to, bool pauseEach);
// The measuring pass: sets rapidLength and cutLength of the store.
void measureStore(NGraphic& g);
