// Helpers of the DXF tests: files written as lists of lines, elements described as short text.
#pragma once
#include <charconv>
#include <cstdio>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "formats/ndxf.h"
#include "store/ngraphic.h"
#include "testhome.h"

// The lines joined with LF.
inline std::string dxfLines(std::initializer_list<std::string_view> lines) {
  std::string s;
  for (std::string_view l : lines) {
    s += l;
    s += '\n';
  }
  return s;
}
inline std::string dxfLines(const std::vector<std::string>& lines) {
  std::string s;
  for (const std::string& l : lines) s += l + '\n';
  return s;
}

// "LINE 0,0 10,5 @A": the kind, the numbers that matter for it (4 significant digits), the layer.
inline std::string describe(const NElement& e, const NGraphic& g) {
  char buf[256];
  // Four significant digits, without the locale (tests also run under a comma locale).
  auto f = [](float v) {
    char b[32];
    double d = v == 0.0f ? 0.0 : static_cast<double>(v);
    auto r = std::to_chars(b, b + sizeof b, d, std::chars_format::general, 4);
    return std::string(b, r.ptr);
  };
  std::string kind;
  std::string nums;
  if (e.has(LINE)) {
    kind = "LINE";
    nums = f(e.x1) + "," + f(e.y1) + " " + f(e.x2) + "," + f(e.y2);
  } else if (e.has(ARC) || e.has(CIRCLE)) {
    kind = e.has(ARC) ? "ARC" : "CIRCLE";
    if (e.has(REVERSED)) kind += "-CW";
    nums = f(e.cx) + "," + f(e.cy) + " r" + f(e.cr) + " " + f(e.a1) + ">" + f(e.a2);
  } else if (e.has(POINT)) {
    kind = "POINT";
    nums = f(e.x1) + "," + f(e.y1);
  } else if (e.has(TEXT)) {
    kind = "TEXT";
    nums = f(e.x1) + "," + f(e.y1) + " h" + f(e.y2) + " '" + (e.textPtr() ? e.textPtr() : "") + "'";
  } else {
    kind = "NONE";
  }
  const char* layer = g.layerName(e.Layernumber);
  std::snprintf(buf, sizeof buf, "%s %s @%s", kind.c_str(), nums.c_str(), layer ? layer : "?");
  return buf;
}

inline std::vector<std::string> describeAll(const NGraphic& g) {
  std::vector<std::string> v;
  for (int i = 0; i < g.elCount; ++i) v.push_back(describe(g.el(i), g));
  return v;
}

// A store on a scripted port, and a DXF object on the same environment. Curves are cut into
// pieces by the segment settings (chord tolerance 0), whose results the curve tests know by
// heart; the tests of the tolerance set it themselves.
struct DxfFixture {
  DxfFixture() {
    t.env.ini.DxfChordTolerance = 0.0f;
    t.env.ini.DxfCurveArcs = 0;
  }
  TestEnv t;
  NGraphic g{t.env, NGraphic::RoleCad};
  NDxf dxf{t.env};
  bool read(const std::string& bytes) { return dxf.ReadBytes(bytes, g); }
};
