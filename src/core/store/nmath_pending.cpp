// Placeholders until the intersection and construction code lands.
#include "store/nmath.h"
float NMath::directionEl1() const { return direction(el1.x1, el1.y1, el1.x2, el1.y2); }
void NMath::intersect(bool) {}
void NElement::move(float dx, float dy) { x1 += dx, y1 += dy, x2 += dx, y2 += dy, cx += dx, cy += dy; }
