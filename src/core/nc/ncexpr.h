// Parameters and expressions of G-code as controllers read it: numbered parameters #1 to #5602,
// named ones (#<name> local to the subroutine, #<_name> global), and bracketed expressions with
// the operators ** * / MOD + - EQ NE GT GE LT LE AND OR XOR and the functions ABS ACOS ASIN
// ATAN[y]/[x] COS EXISTS EXP FIX FUP LN ROUND SIN SQRT TAN (angles in degrees).
// Blanks may stand anywhere; letters are read in either case.
#pragma once
#include <array>
#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

// A line that cannot be read: what is wrong with it. Thrown while a line is read, caught by the
// reader, which names the line and the word.
struct NcFault {
  std::string what;
};

class NcParams {
 public:
  static constexpr int Count = 5603;  // #0 is always 0; #1 to #5602
  static constexpr int Locals = 30;   // #1 to #30: the arguments of a subroutine call

  NcParams();
  double get(int n) const;
  void set(int n, double v);
  // Named parameters; a name starting with '_' is global, any other local to the current call.
  bool getNamed(const std::string& name, double& v) const;
  void setNamed(const std::string& name, double v);
  // A subroutine call keeps the caller's #1 to #30 and local names; the return restores them.
  void pushFrame();
  void popFrame();
  std::size_t depth() const { return saved_.size(); }
  // Called when a program reads a value only the machine knows (#<_hal[...]>, #<_ini[...]>, the
  // controller's state such as #<_task> or #<_x>) and the reader takes 0 for it.
  std::function<void(const std::string& name)> onMachineValue;

 private:
  std::vector<double> numbered_;
  std::unordered_map<std::string, double> globals_;
  std::vector<std::unordered_map<std::string, double>> locals_;
  std::vector<std::array<double, Locals>> saved_;
};

// Reads values at a position of a line; every function moves p past what it read and throws
// NcFault on text it cannot read.
class NcExpr {
 public:
  explicit NcExpr(NcParams& params) : params_(params) {}

  // A value as a word takes it: a number, a parameter (#5, #<name>, ##2, #[1+2]), a bracketed
  // expression, a function (SIN[30]), each with an optional sign. False (p unchanged) when
  // nothing of that kind starts at p.
  bool realValue(const char*& p, double& out);
  // A bracketed expression; p at '['.
  double bracket(const char*& p);
  // A parameter reference after its '#': the number, or the name (lower case, no blanks) in
  // *name with -1 returned.
  int parameterRef(const char*& p, std::string* name);
  // The value of the parameter whose reference follows '#'.
  double parameterValue(const char*& p);

  // The name inside <...> at p (p at '<'): lower case, blanks dropped; p behind '>'.
  static std::string angleName(const char*& p);
  // A plain decimal number with blanks allowed between its characters (no sign); false when
  // there is no digit.
  static bool decimal(const char*& p, double& out);
  static void skipBlanks(const char*& p) {
    while (*p == ' ' || *p == '\t') ++p;
  }

 private:
  double binary(const char*& p, int minLevel, int depth);
  double operand(const char*& p, int depth);
  bool function(const char*& p, double& out, int depth);
  double bracketAt(const char*& p, int depth);

  NcParams& params_;
};

// Rounds a parameter number as controllers do; faults when it is out of range.
int ncParameterIndex(double v);
