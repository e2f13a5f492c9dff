// The NC file reader: G-code back into drawing elements, read as a controller reads it. Cutting
// moves become lines and arcs, drilling cycles points at their holes, rest positions between
// rapid moves rapid markers, and every Z value a layer.
//
// Words are letters with a value, in either case, with blanks allowed anywhere; "(...)" and
// everything behind ';' are comments. A value is a number, a parameter or an expression
// (ncexpr.h). O lines steer the flow (ncflow.cpp). Programs of the .D dialect keep their own
// rules: comments blanked beforehand (also across lines), I and J absolute unless marked with
// ':', G71/G72 calls of N-numbered blocks.
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <vector>

#include "base/nnumber.h"
#include "nc/ncinterp.h"
#include "nc/nfileparse.h"
#include "nc/nncorder.h"
#include "settings/nenv.h"
#include "store/ngraphic.h"
#include "store/nmath.h"

namespace {

constexpr std::size_t MaxCalls = 1023;
constexpr long long MaxRepeats = 10000;  // holes of one cycle line with L

bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isBlank(char c) { return c == ' ' || c == '\t'; }
char upper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c; }
bool isLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// The number of the first N word of a line, or -1.
long long blockNumberOf(const char* line) {
  const char* n = std::strchr(line, 'N');
  long long v = 0;
  return n && scanIntText(n + 1, v) ? v : -1;
}

// A G or M number as the reader names it: "G5.1", "M98".
std::string codeName(char letter, int code10) {
  std::string s(1, letter);
  s += std::to_string(code10 / 10);
  if (code10 % 10) s += "." + std::to_string(code10 % 10);
  return s;
}

// The G codes that change nothing the drawing shows: dwell, tool length, work offsets, path
// control, feed and spindle modes, cycle retract modes, lathe diameter mode, cutter
// compensation with tool tables.
bool quietG(int c) {
  switch (c) {
    case 40: case 70: case 80: case 430: case 431: case 432: case 490:
    case 610: case 611: case 640: case 930: case 940: case 950: case 960: case 970:
    case 980: case 990: case 520: case 100: case 211: case 201:
      return true;
    default:
      return false;
  }
}

// The M codes of program flow, spindle, coolant, overrides and user commands: nothing to draw.
bool quietM(int c) {
  int m = c / 10;
  if (c % 10) return false;
  return m <= 9 || (m >= 48 && m <= 53) || (m >= 60 && m <= 68) || (m >= 70 && m <= 73) ||
         (m >= 100 && m <= 199);
}

}  // namespace

NcInterpreter::NcInterpreter(NNcOrder& nc, NGraphic& g, const Options& o)
    : nc_(nc), g_(g), opt_(o) {
  w_.assign.reserve(4);
  params_.onMachineValue = [this](const std::string& name) {
    skip("value of the machine #<" + name + ">, read as 0");
  };
}

void NcInterpreter::skip(const std::string& what) {
  nc_.readSkips.add(what, lineOffset_, lineText_ ? std::string_view(lineText_) : std::string_view());
}

NElement* NcInterpreter::slot() {
  // Grows by at least 4096 slots, and by half the array when loops make it large, so that
  // growing stays linear however many elements the program makes.
  if (g_.elCapacity - g_.elCount < 16) g_.reserve(std::max(4096, g_.elCount / 2));
  int i = g_.newElement();
  return i < 0 ? nullptr : &g_.el(i);
}

void NcInterpreter::keepIfFinite(NElement& e) {
  for (float f : {e.x1, e.y1, e.x2, e.y2, e.cx, e.cy, e.cr, e.a1, e.a2}) {
    if (!std::isfinite(f)) {
      e.clear();
      e.graphic = &g_;
      --g_.elCount;
      g_.elLast = std::max(0, g_.elCount - 1);
      return;
    }
  }
}

// A rest position; it lies on the current layer, so that it shows and hides with its depth.
void NcInterpreter::rapid(float x, float y) {
  if (NElement* e = slot()) {
    e->setRapid(x, y);
    e->Layernumber = static_cast<std::uint8_t>(layer_);
    keepIfFinite(*e);
  }
}

void NcInterpreter::hole(float x, float y) {
  if (NElement* e = slot()) {
    e->setPoint(x, y, layer_);
    keepIfFinite(*e);
  }
}

float NcInterpreter::unit(float v) const {
  return inch_ ? static_cast<float>(static_cast<double>(v) * 25.4) : v;
}

// ---- reading the words of a line

const char* NcInterpreter::skipComment(const char* p) {
  while (*p && *p != ')') ++p;
  return *p ? p + 1 : p;
}

// A character where no word can start: skipped with the number that may follow it.
void NcInterpreter::junk(const char* p) {
  char c = *p;
  if (c == '%' || c == '/') return;  // program framing, block delete
  std::string what = "character '";
  what += (static_cast<unsigned char>(c) < 32 || c == 127) ? '?' : c;
  what += "'";
  skip(what);
}

const char* NcInterpreter::assignment(const char* p) {
  wordStart_ = p;
  ++p;  // '#'
  Assignment a;
  a.number = expr_.parameterRef(p, &a.name);
  NcExpr::skipBlanks(p);
  if (*p != '=') throw NcFault{"parameter without '='"};
  ++p;
  if (!expr_.realValue(p, a.value)) throw NcFault{"nothing to assign"};
  w_.assign.push_back(std::move(a));
  return p;
}

// The word of letter (a capital) at p; returns the position behind it.
const char* NcInterpreter::word(const char* p, char letter) {
  wordStart_ = p;
  ++p;
  const char* q = p;
  while (isBlank(*q)) ++q;
  bool colon = false;
  if (*q == ':') {
    colon = true;
    ++q;
    while (isBlank(*q)) ++q;
  }
  float v = 0;
  bool present = false, finite = true;
  const char* numStart = q;
  const char* end = q;
  char c = *q;
  bool plain = isDigit(c) || c == '.' ||
               ((c == '-' || c == '+') && (isDigit(q[1]) || q[1] == '.'));
  if (plain) {
    end = scanFloatText(q, v, finite);
    if (end) {
      present = true;
      const char* t = end;
      while (isBlank(*t)) ++t;
      if (t != end && (isDigit(*t) || *t == '.') && finite) {
        // Blanks inside the number: "X1 2.5" is X12.5.
        const char* r = q;
        bool neg = *r == '-';
        if (*r == '-' || *r == '+') ++r;
        double d = 0;
        if (NcExpr::decimal(r, d) && std::fabs(d) <= 3.4e38) {
          v = static_cast<float>(neg ? -d : d);
          end = r;
        }
      }
    } else {
      end = q;
    }
  } else if (c == '#' || c == '[' || c == '-' || c == '+' || isLetter(c)) {
    const char* r = q;
    double d = 0;
    if (expr_.realValue(r, d)) {
      if (!(std::fabs(d) <= 3.4e38)) throw NcFault{"number out of range"};
      v = static_cast<float>(d);
      present = true;
      end = r;
    }
  }
  if (!present) {
    // A letter without a value is passed over.
    skip(std::string(1, letter) + " without a value");
    return p;
  }
  int k = letter == '@' ? 26 : letter == '^' ? 27 : letter - 'A';
  if (letter == 'G' || letter == 'M') {
    // Tenths: G90.1 is 901. The bound keeps the product within an int.
    int code = -1;
    if (finite && std::fabs(v) <= 100000) {
      double t = static_cast<double>(v) * 10.0;
      code = static_cast<int>(t < 0 ? t - 0.5 : t + 0.5);
    }
    if (letter == 'G' && w_.gCount < 16) w_.g[w_.gCount++] = code;
    if (letter == 'M' && w_.mCount < 8) w_.m[w_.mCount++] = code;
    return end;
  }
  if (w_.bits & (1u << k)) return end;  // the first of a letter counts
  w_.bits |= 1u << k;
  if (colon) w_.colon |= 1u << k;
  // A number beyond a float leaves the letter's last value.
  w_.value[k] = v;
  if (!finite) w_.stale |= 1u << k;
  if (letter == 'Z') {
    std::size_t n = 0;
    if (plain) {
      for (const char* t = numStart; t < end && n < 14; ++t)
        if (isDigit(*t) || *t == '.' || *t == '-') w_.zText[n++] = *t;
    } else {
      char* e = std::to_chars(w_.zText, w_.zText + 14, v).ptr;
      n = static_cast<std::size_t>(e - w_.zText);
    }
    w_.zText[n] = 0;
  }
  return end;
}

// Blanks and then a digit or a point: the number goes on ("X1 2.5" is X12.5).
inline bool blankThenDigit(const char* p) {
  if (!isBlank(*p)) return false;
  while (isBlank(*p)) ++p;
  return isDigit(*p) || *p == '.';
}

// The short way for the words most programs consist of: a letter right before a plain number
// (G1, G90.1, X12.5, Y-3, Z-1.000). Null when the word needs the general reading of word().
inline const char* NcInterpreter::plainWord(const char* p, char letter) {
  const char* q = p + 1;
  if (letter == 'G' || letter == 'M' || letter == 'N') {
    if (!isDigit(*q)) return nullptr;
    int n = 0;
    while (isDigit(*q)) {
      if (n > 100000) return nullptr;
      n = n * 10 + (*q++ - '0');
    }
    int tenth = 0;
    if (*q == '.' && isDigit(q[1])) {
      tenth = q[1] - '0';
      q += 2;
    }
    if (isDigit(*q) || *q == '.' || *q == 'e' || *q == 'E' || blankThenDigit(q)) return nullptr;
    if (letter == 'G') {
      if (w_.gCount < 16) w_.g[w_.gCount++] = n * 10 + tenth;
    } else if (letter == 'M') {
      if (w_.mCount < 8) w_.m[w_.mCount++] = n * 10 + tenth;
    }
    return q;
  }
  if (letter != 'X' && letter != 'Y' && letter != 'Z' && letter != 'I' && letter != 'J') return nullptr;
  if (!(isDigit(*q) || *q == '.' || (*q == '-' && (isDigit(q[1]) || q[1] == '.')))) return nullptr;
  float v = 0;
  bool finite = true;
  const char* end = scanFloatText(q, v, finite);
  if (!end || !finite || blankThenDigit(end)) return nullptr;
  const std::uint32_t bit = 1u << (letter - 'A');
  if (w_.bits & bit) return end;  // the first of a letter counts
  w_.bits |= bit;
  w_.value[letter - 'A'] = v;
  if (letter == 'Z') {
    std::size_t n = 0;
    for (const char* t = q; t < end && n < 14; ++t)
      if (isDigit(*t) || *t == '.' || *t == '-') w_.zText[n++] = *t;
    w_.zText[n] = 0;
  }
  return end;
}

void NcInterpreter::readWords(const char* s) {
  w_.bits = 0;
  w_.colon = 0;
  w_.stale = 0;
  w_.gCount = 0;
  w_.mCount = 0;
  w_.o = false;
  w_.assign.clear();
  const char* p = s;
  for (;;) {
    char c = *p;
    if (c == 0) return;
    if (isBlank(c)) {
      ++p;
    } else if (isLetter(c)) {
      char letter = upper(c);
      if (const char* e = plainWord(p, letter)) {
        p = e;
        continue;
      }
      if (letter == 'O') {
        wordStart_ = p;
        NcOWord o = ncReadOWord(p);
        if (o.kind != NcOKind::None) {
          w_.o = true;
          w_.oword = std::move(o);
          return;
        }
        p = o.args;  // a program number: nothing to do
      } else if (letter == 'E') {
        p = word(p, letter);
        skip("E");
      } else {
        p = word(p, letter);
      }
    } else if (c == '(') {
      p = skipComment(p);
    } else if (c == ';') {
      return;
    } else if (c == '#') {
      p = assignment(p);
    } else if (c == '@' || c == '^') {
      p = word(p, c);
    } else {
      junk(p);
      ++p;
      while (isDigit(*p) || *p == '.' || *p == '-' || *p == '+') ++p;
    }
  }
}

// ---- the line as a whole

void NcInterpreter::gWord(int code) {
  switch (code) {
    case 0: case 10: case 20: case 30: case 120: case 130:
      motion_ = code / 10;
      motionWord_ = true;
      return;
    case 730: case 810: case 820: case 830: case 840: case 850: case 860: case 870: case 880:
    case 890:
      motion_ = code / 10;
      return;
    case 800: motion_ = 80; return;
    case 170: case 180: case 190: plane_ = code / 10; return;
    case 400: correction_ = 'o'; return;
    case 410: case 411: correction_ = 'l'; return;
    case 420: case 421: correction_ = 'r'; return;
    case 900: incremental_ = false; return;
    case 910: incremental_ = true; return;
    case 901: arcAbsolute_ = true; return;
    case 911: arcAbsolute_ = false; return;
    case 200: inch_ = true; nc_.readUnit = "inch"; return;
    case 210: inch_ = false; nc_.readUnit = "mm"; return;
    case 280: case 300: homeCode_ = code; nonMotionAxes_ = true; return;
    case 281: case 301: return;
    case 920: offsetCode_ = true; nonMotionAxes_ = true; return;
    case 921: case 922: g92X_ = g92Y_ = 0; return;
    case 540: case 550: case 560: case 570: case 580: case 590: system_ = code / 10 - 53; return;
    case 591: case 592: case 593: system_ = 6 + code % 10; return;
    case 530: machine_ = true; return;
    case 923: return;
    case 100: case 520: setCode_ = code; nonMotionAxes_ = true; return;
    default: break;
  }
  if (opt_.dFile) {
    // The .D dialect: G71 calls the block named by L, G72 returns; G70 means nothing.
    if (code == 710) {
      if (opt_.subroutines) call(lineText_);
      return;
    }
    if (code == 720) {
      if (opt_.subroutines) giveBack();
      return;
    }
    if (code == 700) return;
  } else {
    if ((code == 700 || code == 710) && w_.has('Q')) {
      // With a profile (Q) these are the finishing and roughing cycles of a lathe.
      skip(codeName('G', code) + " lathe cycle");
      return;
    }
    if (code == 700) { inch_ = true; nc_.readUnit = "inch"; return; }
    if (code == 710) { inch_ = false; nc_.readUnit = "mm"; return; }
  }
  if (quietG(code)) return;
  if (code < 0) {
    skip("G out of range");
    return;
  }
  // Splines, threading, probing and the other motions this reader does not draw: the tool
  // moves to the end point without a trace.
  if (code == 50 || code == 51) {
    // Cubic and quadratic splines: drawn as short lines along the curve.
    motion_ = code;
    motionWord_ = true;
    return;
  }
  if (code == 52 || code == 330 || code == 331 || code == 760 || (code >= 382 && code <= 385)) {
    motion_ = -2;
  }
  skip(codeName('G', code));
}

void NcInterpreter::mWord(int code) {
  if (code == 20 || code == 300) {
    if (opt_.dFile) {
      if (code == 20 && opt_.subroutines && calls_.empty()) {
        motion_ = -1;
        stop_ = true;
      }
    } else {
      stop_ = true;  // the end of the program: nothing behind it is read
    }
    return;
  }
  if (code < 0) {
    skip("M out of range");
    return;
  }
  if (!quietM(code)) skip(codeName('M', code));
}

void NcInterpreter::line(char* s) {
  lineText_ = s;
  readWords(s);
  if (w_.o) {
    oLine(lineOffset_);
    return;
  }
  nonMotionAxes_ = false;
  motionWord_ = false;
  machine_ = false;
  setCode_ = 0;
  homeCode_ = 0;
  offsetCode_ = false;
  correction_ = 'n';
  bool cycleWord = false;
  for (int k = 0; k < w_.gCount; ++k) {
    const int c = w_.g[k];
    if (c <= 30 && c >= 0 && c % 10 == 0) {  // G0 to G3, the most of all
      motion_ = c / 10;
      motionWord_ = true;
      continue;
    }
    gWord(c);
    cycleWord = cycleWord || c == 730 || (c >= 810 && c <= 890 && c % 10 == 0);
  }
  for (int k = 0; k < w_.mCount; ++k) mWord(w_.m[k]);
  auto value = [&](char c) { return w_.value[c - 'A']; };
  auto colon = [&](char c) { return (w_.colon & (1u << (c - 'A'))) != 0; };
  auto finite = [&](char c) { return (w_.stale & (1u << (c - 'A'))) == 0; };
  hasX_ = w_.has('X');
  hasY_ = w_.has('Y');
  hasI_ = w_.has('I');
  hasJ_ = w_.has('J');
  hasR_ = w_.has('R');
  if (nonMotionAxes_ && !homeCode_) {
    offsetAxes();
    hasX_ = hasY_ = false;
  } else {
    const float ox = machine_ ? 0.0f : offX(), oy = machine_ ? 0.0f : offY();
    if (hasX_ && finite('X'))
      x_ = (incremental_ || colon('X')) ? unit(value('X')) + lastX_ : unit(value('X')) + ox;
    if (hasY_ && finite('Y'))
      y_ = (incremental_ || colon('Y')) ? unit(value('Y')) + lastY_ : unit(value('Y')) + oy;
  }
  if ((w_.bits >> 26) & 3) polar();
  if (hasI_) {
    if (finite('I')) i_ = unit(value('I'));
    colonI_ = colon('I');
  }
  if (hasJ_) {
    if (finite('J')) j_ = unit(value('J'));
    colonJ_ = colon('J');
  }
  if (hasR_ && finite('R')) r_ = unit(value('R'));
  if (w_.has('Z')) layerWord();
  if (!w_.assign.empty()) {
    for (const Assignment& a : w_.assign) {
      if (a.number >= 0) params_.set(a.number, a.value);
      else params_.setNamed(a.name, a.value);
    }
  }
  if (homeCode_) {
    homeMove(homeCode_);
    return;
  }
  motionStep(cycleWord);
}

// The axis words of G92, G52 and G10 set offsets: G92 makes the current point read as given,
// G52 shifts by the values given, G10 L2 sets a work system's offset, G10 L20 the offset that
// makes the current point read as given in that system.
void NcInterpreter::offsetAxes() {
  const bool hx = w_.has('X') && (w_.stale & 1u << ('X' - 'A')) == 0;
  const bool hy = w_.has('Y') && (w_.stale & 1u << ('Y' - 'A')) == 0;
  const float vx = hx ? unit(w_.value['X' - 'A']) : 0, vy = hy ? unit(w_.value['Y' - 'A']) : 0;
  if (offsetCode_) {
    if (hx) g92X_ = lastX_ - sysX_[system_] - vx;
    if (hy) g92Y_ = lastY_ - sysY_[system_] - vy;
  } else if (setCode_ == 520) {
    if (hx) g92X_ = vx;
    if (hy) g92Y_ = vy;
  } else if (setCode_ == 100) {
    auto small = [&](char c, long none) {
      return w_.has(c) ? std::lround(std::clamp(w_.value[c - 'A'], -1000.0f, 1000.0f)) : none;
    };
    long l = small('L', 0);
    long p = small('P', -1);
    if (p == 0) p = system_;
    if (p < 1 || p > 9 || (l != 2 && l != 20)) {
      if (l != 1 && l != 10 && l != 11) skip("G10 L" + std::to_string(l));
      return;
    }
    if (l == 2) {
      if (hx) sysX_[p] = vx;
      if (hy) sysY_[p] = vy;
    } else {
      if (hx) sysX_[p] = lastX_ - g92X_ - vx;
      if (hy) sysY_[p] = lastY_ - g92Y_ - vy;
    }
  }
}

// Polar coordinates about the origin of the coordinate system: '@' the distance, '^' the angle;
// in incremental mode both add to the current point's own.
void NcInterpreter::polar() {
  const float ox = offX(), oy = offY();
  double px = lastX_ - ox, py = lastY_ - oy;
  double r = std::hypot(px, py), a = std::atan2(py, px) * 180 / 3.14159265358979323846;
  bool hasR = (w_.bits >> 26) & 1, hasA = (w_.bits >> 27) & 1;
  double vr = hasR ? unit(w_.value[26]) : 0, va = hasA ? w_.value[27] : 0;
  if (incremental_) {
    r += vr;
    a += va;
  } else {
    if (hasR) r = vr;
    if (hasA) a = va;
  }
  x_ = static_cast<float>(ox + r * std::cos(a * 3.14159265358979323846 / 180));
  y_ = static_cast<float>(oy + r * std::sin(a * 3.14159265358979323846 / 180));
  hasX_ = hasY_ = true;
}

void NcInterpreter::layerWord() {
  char name[16] = "Z";
  std::memcpy(name + 1, w_.zText, std::strlen(w_.zText) + 1);
  // The same Z as before finds the same layer; the table is asked only when it changes.
  if (zSeen_ && lastZ_ == name) return;
  zSeen_ = true;
  lastZ_ = name;
  layer_ = g_.getLayer(name, true);
}

// G28 and G30: a rapid move through the point of the line's axis words, if any, to the home
// position kept in the parameters (0 unless set).
void NcInterpreter::homeMove(int code) {
  auto rapidTo = [&](float tx, float ty) {
    bool moves = std::fabs(tx - lastX_) >= 0.0001f || std::fabs(ty - lastY_) >= 0.0001f;
    if (moves && prevMotion_ == 0) rapid(lastX_, lastY_);
    lastX_ = x_ = tx;
    lastY_ = y_ = ty;
    prevMotion_ = 0;
  };
  if (hasX_ || hasY_) rapidTo(x_, y_);
  int base = code == 280 ? 5161 : 5181;
  rapidTo(static_cast<float>(params_.get(base)), static_cast<float>(params_.get(base + 1)));
}

void NcInterpreter::arc(float tx, float ty) {
  if (plane_ != 17) {
    // An arc in the XZ or YZ plane seen from above: a straight segment.
    bool moves = std::fabs(tx - lastX_) >= 0.0001f || std::fabs(ty - lastY_) >= 0.0001f;
    if (!moves) return;
    if (NElement* e = slot()) {
      e->setLine(lastX_, lastY_, tx, ty, layer_);
      keepIfFinite(*e);
    }
    return;
  }
  float cx = arcCx_, cy = arcCy_, r = arcR_;
  if (hasI_ || hasJ_) {
    if (opt_.dFile) {
      cx = colonI_ ? lastX_ + i_ : i_;
      cy = colonJ_ ? lastY_ + j_ : j_;
    } else {
      // An offset that the line leaves out is 0.
      float i = hasI_ ? i_ : 0.0f, j = hasJ_ ? j_ : 0.0f;
      cx = arcAbsolute_ ? i + offX() : lastX_ + i;
      cy = arcAbsolute_ ? j + offY() : lastY_ + j;
    }
    r = NMath::distance(cx, cy, lastX_, lastY_);
  } else if (hasR_) {
    double h = NMath::distance(lastX_, lastY_, tx, ty) / 2.0f / r_;
    if (!(h <= 1.0)) h = 1.0;  // also when R is 0
    if (h < -1.0) h = -1.0;
    double turn = std::acos(h) * NMath::DegPerRad;
    double beta = NMath::direction(lastX_, lastY_, tx, ty);
    beta += (motion_ == 2 || motion_ == 13) ? -turn : turn;
    cx = static_cast<float>(lastX_ + r_ * std::cos(beta * NMath::RadPerDeg));
    cy = static_cast<float>(lastY_ + r_ * std::sin(beta * NMath::RadPerDeg));
    // A negative R puts the centre on the other side at the same distance.
    r = std::fabs(r_);
  }
  arcCx_ = cx, arcCy_ = cy, arcR_ = r;
  if (NMath::equalTol(r, 0.0f, 0.0001f)) return;
  float a1 = NMath::direction(cx, cy, lastX_, lastY_);
  float a2 = NMath::direction(cx, cy, tx, ty);
  bool reversed = motion_ == 2 || motion_ == 12;
  NElement* e = slot();
  if (!e) return;
  if (NMath::equalTol(a1, a2, 0.0001f)) e->setCircle(cx, cy, r, a1, a2, reversed, layer_);
  else e->setArc(cx, cy, r, a1, a2, reversed, layer_);
  keepIfFinite(*e);
}

// G5 X Y I J P Q: a cubic Bezier curve, I J the first control point from the start (without
// them the mirror of the last curve's second one), P Q the second from the end. G5.1 X Y I J:
// a quadratic one, I J its control point from the start. Drawn as 16 lines.
void NcInterpreter::spline(float tx, float ty) {
  if (plane_ != 17) return;
  constexpr int Pieces = 16;
  const double x0 = lastX_, y0 = lastY_;
  double c1x, c1y, c2x, c2y;
  auto val = [&](char c) { return static_cast<double>(unit(w_.value[c - 'A'])); };
  if (motion_ == 51) {
    double qx = x0 + (hasI_ ? val('I') : 0), qy = y0 + (hasJ_ ? val('J') : 0);
    c1x = x0 + 2.0 / 3 * (qx - x0), c1y = y0 + 2.0 / 3 * (qy - y0);
    c2x = tx + 2.0 / 3 * (qx - tx), c2y = ty + 2.0 / 3 * (qy - ty);
  } else {
    if (hasI_ || hasJ_) {
      c1x = x0 + (hasI_ ? val('I') : 0);
      c1y = y0 + (hasJ_ ? val('J') : 0);
    } else {
      c1x = 2 * x0 - splineX_;
      c1y = 2 * y0 - splineY_;
    }
    c2x = tx + (w_.has('P') ? val('P') : 0);
    c2y = ty + (w_.has('Q') ? val('Q') : 0);
  }
  splineX_ = c2x;
  splineY_ = c2y;
  float px = lastX_, py = lastY_;
  for (int k = 1; k <= Pieces; ++k) {
    double t = static_cast<double>(k) / Pieces, u = 1 - t;
    float qx = k == Pieces ? tx : static_cast<float>(u * u * u * x0 + 3 * u * u * t * c1x + 3 * u * t * t * c2x + t * t * t * tx);
    float qy = k == Pieces ? ty : static_cast<float>(u * u * u * y0 + 3 * u * u * t * c1y + 3 * u * t * t * c2y + t * t * t * ty);
    if (std::fabs(qx - px) >= 0.0001f || std::fabs(qy - py) >= 0.0001f) {
      if (NElement* e = slot()) {
        e->setLine(px, py, qx, qy, layer_);
        keepIfFinite(*e);
      }
      px = qx;
      py = qy;
    }
  }
}

void NcInterpreter::motionStep(bool cycleWord) {
  bool cycle = motion_ == 73 || (motion_ >= 81 && motion_ <= 89);
  if (!hasX_ && !hasY_) {
    // An arc word with offsets and no end point: a full circle back to the start.
    bool fullArc = !opt_.dFile && motionWord_ && (motion_ == 2 || motion_ == 3) && (hasI_ || hasJ_);
    if (!(cycle && cycleWord) && !fullArc) return;
  }
  float tx = x_, ty = y_;
  const bool moves = std::fabs(tx - lastX_) >= 0.0001f || std::fabs(ty - lastY_) >= 0.0001f;
  const int elementsBefore = g_.elCount;
  switch (motion_) {
    case 0:
      if (moves && prevMotion_ == 0) rapid(lastX_, lastY_);
      break;
    case 1:
      if (moves) {
        if (NElement* e = slot()) {
          e->setLine(lastX_, lastY_, tx, ty, layer_);
          if (correction_ == 'l') e->flags |= RADCORL;
          else if (correction_ == 'r') e->flags |= RADCORR;
          else if (correction_ == 'o') e->flags |= RADCORO;
          keepIfFinite(*e);
        }
      }
      break;
    case 2: case 3: case 12: case 13:
      arc(tx, ty);
      break;
    case 50: case 51:
      spline(tx, ty);
      break;
    default:
      if (cycle) {
        // A drilling cycle: a point at each hole; with L in incremental mode the step repeats.
        long long reps = 1;
        if (w_.has('L')) reps = std::llround(std::clamp(w_.value['L' - 'A'], 0.0f, static_cast<float>(MaxRepeats)));
        float dx = tx - lastX_, dy = ty - lastY_;
        for (long long k = 0; k < reps; ++k) {
          hole(tx, ty);
          lastX_ = x_ = tx;
          lastY_ = y_ = ty;
          if (!incremental_) break;
          tx += dx;
          ty += dy;
        }
        prevMotion_ = motion_;
        steps_ += static_cast<std::size_t>(reps);
        return;
      }
      break;
  }
  if (nc_.readTrace) {
    const bool made = motion_ != 0 && g_.elCount > elementsBefore;
    nc_.readTrace->push_back({lineOffset_, static_cast<std::int16_t>(motion_),
                              static_cast<std::uint8_t>(layer_), moves,
                              made ? g_.elCount - 1 : -1});
  }
  if (motion_ != -1) lastX_ = tx, lastY_ = ty;
  prevMotion_ = motion_;
  if (++motions_ % 1000 == 0 && nc_.count > 0)
    nc_.env().progress(25 + static_cast<int>(std::min<long long>(g_.elCount, nc_.count) * 75 /
                                             static_cast<long long>(nc_.count)));
}

// ---- D-file subroutines

void NcInterpreter::call(const char* s) {
  const char* l = std::strchr(s, 'L');
  long long target = 0;
  if (!l || !scanIntText(l + 1, target) || calls_.size() >= MaxCalls) return;
  calls_.push_back(nc_.position());
  nc_.Rewind();
  while (char* found = nc_.NextLine()) {
    if (blockNumberOf(found) == target) {
      jumped_ = found;
      return;
    }
  }
  stop_ = true;  // no such block: the end of the program has been reached
}

void NcInterpreter::giveBack() {
  if (calls_.empty()) return;
  std::size_t pos = calls_.back();
  calls_.pop_back();
  jumped_ = nullptr;
  if (pos >= nc_.length()) stop_ = true;
  else nc_.SetPosition(pos);
}

// ---- the run

bool NcInterpreter::run() {
  NEnv& env = nc_.env();
  bool warned = false;
  const char* base = nc_.data();
  while (!stop_) {
    char* s = jumped_ ? jumped_ : nc_.NextLine();
    jumped_ = nullptr;
    if (!s) break;
    if (opt_.subroutines) {
      if (opt_.lineBudget == 0) {
        // Calls that keep the reader going round and round are not followed any further.
        opt_.subroutines = false;
        if (!warned) env.ini.logText("NC: too many lines read through subroutine calls; calls ignored");
        warned = true;
      } else {
        --opt_.lineBudget;
      }
    }
    if (jumping_ && ++steps_ > stepBudget_) {
      stopFlow("steps beyond the limit: the program loops too long");
      break;
    }
    lineOffset_ = static_cast<std::size_t>(s - base);
    try {
      line(s);
    } catch (const NcFault& f) {
      faultOffset = lineOffset_;
      std::string w;
      if (wordStart_ && wordStart_ >= s) {
        // The word runs up to the next letter behind a number or a bracket.
        const char* e = wordStart_ + 1;
        while (*e && e - wordStart_ < 40) {
          char b = *(e - 1);
          if (isLetter(*e) && (isDigit(b) || b == ']' || b == '>')) break;
          ++e;
        }
        w.assign(wordStart_, static_cast<std::size_t>(e - wordStart_));
        while (!w.empty() && isBlank(w.back())) w.pop_back();
      }
      fault = f.what + (w.empty() ? std::string() : " in '" + w + "'");
      return false;
    }
  }
  if (motion_ == 0) rapid(x_, y_);
  return true;
}

std::uint32_t NNcOrder::CountNcElements() {
  env().ini.logText("Count NC-Elements");
  env().progress(5);
  if (!hasBuffer()) {
    env().ini.logText("FileBuffer is NULL");
    return 0;
  }
  Rewind();
  // Lines that name an X or Y, in either case: the moves to size the store for.
  std::uint32_t n = 0;
  while (const char* line = NextLine()) {
    for (const char* p = line; *p; ++p) {
      if ((*p | 0x20) == 'x' || (*p | 0x20) == 'y') {
        ++n;
        break;
      }
    }
  }
  return finishCount(n, "NC");
}

void NNcOrder::ReadNc() {
  NGraphic& g = *graphic;
  env().ini.logText("Load NC-File");
  g.resetLayers();
  int layer = g.getLayer("default", true);
  if (!hasBuffer() || length() == 0) {
    env().ini.logText("FileBuffer is empty - Can't read NC");
    env().endProgress();
    return;
  }
  NcInterpreter::Options o;
  o.dFile = extension == "D";
  o.subroutines = env().ini.SupportSubroutines == 1 && o.dFile;
  std::size_t lines = 0;
  if (o.subroutines)
    for (std::size_t i = 0; i < length(); ++i) lines += data()[i] == 0;
  o.lineBudget = readStepLimit + 10 * lines;
  NcInterpreter run(*this, g, o);
  run.setLayer(layer);
  Rewind();
  if (!run.run()) {
    std::vector<int> at;
    if (!readSource_.empty()) {
      at = lineNumbersAt(readSource_, {run.faultOffset});
    } else {
      NSkipTally t;
      t.add("", run.faultOffset, "");
      t.resolveLinesFromFile(fileName());
      if (!t.items().empty() && t.items()[0].line > 0) at.push_back(t.items()[0].line);
    }
    readError = "line " + (at.empty() ? std::string("?") : std::to_string(at[0])) + ": " +
                run.fault;
    env().ini.logText("NC: " + readError);
  }
  if (!readSource_.empty()) readSkips.resolveLines(readSource_);
  else readSkips.resolveLinesFromFile(fileName());
  env().ini.logText("I've read...");
  env().ini.logInt(g.elCount);
  env().ini.logText("...Elements");
  env().ini.logText("");
  g.updateLayerList();
  env().endProgress();
}

std::string ncUpperExtension(std::string_view path) {
  std::size_t slash = path.find_last_of('/');
  std::size_t dot = path.find_last_of('.');
  if (dot == std::string_view::npos || (slash != std::string_view::npos && dot < slash)) return {};
  std::string ext(path.substr(dot + 1, 3));
  for (char& c : ext)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
  return ext;
}

namespace {

void emptyStore(NGraphic& g) {
  g.allocElements(0);
  g.resetLayers();
}

}  // namespace

bool NNcOrder::readLoaded(NGraphic& store) {
  NBusyCursor busy(env().port);
  // Separate('\r', '\n', ...), in a loop the compiler can vectorise.
  char* bytes = data();
  for (std::size_t i = 0, n = length(); i < n; ++i) {
    char c = bytes[i];
    bytes[i] = (c == '\r' || c == '\n') ? '\0' : c;
  }
  if (extension == "D") BlankRange('(', ')');
  env().progress(0, 248);
  if (CountNcElements() == 0) {
    readError = "no X or Y word in the program";
    emptyStore(store);
    env().endProgress();
    return false;
  }
  if (!store.allocElements(static_cast<int>(count))) {
    env().port.messageBox("Can't create elements!", "", NBox::Ok | NBox::IconError);
    env().ini.logText("Can't create elements: NNc::ReadFile");
    readError = "not enough memory";
    emptyStore(store);
    env().endProgress();
    return false;
  }
  Rewind();
  ReadNc();
  if (!readError.empty()) {
    emptyStore(store);
    return false;
  }
  return true;
}

bool NNcOrder::ReadFile(const std::string& path, NGraphic& store) {
  extension = ncUpperExtension(path);
  readError.clear();
  readSkips.clear();
  readUnit.clear();
  readSource_ = {};
  if (!loadFileFor(path, store)) {
    readError = loadError().empty() ? "cannot be opened" : loadError();
    return false;
  }
  return readLoaded(store);
}

bool NNcOrder::ReadBytes(std::string_view bytes, std::string_view ext, NGraphic& store) {
  extension = ncUpperExtension(std::string(".") + std::string(ext));
  readError.clear();
  readSkips.clear();
  readUnit.clear();
  readSource_ = bytes;
  bool ok = loadBytesFor(bytes, store) && readLoaded(store);
  readSource_ = {};
  return ok;
}
