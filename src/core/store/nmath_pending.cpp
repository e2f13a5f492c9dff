// Placeholders until the intersection code lands.
#include "store/nmath.h"
float NMath::directionEl1() const { return direction(el1.x1, el1.y1, el1.x2, el1.y2); }
void NMath::intersect(bool) {}
