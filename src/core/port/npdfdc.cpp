// One-page PDF output of the painter: the content stream takes the painter's units directly,
// under a matrix that makes one unit 0.1 mm and puts (0, 0) at the page's top left corner.
#include "port/npdfdc.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstdio>
#include <vector>

namespace {

// Points per 0.1 mm.
constexpr double PointsPerUnit = 72.0 / 254.0;

// A number for the file: integers as they are, others with at most four decimals, never in
// the user's locale.
std::string num(double v, int decimals = 4) {
  // The text is written with std::to_chars rather than printf, so the decimal point never follows
  // the user's locale. The value is rounded to the given number of decimals first, and then
  // trailing zeros and a bare point are cut off. For example, 2.50004 gives "2.5", 3.0 gives "3",
  // and PointsPerUnit with 9 decimals gives "0.283464567".
  char buf[64];
  const double f = std::pow(10.0, decimals);
  const double r = std::round(v * f) / f;
  // A result that rounds to zero is passed as 0.0, so a tiny negative value such as -0.00001 is
  // written as "0" and not as "-0".
  auto res =
      std::to_chars(buf, buf + sizeof buf, r == 0.0 ? 0.0 : r, std::chars_format::fixed, decimals);
  std::string s(buf, res.ptr);
  if (s.find('.') != std::string::npos) {
    while (s.back() == '0') s.pop_back();
    if (s.back() == '.') s.pop_back();
  }
  return s;
}

// Integer coordinates are written whole, through std::to_string, which is also independent of the
// locale.
std::string num(int v) { return std::to_string(v); }

// A text string as UTF-16BE in hex, from UTF-8 (anything malformed becomes '?').
std::string pdfText(std::string_view utf8) {
  // The string starts with the byte order mark FEFF, written as hex digits. Each UTF-16 unit that
  // follows is four uppercase hex digits.
  std::string out = "<FEFF";
  char buf[8];
  auto unit = [&](unsigned u) {
    std::snprintf(buf, sizeof buf, "%04X", u & 0xFFFF);
    out += buf;
  };
  for (std::size_t i = 0; i < utf8.size();) {
    const unsigned char c = static_cast<unsigned char>(utf8[i]);
    unsigned cp = '?';
    // A lead byte whose sequence would run past the end of the input keeps cp '?' and len 1, so
    // only that one byte is consumed.
    std::size_t len = 1;
    if (c < 0x80) {
      cp = c;
    } else if ((c & 0xE0) == 0xC0 && i + 1 < utf8.size()) {
      cp = ((c & 0x1Fu) << 6) | (utf8[i + 1] & 0x3F), len = 2;
    } else if ((c & 0xF0) == 0xE0 && i + 2 < utf8.size()) {
      cp = ((c & 0x0Fu) << 12) | ((utf8[i + 1] & 0x3Fu) << 6) | (utf8[i + 2] & 0x3F), len = 3;
    } else if ((c & 0xF8) == 0xF0 && i + 3 < utf8.size()) {
      cp = ((c & 0x07u) << 18) | ((utf8[i + 1] & 0x3Fu) << 12) | ((utf8[i + 2] & 0x3Fu) << 6) |
           (utf8[i + 3] & 0x3F),
      len = 4;
    }
    i += len;
    // A code point above 0xFFFF is split into a surrogate pair. For example, U+1F600 gives 0xF600
    // after the subtraction, then D83D (D800 + 0x3D) and DE00 (DC00 + 0x200).
    if (cp >= 0x10000 && cp <= 0x10FFFF) {
      cp -= 0x10000;
      unit(0xD800 + (cp >> 10));
      unit(0xDC00 + (cp & 0x3FF));
    } else {
      unit(cp);
    }
  }
  return out + ">";
}

// Each channel of 0xRRGGBB is scaled to the range 0..1. For example, 0xFF8000 gives "1 0.502 0".
std::string rgb(NColor c) {
  return num(((c >> 16) & 0xFF) / 255.0) + " " + num(((c >> 8) & 0xFF) / 255.0) + " " +
         num((c & 0xFF) / 255.0);
}

}  // namespace

// The cm operator scales by 72/254 on both axes and moves the origin up by the page height in
// points. As a result, y grows upwards from the top edge, and anything painted on the page has a
// negative y. For example, an A4 height of 297 mm moves the origin up by 841.8898 points.
NPdfDc::NPdfDc(double widthMm, double heightMm) : width_(widthMm), height_(heightMm) {
  // Hairlines with round ends; the unit matrix.
  stream_ = "0 w\n1 J\n1 j\n" + num(PointsPerUnit, 9) + " 0 0 " + num(PointsPerUnit, 9) + " 0 " +
            num(heightMm * 72.0 / 25.4) + " cm\n";
}

// This strokes the pending path in the pen's colour. An RG operator is written only when the
// colour differs from strokeSet_, which starts as 0xFFFFFFFF, a value no 24-bit pen equals, so the
// first stroke always sets its colour.
void NPdfDc::flushPath() {
  if (path_.empty()) return;
  if (strokeSet_ != pen_) {
    stream_ += rgb(pen_) + " RG\n";
    strokeSet_ = pen_;
  }
  stream_ += path_;
  stream_ += "S\n";
  path_.clear();
}

void NPdfDc::selectPen(NColor color) {
  color &= 0xFFFFFF;
  // When the colour is unchanged, the path stays open, so lines drawn in succession build one
  // path. When it changes, the old path is first stroked in the old colour.
  if (color == pen_) return;
  flushPath();
  pen_ = color;
}

void NPdfDc::selectBrush(NColor color, bool hollow) {
  brush_ = color & 0xFFFFFF;
  hollow_ = hollow;
}

void NPdfDc::moveTo(int x, int y) {
  curX_ = x, curY_ = y;
  atLineEnd_ = false;
}

void NPdfDc::lineTo(int x, int y) {
  // An m operator is written only when the line does not continue from the end of the previous
  // line, so a polyline becomes one m followed by several l operators.
  if (!atLineEnd_) path_ += num(curX_) + " " + num(curY_) + " m\n";
  path_ += num(x) + " " + num(y) + " l\n";
  curX_ = x, curY_ = y;
  atLineEnd_ = true;
}

void NPdfDc::setPixel(int x, int y, NColor color) {
  if (atLineEnd_ && x == curX_ && y == curY_) return;
  // The pending path is stroked first so that the dot lands above it, keeping the order in which
  // things were painted. The dot is a filled 1x1 square centred on the point.
  flushPath();
  stream_ += rgb(color & 0xFFFFFF) + " rg\n" + num(x - 0.5) + " " + num(y - 0.5) + " 1 1 re f\n";
}

void NPdfDc::rectangle(int left, int top, int right, int bottom) {
  flushPath();
  if (strokeSet_ != pen_) {
    stream_ += rgb(pen_) + " RG\n";
    strokeSet_ = pen_;
  }
  const int x = std::min(left, right), y = std::min(top, bottom);
  // The right and bottom edges are exclusive. For example, left 10 and right 20 give x 10 and w 9,
  // so the outline runs along the first and last pixels covered.
  const int w = std::abs(right - left) - 1, h = std::abs(bottom - top) - 1;
  if (!hollow_) stream_ += rgb(brush_) + " rg\n";
  // B fills with the brush and then strokes with the pen. S only strokes.
  stream_ += num(x) + " " + num(y) + " " + num(w) + " " + num(h) + (hollow_ ? " re S\n" : " re B\n");
  atLineEnd_ = false;
}

void NPdfDc::ellipse(int left, int top, int right, int bottom) {
  flushPath();
  if (strokeSet_ != pen_) {
    stream_ += rgb(pen_) + " RG\n";
    strokeSet_ = pen_;
  }
  // The same exclusive edges apply here. For example, left 0 and right 10 give a centre cx of 4.5
  // and a radius rx of 4.5.
  const double cx = (left + right - 1) / 2.0, cy = (top + bottom - 1) / 2.0;
  const double rx = std::abs(right - left - 1) / 2.0, ry = std::abs(bottom - top - 1) / 2.0;
  // This is 4(sqrt(2)-1)/3, the distance to the control points that lets each cubic Bezier curve
  // follow a quarter of the ellipse closely.
  constexpr double K = 0.5522847498;
  auto p = [](double x, double y) { return num(x) + " " + num(y) + " "; };
  stream_ += p(cx + rx, cy) + "m\n";
  stream_ += p(cx + rx, cy + K * ry) + p(cx + K * rx, cy + ry) + p(cx, cy + ry) + "c\n";
  stream_ += p(cx - K * rx, cy + ry) + p(cx - rx, cy + K * ry) + p(cx - rx, cy) + "c\n";
  stream_ += p(cx - rx, cy - K * ry) + p(cx - K * rx, cy - ry) + p(cx, cy - ry) + "c\n";
  stream_ += p(cx + K * rx, cy - ry) + p(cx + rx, cy - K * ry) + p(cx + rx, cy) + "c\n";
  if (!hollow_) stream_ += rgb(brush_) + " rg\n";
  stream_ += hollow_ ? "S\n" : "B\n";
  atLineEnd_ = false;
}

std::string NPdfDc::content() const {
  // The method is const, so the open path is added to a copy and is not flushed.
  std::string s = stream_ + path_;
  if (!path_.empty()) {
    // The open path is stroked with the pen that drew it.
    if (strokeSet_ != pen_) s.insert(stream_.size(), rgb(pen_) + " RG\n");
    s += "S\n";
  }
  return s;
}

std::string NPdfDc::document(std::string_view title) const {
  const std::string body = content();
  const double wPt = width_ * 72.0 / 25.4, hPt = height_ * 72.0 / 25.4;
  // The objects are numbered from 1 in the order of this vector, and the references such as "2 0
  // R" and "4 0 R" depend on that order. The /Length field counts the bytes of the body.
  std::vector<std::string> objects = {
      "<< /Type /Catalog /Pages 2 0 R >>",
      "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
      "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 " + num(wPt) + " " + num(hPt) +
          "] /Resources << >> /Contents 4 0 R >>",
      "<< /Length " + std::to_string(body.size()) + " >>\nstream\n" + body + "endstream",
      "<< /Title " + pdfText(title) + " /Producer (Millvane) >>",
  };
  // The comment line with bytes above 127 marks the file as binary for programs that transfer it.
  std::string out = "%PDF-1.4\n%\xE2\xE3\xCF\xD3\n";
  std::vector<std::size_t> offsets;
  for (std::size_t i = 0; i < objects.size(); ++i) {
    offsets.push_back(out.size());
    out += std::to_string(i + 1) + " 0 obj\n" + objects[i] + "\nendobj\n";
  }
  const std::size_t xref = out.size();
  out += "xref\n0 " + std::to_string(objects.size() + 1) + "\n0000000000 65535 f \n";
  char line[32];
  for (std::size_t o : offsets) {
    // Each xref entry is exactly 20 bytes: a 10-digit offset, a 5-digit generation number, "n",
    // and a line end made of a space and a newline.
    std::snprintf(line, sizeof line, "%010zu 00000 n \n", o);
    out += line;
  }
  out += "trailer\n<< /Size " + std::to_string(objects.size() + 1) +
         " /Root 1 0 R /Info 5 0 R >>\nstartxref\n" + std::to_string(xref) + "\n%%EOF\n";
  return out;
}
