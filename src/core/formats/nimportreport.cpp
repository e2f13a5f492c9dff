#include "formats/nimportreport.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <map>
#include <utility>

#include "fonts/latin1.h"
#include "store/ndump.h"
#include "store/ngraphic.h"

namespace {


// A number with at most `decimals` decimals and no trailing zeros, locale-free.
std::string number(double v, int decimals = 3) {
  char buf[64];
  auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, decimals);
  std::string s(buf, r.ptr);
  if (s.find('.') != std::string::npos) {
    while (s.back() == '0') s.pop_back();
    if (s.back() == '.') s.pop_back();
  }
  if (s == "-0") s = "0";
  return s;
}

}  // namespace

void NImportReport::clear() { *this = NImportReport(); }

void NImportReport::skipped(std::string_view what, std::string_view first, long long line) {
  skipped(what, 1, first, line);
}

void NImportReport::skipped(std::string_view what, long long count, std::string_view first,
                            long long line) {
  auto [it, fresh] = skipIndex_.try_emplace(std::string(what), skips.size());
  if (fresh) {
    Skip s;
    s.what = std::string(what);
    s.first = std::string(first.substr(0, 80));
    s.line = line;
    skips.push_back(std::move(s));
  }
  skips[it->second].count += count;
}

void NImportReport::note(std::string_view text) {
  if (std::find(notes.begin(), notes.end(), text) == notes.end()) notes.emplace_back(text);
}

long long NImportReport::skippedTotal() const {
  long long n = 0;
  for (const Skip& s : skips) n += s.count;
  return n;
}

void NImportReport::measure(const NGraphic& g) {
  elements.clear();
  elementTotal = 0;
  hasExtent = false;
  std::map<std::pair<std::string, std::string>, long long> counts;
  for (int i = 0; i < g.elCount; ++i) {
    const NElement& e = g.el(i);
    const char* kind = elementKindName(e);
    if (std::string_view(kind) == "NONE") continue;
    const char* layer = g.layerName(e.Layernumber);
    ++counts[{layer ? layer : "", kind}];
    ++elementTotal;
    if (e.has(RAPID)) continue;
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    e.extent(x0, y0, x1, y1);
    if (!std::isfinite(x0) || !std::isfinite(y0) || !std::isfinite(x1) || !std::isfinite(y1))
      continue;
    if (!hasExtent) {
      xmin = x0, ymin = y0, xmax = x1, ymax = y1;
      hasExtent = true;
    } else {
      xmin = std::min<double>(xmin, x0), ymin = std::min<double>(ymin, y0);
      xmax = std::max<double>(xmax, x1), ymax = std::max<double>(ymax, y1);
    }
  }
  for (const auto& [key, n] : counts) elements.push_back({key.second, key.first, n});
}

std::vector<std::string> NImportReport::lines() const {
  std::vector<std::string> out;
  if (!file.empty()) out.push_back("file: " + file);
  if (!format.empty()) out.push_back("format: " + format);
  out.push_back("unit: " + (unit.empty() ? std::string("none stated, taken as mm")
                                         : unit + " (x" + number(unitFactor, 6) + " to mm)"));
  out.push_back("elements: " + std::to_string(elementTotal));
  for (const Count& c : elements)
    out.push_back("  " + c.kind + " on " + latin1ToUtf8(c.layer) + ": " + std::to_string(c.count));
  if (hasExtent)
    out.push_back("extent: " + number(xmin) + ", " + number(ymin) + " to " + number(xmax) + ", " +
                  number(ymax) + " mm (" + number(xmax - xmin) + " x " + number(ymax - ymin) +
                  ")");
  else
    out.push_back("extent: none");
  if (blockDefinitions > 0 || blocksExpanded > 0)
    out.push_back("blocks: " + std::to_string(blockDefinitions) + " defined, " +
                  std::to_string(blocksExpanded) + " references expanded");
  if (skips.empty()) {
    out.push_back("skipped: nothing");
  } else {
    out.push_back("skipped: " + std::to_string(skips.size()) + (skips.size() == 1 ? " kind, " : " kinds, ") +
                  std::to_string(skippedTotal()) + " in all");
    for (const Skip& s : skips) {
      std::string l = "  " + s.what + ": " + std::to_string(s.count);
      if (s.line > 0 || !s.first.empty()) {
        l += ", first";
        if (s.line > 0) l += " at line " + std::to_string(s.line);
        if (!s.first.empty()) l += ": " + s.first;
      }
      out.push_back(l);
    }
  }
  for (const std::string& n : notes) out.push_back("note: " + n);
  return out;
}

std::string NImportReport::text() const {
  std::string t;
  for (const std::string& l : lines()) t += l + "\n";
  return t;
}
