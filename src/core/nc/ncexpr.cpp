/*
 * Evaluates the bracketed expressions and parameter references of an NC program over a character
 * pointer that each reader advances past what it consumed, throwing NcFault on anything malformed
 * or out of range. realValue reads one value where a word may or may not carry a number; bracketAt
 * starts a bracketed expression, which binary parses by precedence climbing over operand, function
 * and parameterValue. Numbered and named parameters live in NcParams, whose frames save and
 * restore the first numbered parameters and hold one map of local names each. Nesting depth is
 * passed down every recursive call and refused beyond MaxDepth.
 */
#include "nc/ncexpr.h"

#include <charconv>
#include <cmath>
#include <cstring>

namespace {

constexpr int MaxDepth = 64;          // brackets and functions nested deeper are refused
constexpr double EqualTol = 0.000001;  // EQ and NE compare within this

char upper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c; }
bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

constexpr double Deg = 3.14159265358979323846 / 180.0;

// Reads a word of letters (blanks between them allowed) into buf as capitals; returns its length.
std::size_t letters(const char* p, char* buf, std::size_t room, const char** end) {
  // Returns 0 with *end untouched when there are no letters or the word does not fit room less one
  // for the terminator; *end stops after the last letter, before any trailing blanks.
  std::size_t n = 0;
  const char* q = p;
  for (;;) {
    const char* r = q;
    NcExpr::skipBlanks(r);
    if (!isLetter(*r)) break;
    if (n + 1 >= room) return 0;
    buf[n++] = upper(*r);
    q = r + 1;
  }
  buf[n] = 0;
  *end = q;
  return n;
}

// The letters of word (capitals) at p, in either case and with blanks between them; the end of
// the match, or null.
const char* matchWord(const char* p, const char* word) {
  // Blanks are skipped before each letter, so "e q" matches EQ; only the word's own letters are
  // checked, not what follows them.
  for (const char* w = word; *w; ++w) {
    NcExpr::skipBlanks(p);
    if (upper(*p) != *w) return nullptr;
    ++p;
  }
  return p;
}

// The binary operators: name, level (higher binds tighter).
struct Operator {
  const char* name;
  int level;
};
// MOD binds with * and / at 4, comparisons at 2, logic at 1; ** (5) and + - (3) are recognised by
// their symbols. The list is tried in order and the first match wins.
constexpr Operator kWordOperators[] = {
    {"MOD", 4}, {"EQ", 2}, {"NE", 2}, {"GT", 2}, {"GE", 2}, {"LT", 2}, {"LE", 2},
    {"AND", 1}, {"OR", 1}, {"XOR", 1},
};

double applyOperator(const char* op, double a, double b) {
  if (!std::strcmp(op, "**")) {
    // Example: -8 ** 0.5 is refused, while -8 ** 2 gives 64.
    if (a < 0 && b != std::floor(b)) throw NcFault{"negative number raised to a fraction"};
    return std::pow(a, b);
  }
  if (!std::strcmp(op, "*")) return a * b;
  if (!std::strcmp(op, "/")) {
    if (b == 0) throw NcFault{"division by zero"};
    return a / b;
  }
  if (!std::strcmp(op, "MOD")) {
    if (b == 0) throw NcFault{"division by zero"};
    double r = std::fmod(a, b);
    // A negative remainder is moved up by the divisor's magnitude: -7 MOD 3 gives fmod -1, then 2;
    // 7 MOD -3 gives 1.
    return r < 0 ? r + std::fabs(b) : r;
  }
  if (!std::strcmp(op, "+")) return a + b;
  if (!std::strcmp(op, "-")) return a - b;
  if (!std::strcmp(op, "EQ")) return std::fabs(a - b) < EqualTol ? 1 : 0;
  if (!std::strcmp(op, "NE")) return std::fabs(a - b) < EqualTol ? 0 : 1;
  if (!std::strcmp(op, "GT")) return a > b ? 1 : 0;
  if (!std::strcmp(op, "GE")) return a >= b ? 1 : 0;
  if (!std::strcmp(op, "LT")) return a < b ? 1 : 0;
  if (!std::strcmp(op, "LE")) return a <= b ? 1 : 0;
  if (!std::strcmp(op, "AND")) return (a != 0 && b != 0) ? 1 : 0;
  if (!std::strcmp(op, "OR")) return (a != 0 || b != 0) ? 1 : 0;
  // Only XOR is left here, as peekOperator yields no other name.
  return ((a != 0) != (b != 0)) ? 1 : 0;  // XOR
}

// The operator at p, without moving p; its name and level, or level -1.
int peekOperator(const char* p, const char** name, const char** after) {
  NcExpr::skipBlanks(p);
  if (p[0] == '*') {
    const char* q = p + 1;
    NcExpr::skipBlanks(q);
    // Blanks between the two stars still make the power operator.
    if (*q == '*') {
      *name = "**";
      *after = q + 1;
      return 5;
    }
    *name = "*";
    *after = p + 1;
    return 4;
  }
  if (*p == '/') return *name = "/", *after = p + 1, 4;
  if (*p == '+') return *name = "+", *after = p + 1, 3;
  if (*p == '-') return *name = "-", *after = p + 1, 3;
  if (isLetter(*p)) {
    for (const Operator& op : kWordOperators) {
      if (const char* end = matchWord(p, op.name)) {
        *name = op.name;
        *after = end;
        return op.level;
      }
    }
  }
  // Also -1 for letters that start no operator word, which ends the expression at them.
  return -1;
}

}  // namespace

int ncParameterIndex(double v) {
  // Rounds half up: 4.5 gives 5 and -0.4 gives 0; NaN fails the range test because every
  // comparison with it is false.
  double r = std::floor(v + 0.5);
  if (!(r >= 0 && r < NcParams::Count)) throw NcFault{"parameter number out of range"};
  return static_cast<int>(r);
}

// ---- parameters

NcParams::NcParams() : numbered_(Count, 0.0), locals_(1) {}

double NcParams::get(int n) const {
  // Parameter 0 and numbers out of range read as 0 and are never stored.
  return n > 0 && n < Count ? numbered_[static_cast<std::size_t>(n)] : 0.0;
}

void NcParams::set(int n, double v) {
  if (n > 0 && n < Count) numbered_[static_cast<std::size_t>(n)] = v;
}

bool NcParams::getNamed(const std::string& name, double& v) const {
  // A leading underscore selects the globals, anything else the innermost frame's locals; locals_
  // starts with one frame, so back() always exists.
  const auto& map = !name.empty() && name[0] == '_' ? globals_ : locals_.back();
  auto it = map.find(name);
  if (it == map.end()) return false;
  v = it->second;
  return true;
}

void NcParams::setNamed(const std::string& name, double v) {
  auto& map = !name.empty() && name[0] == '_' ? globals_ : locals_.back();
  map[name] = v;
}

void NcParams::pushFrame() {
  // Parameters 1 .. Locals are saved here and restored by popFrame; the new frame starts with no
  // local names.
  std::array<double, Locals> keep{};
  for (int k = 0; k < Locals; ++k) keep[static_cast<std::size_t>(k)] = numbered_[static_cast<std::size_t>(k + 1)];
  saved_.push_back(keep);
  locals_.emplace_back();
}

void NcParams::popFrame() {
  // Without a saved frame nothing happens, so the first locals map is never removed.
  if (saved_.empty()) return;
  for (int k = 0; k < Locals; ++k)
    numbered_[static_cast<std::size_t>(k + 1)] = saved_.back()[static_cast<std::size_t>(k)];
  saved_.pop_back();
  locals_.pop_back();
}

// ---- values

bool NcExpr::decimal(const char*& p, double& out) {
  char buf[80];
  std::size_t n = 0;
  bool point = false, digit = false;
  const char* q = p;
  const char* end = p;
  for (;;) {
    // Blanks may sit between digits, so "1 2.5" reads 12.5; end stays after the last digit or
    // point, leaving trailing blanks.
    skipBlanks(q);
    if (isDigit(*q)) {
      digit = true;
    } else if (*q == '.' && !point) {
      point = true;
    } else {
      break;
    }
    // Once buf is full, more digits after the point are dropped, losing only precision; more
    // digits before it refuse the number.
    if (n + 1 < sizeof buf) buf[n++] = *q;
    else if (!point && *q != '.') return false;  // absurdly many digits before the point
    end = ++q;
  }
  // A lone point is not a number; p moves only on success.
  if (!digit) return false;
  double v = 0;
  auto r = std::from_chars(buf, buf + n, v, std::chars_format::fixed);
  if (r.ec != std::errc() || !std::isfinite(v)) return false;
  out = v;
  p = end;
  return true;
}

std::string NcExpr::angleName(const char*& p) {
  std::string name;
  const char* q = p + 1;
  while (*q && *q != '>') {
    // Blanks are removed and capitals lowered, so #<Foo Bar> and #<foobar> name the same
    // parameter.
    if (*q != ' ' && *q != '\t') name.push_back(*q >= 'A' && *q <= 'Z' ? static_cast<char>(*q + 32) : *q);
    ++q;
  }
  if (*q != '>') throw NcFault{"name without closing '>'"};
  if (name.empty()) throw NcFault{"empty name"};
  p = q + 1;
  return name;
}

int NcExpr::parameterRef(const char*& p, std::string* name) {
  skipBlanks(p);
  if (*p == '<') {
    std::string n = angleName(p);
    if (name) *name = n;
    return -1;
  }
  double v = 0;
  // The number may itself be a parameter or a bracket, so ##5 and #[2+3] index by a computed
  // value.
  if (!realValue(p, v)) throw NcFault{"parameter without a number"};
  return ncParameterIndex(v);
}

namespace {

// The names a controller gives its programs on its own: its state, its configuration (_ini)
// and its signals (_hal). A program read away from the machine sees 0 for them, as a preview
// that is not the running task does; any other global that was never set is a fault.
bool machineValue(const std::string& name) {
  static constexpr const char* names[] = {
      "_vmajor", "_vminor", "_line", "_motion_mode", "_plane", "_ccomp", "_metric", "_imperial",
      "_absolute", "_incremental", "_inverse_time", "_units_per_minute", "_units_per_rev",
      "_coord_system", "_tool_offset", "_retract_r_plane", "_retract_old_z", "_spindle_rpm_mode",
      "_spindle_css_mode", "_ijk_absolute_mode", "_lathe_diameter_mode", "_lathe_radius_mode",
      "_spindle_on", "_spindle_cw", "_mist", "_flood", "_speed_override", "_feed_override",
      "_adaptive_feed", "_feed_hold", "_feed", "_rpm", "_x", "_y", "_z", "_a", "_b", "_c", "_u", "_v",
      "_w", "_abs_x", "_abs_y", "_abs_z", "_abs_a", "_abs_b", "_abs_c", "_abs_u", "_abs_v", "_abs_w",
      "_current_tool", "_current_pocket", "_selected_tool", "_selected_pocket", "_value",
      "_value_returned", "_task", "_call_level", "_remap_level"};
  // Names arrive lowered by angleName and so compare with this lowercase list; _hal[ and _ini[
  // match as prefixes.
  if (name.rfind("_hal[", 0) == 0 || name.rfind("_ini[", 0) == 0) return true;
  for (const char* n : names)
    if (name == n) return true;
  return false;
}

}  // namespace

double NcExpr::parameterValue(const char*& p) {
  std::string name;
  int n = parameterRef(p, &name);
  // Numbered parameters never fault; unset ones read 0.
  if (n >= 0) return params_.get(n);
  double v = 0;
  if (params_.getNamed(name, v)) return v;
  if (machineValue(name)) {
    // The callback, when set, hears of each machine value read; the value itself is 0.
    if (params_.onMachineValue) params_.onMachineValue(name);
    return 0;
  }
  throw NcFault{"parameter #<" + name + "> is not set"};
}

bool NcExpr::realValue(const char*& p, double& out) {
  const char* q = p;
  skipBlanks(q);
  double sign = 1;
  bool signed_ = false;
  // One sign only is taken; a sign with no value after it is a fault, while no value at all
  // returns false with p unmoved.
  if (*q == '-' || *q == '+') {
    sign = *q == '-' ? -1 : 1;
    signed_ = true;
    ++q;
    skipBlanks(q);
  }
  double v = 0;
  if (isDigit(*q) || *q == '.') {
    if (!decimal(q, v)) {
      if (signed_) throw NcFault{"sign without a number"};
      return false;
    }
  } else if (*q == '#') {
    ++q;
    v = parameterValue(q);
  } else if (*q == '[') {
    v = bracketAt(q, 0);
  } else if (isLetter(*q)) {
    if (!function(q, v, 0)) {
      if (signed_) throw NcFault{"sign without a number"};
      return false;
    }
  } else {
    if (signed_) throw NcFault{"sign without a number"};
    return false;
  }
  out = sign * v;
  p = q;
  return true;
}

double NcExpr::bracket(const char*& p) { return bracketAt(p, 0); }

double NcExpr::bracketAt(const char*& p, int depth) {
  if (depth > MaxDepth) throw NcFault{"expression nested too deeply"};
  ++p;  // '['
  double v = binary(p, 0, depth + 1);
  skipBlanks(p);
  if (*p != ']') throw NcFault{*p ? "unexpected character in expression" : "expression without closing ']'"};
  ++p;
  return v;
}

double NcExpr::binary(const char*& p, int minLevel, int depth) {
  // Precedence climbing. Example 8 - 3 - 2: after 8, '-' (level 3) takes a right side at level 4,
  // which stops at the second '-', giving 5, then 5 - 2 = 3; 2 ** 3 ** 2 likewise gives 64.
  double left = operand(p, depth);
  for (;;) {
    const char* name = nullptr;
    const char* after = nullptr;
    int level = peekOperator(p, &name, &after);
    if (level < 0 || level < minLevel) break;
    p = after;
    // Left to right: the right side takes only operators that bind tighter.
    double right = binary(p, level + 1, depth + 1);
    left = applyOperator(name, left, right);
    // Every intermediate result must be finite; overflow or NaN is a fault at once.
    if (!std::isfinite(left)) throw NcFault{"number out of range"};
  }
  return left;
}

double NcExpr::operand(const char*& p, int depth) {
  if (depth > MaxDepth) throw NcFault{"expression nested too deeply"};
  skipBlanks(p);
  // Each unary sign recurses one level deeper, so long runs of signs count against MaxDepth.
  if (*p == '-' || *p == '+') {
    bool neg = *p == '-';
    ++p;
    double v = operand(p, depth + 1);
    return neg ? -v : v;
  }
  double v = 0;
  if (isDigit(*p) || *p == '.') {
    // Unlike in realValue, a malformed number inside an expression is a fault, not a missing
    // value.
    if (!decimal(p, v)) throw NcFault{"bad number"};
    return v;
  }
  if (*p == '#') {
    ++p;
    return parameterValue(p);
  }
  if (*p == '[') return bracketAt(p, depth + 1);
  if (isLetter(*p) && function(p, v, depth + 1)) return v;
  // The message speaks of an unclosed bracket when the text ends here, otherwise of an unexpected
  // character.
  throw NcFault{*p ? "unexpected character in expression" : "expression without closing ']'"};
}

bool NcExpr::function(const char*& p, double& out, int depth) {
  char name[8];
  const char* q = p;
  // Fails with p unmoved when no letters start here or the word has more than seven letters.
  if (letters(p, name, sizeof name, &q) == 0) return false;
  static constexpr const char* kNames[] = {"ABS", "ACOS", "ASIN", "ATAN", "COS", "EXISTS", "EXP",
                                           "FIX", "FUP", "LN", "ROUND", "SIN", "SQRT", "TAN"};
  bool known = false;
  for (const char* n : kNames) known = known || !std::strcmp(n, name);
  const char* b = q;
  skipBlanks(b);
  // A word that is no function name returns false for the caller to handle; a function name
  // without '[' is a fault.
  if (!known || *b != '[') {
    if (known) throw NcFault{std::string("function ") + name + " without '['"};
    return false;
  }
  if (!std::strcmp(name, "EXISTS")) {
    ++b;
    skipBlanks(b);
    if (*b != '#') throw NcFault{"EXISTS needs a named parameter"};
    ++b;
    skipBlanks(b);
    if (*b != '<') throw NcFault{"EXISTS needs a named parameter"};
    std::string n = angleName(b);
    skipBlanks(b);
    if (*b != ']') throw NcFault{"expression without closing ']'"};
    p = b + 1;
    double v = 0;
    // Only parameters that were set count, so a machine value that parameterValue reads as 0
    // answers 0 here unless it was set.
    out = params_.getNamed(n, v) ? 1 : 0;
    return true;
  }
  double a = bracketAt(b, depth + 1);
  double v = 0;
  if (!std::strcmp(name, "ATAN")) {
    skipBlanks(b);
    if (*b != '/') throw NcFault{"ATAN needs [y]/[x]"};
    ++b;
    skipBlanks(b);
    if (*b != '[') throw NcFault{"ATAN needs [y]/[x]"};
    double x = bracketAt(b, depth + 1);
    // ATAN[y]/[x] uses atan2, so the quadrant follows both signs, in degrees: ATAN[1]/[-1] gives
    // 135.
    v = std::atan2(a, x) / Deg;
  } else if (!std::strcmp(name, "ABS")) {
    v = std::fabs(a);
  } else if (!std::strcmp(name, "ACOS") || !std::strcmp(name, "ASIN")) {
    if (a < -1 || a > 1) throw NcFault{std::string(name) + " of a number beyond -1 to 1"};
    // The second letter tells ACOS from ASIN; the result is in degrees.
    v = (name[1] == 'C' ? std::acos(a) : std::asin(a)) / Deg;
  } else if (!std::strcmp(name, "COS")) {
    // Trigonometric arguments are in degrees.
    v = std::cos(a * Deg);
  } else if (!std::strcmp(name, "SIN")) {
    v = std::sin(a * Deg);
  } else if (!std::strcmp(name, "TAN")) {
    v = std::tan(a * Deg);
  } else if (!std::strcmp(name, "EXP")) {
    v = std::exp(a);
  } else if (!std::strcmp(name, "FIX")) {
    v = std::floor(a);
  } else if (!std::strcmp(name, "FUP")) {
    v = std::ceil(a);
  } else if (!std::strcmp(name, "ROUND")) {
    // Halves go away from zero: 2.5 gives 3, -2.5 gives -3.
    v = a < 0 ? std::ceil(a - 0.5) : std::floor(a + 0.5);
  } else if (!std::strcmp(name, "LN")) {
    if (a <= 0) throw NcFault{"LN of a number not above 0"};
    v = std::log(a);
  } else {  // SQRT
    if (a < 0) throw NcFault{"SQRT of a negative number"};
    v = std::sqrt(a);
  }
  // Catches results such as EXP[1000] that overflow.
  if (!std::isfinite(v)) throw NcFault{"number out of range"};
  out = v;
  // p advances only once the whole call has read well.
  p = b;
  return true;
}
