// The NC file reader: word-address G-code back into drawing elements. Cutting moves become
// lines and arcs, rest positions between rapid moves rapid markers, and every Z value a layer.
//
// The words are scanned by hand. The scan rules are those of formatted input with one
// difference that matters: a skipped run that matches no character does not stop the scan, so
// in "X12.5" the number right behind the letter is read.
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <vector>

#include "nc/nfileparse.h"
#include "nc/nncorder.h"
#include "settings/nenv.h"
#include "store/ngraphic.h"
#include "store/nmath.h"

namespace {

constexpr std::size_t MaxCalls = 1023;

// Characters at which the skip in front of a number stops.
struct StopSet {
  bool in[256] = {};
  explicit StopSet(const char* chars) {
    for (const char* c = chars; *c; ++c) in[static_cast<unsigned char>(*c)] = true;
  }
  bool has(char c) const { return in[static_cast<unsigned char>(c)]; }
};
const StopSet kNumberStop("0123456789GXYIJ.-");
const StopSet kZStop("0123456789GXYIJP.=+-");
const StopSet kZChars("=P0123456789.-");

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Exact powers of ten in single precision.
constexpr float kPow10[] = {1e0f, 1e1f, 1e2f, 1e3f, 1e4f, 1e5f, 1e6f, 1e7f, 1e8f, 1e9f, 1e10f};

// A float in the manner of %f: optional sign, digits with an optional point, an optional
// exponent. False (nothing stored) when there is no number or it is not finite as a float.
bool scanFloat(const char* p, float& out) {
  const char* s = p;
  bool neg = false;
  if (*s == '+' || *s == '-') neg = *s++ == '-';
  const char* m = s;
  std::uint32_t mantissa = 0;
  int digits = 0, decimals = 0;
  while (isDigit(*s)) {
    if (++digits <= 9) mantissa = mantissa * 10 + static_cast<std::uint32_t>(*s - '0');
    ++s;
  }
  if (*s == '.') {
    ++s;
    while (isDigit(*s)) {
      if (++digits <= 9) mantissa = mantissa * 10 + static_cast<std::uint32_t>(*s - '0');
      ++decimals;
      ++s;
    }
  }
  if (digits == 0) return false;
  bool exponent = false;
  if (*s == 'e' || *s == 'E') {
    const char* e = s + 1;
    if (*e == '+' || *e == '-') ++e;
    if (isDigit(*e)) {
      while (isDigit(*e)) ++e;
      s = e;
      exponent = true;
    }
  }
  float v = 0.0f;
  if (!exponent && digits <= 9 && mantissa <= (1u << 24) && decimals <= 10) {
    // Both operands are exact floats, so the quotient is the correctly rounded value.
    v = static_cast<float>(mantissa) / kPow10[decimals];
  } else {
    auto r = std::from_chars(m, s, v, std::chars_format::general);
    if (r.ec == std::errc::result_out_of_range) {
      double d = 0.0;
      std::from_chars(m, s, d, std::chars_format::general);
      v = static_cast<float>(d);
    } else if (r.ec != std::errc()) {
      return false;
    }
  }
  if (!std::isfinite(v)) return false;
  out = neg ? -v : v;
  return true;
}

// An integer in the manner of %d (leading blanks skipped); false when there is none.
bool scanInt(const char* p, long long& out) {
  while (*p == ' ' || *p == '\t') ++p;
  bool neg = false;
  if (*p == '+' || *p == '-') neg = *p++ == '-';
  if (!isDigit(*p)) return false;
  long long v = 0;
  for (; isDigit(*p); ++p)
    if (v < 100000000000000000LL) v = v * 10 + (*p - '0');
  out = neg ? -v : v;
  return true;
}

// The number of the first N word of a line, or -1.
long long blockNumberOf(const char* line) {
  const char* n = std::strchr(line, 'N');
  long long v = 0;
  return n && scanInt(n + 1, v) ? v : -1;
}

}  // namespace

// One run of the interpreter (ReadNc).
class NcInterpreter {
 public:
  NcInterpreter(NNcOrder& nc, NGraphic& g, bool subroutines, std::size_t lineBudget)
      : nc_(nc), g_(g), subroutines_(subroutines), budget_(lineBudget) {}

  void setLayer(int layer) { layer_ = layer; }
  void run();

 private:
  void line(char* s);
  void words(const char* s);
  void gWord(const char* s, const char* g);
  // The word at p (a letter, or null when the line has none): its number when one follows.
  bool coordinate(const char* p, float& value, bool& colon);
  void layerWord(const char* z);
  void motionStep();
  void arc(float tx, float ty);
  NElement* slot();
  // Takes back the element just made when one of its numbers is not finite (huge words can
  // overflow a radius or an end point); the store holds finite numbers only.
  void keepIfFinite(NElement& e);
  void rapid(float x, float y);
  void call(const char* s);
  void giveBack();

  NNcOrder& nc_;
  NGraphic& g_;
  bool subroutines_;
  std::size_t budget_;  // lines that may still be read while calls are followed

  int motion_ = 1, prevMotion_ = 1;
  bool incremental_ = false;
  float x_ = 32000, y_ = 32000, i_ = 32000, j_ = 32000, r_ = 32000;
  bool hasX_ = false, hasY_ = false, hasI_ = false, hasJ_ = false, hasR_ = false;
  bool colonI_ = false, colonJ_ = false;
  float lastX_ = 0, lastY_ = 0;
  float arcCx_ = 0, arcCy_ = 0, arcR_ = 0;
  char correction_ = 'n';
  int layer_ = NoLayer;
  std::string lastZ_;
  bool zSeen_ = false;
  std::vector<std::size_t> calls_;
  char* jumped_ = nullptr;  // the line a call found; processed next
  std::size_t lineOffset_ = 0;
  bool stop_ = false;       // end after this line
  long long motions_ = 0;
};

NElement* NcInterpreter::slot() {
  // Grows by at least 4096 slots, and by half the array when subroutines make it large, so that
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

bool NcInterpreter::coordinate(const char* p, float& value, bool& colon) {
  if (!p || !NFileBase::IsNumberChar(p[1])) return false;
  colon = p[1] == ':';
  const char* q = p + 1;
  while (*q && !kNumberStop.has(*q)) ++q;
  scanFloat(q, value);  // a number that does not parse leaves the previous value
  return true;
}

void NcInterpreter::layerWord(const char* p) {
  const char* q = p + 1;
  while (*q && !kZStop.has(*q)) ++q;
  char name[16] = "Z";
  std::size_t n = 0;
  while (n < 14 && kZChars.has(q[n])) ++n;
  std::memcpy(name + 1, q, n);
  name[n + 1] = 0;
  // The same Z as before finds the same layer; the table is asked only when it changes.
  if (zSeen_ && lastZ_ == name) return;
  zSeen_ = true;
  lastZ_ = name;
  layer_ = g_.getLayer(name, true);
}

void NcInterpreter::call(const char* s) {
  const char* l = std::strchr(s, 'L');
  long long target = 0;
  if (!l || !scanInt(l + 1, target) || calls_.size() >= MaxCalls) return;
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

void NcInterpreter::words(const char* s) {
  hasX_ = hasY_ = hasI_ = hasJ_ = hasR_ = false;
  correction_ = 'n';
  // One pass finds the first of each address letter and the first G words.
  const char *m = nullptr, *x = nullptr, *y = nullptr, *i = nullptr, *j = nullptr,
             *r = nullptr, *z = nullptr;
  constexpr int MaxG = 8;
  const char* g[MaxG];
  int gCount = 0;
  const char* p = s;
  for (; *p; ++p) {
    switch (*p) {
      case 'G': if (gCount < MaxG) g[gCount++] = p; break;
      case 'M': if (!m) m = p; break;
      case 'X': if (!x) x = p; break;
      case 'Y': if (!y) y = p; break;
      case 'I': if (!i) i = p; break;
      case 'J': if (!j) j = p; break;
      case 'R': if (!r) r = p; break;
      case 'Z': if (!z) z = p; break;
      default: break;
    }
  }
  long long v = 0;
  if (m && isDigit(m[1]) && scanInt(m + 1, v)) {
    if (subroutines_ && v == 2 && calls_.empty()) {
      motion_ = -1;
      stop_ = true;
    }
  }
  for (int k = 0; k < gCount; ++k) gWord(s, g[k]);
  if (gCount == MaxG)
    for (const char* more = std::strchr(g[MaxG - 1] + 1, 'G'); more; more = std::strchr(more + 1, 'G'))
      gWord(s, more);
  bool colon = false;
  if ((hasX_ = coordinate(x, x_, colon)) && (incremental_ || colon)) x_ += lastX_;
  if ((hasY_ = coordinate(y, y_, colon)) && (incremental_ || colon)) y_ += lastY_;
  hasI_ = coordinate(i, i_, colonI_);
  hasJ_ = coordinate(j, j_, colonJ_);
  hasR_ = coordinate(r, r_, colon);
  if (z) layerWord(z);
}

void NcInterpreter::gWord(const char* s, const char* g) {
  long long v = 0;
  if (!NFileBase::IsNumberChar(g[1]) || !scanInt(g + 1, v)) return;
  switch (v) {
    case 0: case 1: case 2: case 3: case 12: case 13: motion_ = static_cast<int>(v); break;
    case 40: correction_ = 'o'; break;
    case 41: correction_ = 'l'; break;
    case 42: correction_ = 'r'; break;
    case 90: incremental_ = false; break;
    case 91: incremental_ = true; break;
    case 71: if (subroutines_) call(s); break;
    case 72: if (subroutines_) giveBack(); break;
    default: break;
  }
}

void NcInterpreter::arc(float tx, float ty) {
  float cx = arcCx_, cy = arcCy_, r = arcR_;
  if (hasI_ || hasJ_) {
    if (nc_.extension == "D") {
      cx = colonI_ ? lastX_ + i_ : i_;
      cy = colonJ_ ? lastY_ + j_ : j_;
    } else {
      cx = lastX_ + i_;
      cy = lastY_ + j_;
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

void NcInterpreter::motionStep() {
  if (!hasX_ && !hasY_) return;
  const float tx = x_, ty = y_;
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
    default:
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

void NcInterpreter::line(char* s) {
  if (nc_.readTrace) lineOffset_ = static_cast<std::size_t>(s - nc_.data());
  words(s);
  motionStep();
}

void NcInterpreter::run() {
  NEnv& env = nc_.env();
  bool warned = false;
  while (!stop_) {
    char* s = jumped_ ? jumped_ : nc_.NextLine();
    jumped_ = nullptr;
    if (!s) break;
    if (subroutines_) {
      if (budget_ == 0) {
        // Calls that keep the reader going round and round are not followed any further.
        subroutines_ = false;
        if (!warned) env.ini.logText("NC: too many lines read through subroutine calls; calls ignored");
        warned = true;
      } else {
        --budget_;
      }
    }
    line(s);
  }
  if (motion_ == 0) rapid(x_, y_);
}

std::uint32_t NNcOrder::CountNcElements() {
  env().ini.logText("Count NC-Elements");
  env().progress(5);
  if (!hasBuffer()) {
    env().ini.logText("FileBuffer is NULL");
    return 0;
  }
  Rewind();
  std::uint32_t n = 0;
  while (const char* line = NextLine()) {
    if (line[0] < 'A' || line[0] > 'Z') continue;
    for (const char* p = line; *p; ++p) {
      if (*p == 'X' || *p == 'Y') {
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
  bool subroutines = env().ini.SupportSubroutines == 1 && extension == "D";
  std::size_t lines = 0;
  if (subroutines)
    for (std::size_t i = 0; i < length(); ++i) lines += data()[i] == 0;
  NcInterpreter run(*this, g, subroutines, 1000000 + 10 * lines);
  run.setLayer(layer);
  Rewind();
  run.run();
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
    emptyStore(store);
    env().endProgress();
    return false;
  }
  if (!store.allocElements(static_cast<int>(count))) {
    env().port.messageBox("Can't create elements!", "", NBox::Ok | NBox::IconError);
    env().ini.logText("Can't create elements: NNc::ReadFile");
    emptyStore(store);
    env().endProgress();
    return false;
  }
  Rewind();
  ReadNc();
  return true;
}

bool NNcOrder::ReadFile(const std::string& path, NGraphic& store) {
  extension = ncUpperExtension(path);
  return loadFileFor(path, store) && readLoaded(store);
}

bool NNcOrder::ReadBytes(std::string_view bytes, std::string_view ext, NGraphic& store) {
  extension = ncUpperExtension(std::string(".") + std::string(ext));
  return loadBytesFor(bytes, store) && readLoaded(store);
}
