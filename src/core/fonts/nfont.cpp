#include "fonts/nfont.h"

bool NFont::Load(const std::string& fileName, NGraphic* graphic) {
  graphic_ = nullptr;
  return false;
}

float NFont::GlyphWidth(int c) const { return 0.0f; }

int NFont::GlyphCount(int c) const { return 0; }
