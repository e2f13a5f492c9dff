/*
 * Implements the recording context: each primitive appends one line to a text log, with integers
 * in decimal and colours as six hex digits. count then splits that log on newlines to tally lines
 * by their first word. Only the pen and raster operation are stored, so rop() and pen() can report
 * them.
 */
#include "port/ndc.h"

#include <cstdio>

namespace {
// Keeps only the low 24 bits, so 0x12FF0000 prints as "ff0000"; eight bytes hold six digits and
// the terminator.
std::string hex(NColor c) {
  char buf[8];
  std::snprintf(buf, sizeof buf, "%06x", static_cast<unsigned>(c & 0xFFFFFF));
  return buf;
}
}  // namespace

void NRecordDc::add(const std::string& line) {
  log_ += line;
  log_ += '\n';
}

void NRecordDc::setRop(NRop rop) {
  rop_ = rop;
  add(rop == NRop::Copy ? "rop copy" : "rop notxor");
}

void NRecordDc::selectPen(NColor c) {
  pen_ = c;
  add("pen " + hex(c));
}

// A hollow brush logs "brush none" whatever the colour, and the brush is not stored.
void NRecordDc::selectBrush(NColor c, bool hollow) { add(hollow ? "brush none" : "brush " + hex(c)); }

void NRecordDc::moveTo(int x, int y) { add("move " + std::to_string(x) + " " + std::to_string(y)); }

void NRecordDc::lineTo(int x, int y) { add("line " + std::to_string(x) + " " + std::to_string(y)); }

void NRecordDc::setPixel(int x, int y, NColor c) {
  add("pixel " + std::to_string(x) + " " + std::to_string(y) + " " + hex(c));
}

void NRecordDc::rectangle(int l, int t, int r, int b) {
  add("rect " + std::to_string(l) + " " + std::to_string(t) + " " + std::to_string(r) + " " +
      std::to_string(b));
}

void NRecordDc::ellipse(int l, int t, int r, int b) {
  add("ellipse " + std::to_string(l) + " " + std::to_string(t) + " " + std::to_string(r) + " " +
      std::to_string(b));
}

void NRecordDc::text(int x, int y, std::string_view s, int align, int height, NColor c) {
  add("text " + std::to_string(x) + " " + std::to_string(y) + " " + std::to_string(align) + " " +
      std::to_string(height) + " " + hex(c) + " " + std::string(s));
}

int NRecordDc::count(std::string_view word) const {
  int n = 0;
  std::size_t pos = 0;
  while (pos < log_.size()) {
    std::size_t end = log_.find('\n', pos);
    if (end == std::string::npos) end = log_.size();
    std::string_view line(log_.data() + pos, end - pos);
    // The word must end the line or be followed by a space, so count("pen") skips "pencil".
    if (line.size() >= word.size() && line.substr(0, word.size()) == word &&
        (line.size() == word.size() || line[word.size()] == ' '))
      ++n;
    pos = end + 1;
  }
  return n;
}
