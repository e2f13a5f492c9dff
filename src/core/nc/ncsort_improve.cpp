// Improvement of the tool path (placeholder while the passes are brought up).
#include "nc/ncsort.h"

bool ImprovePath(NNcOrder&, NGraphic&) { return true; }
