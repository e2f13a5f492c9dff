// The interpreter behind NNcOrder::ReadNc: reads G-code line by line as a controller does and
// draws its moves into a store. Private to the NC reader.
#pragma once
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <unordered_map>
#include <vector>

#include "nc/ncexpr.h"

class NElement;
class NGraphic;
class NNcOrder;

// The control words of O lines.
enum class NcOKind : std::uint8_t {
  None, Sub, EndSub, Call, Return, If, ElseIf, Else, EndIf, While, EndWhile, Do, Repeat,
  EndRepeat, Break, Continue
};

// One O line: its label ("100", "<name>"), its control word, and where its arguments begin.
struct NcOWord {
  std::string label;
  NcOKind kind = NcOKind::None;
  const char* args = nullptr;
};

// Reads the O word at p (p on the 'O'); throws NcFault when its label cannot be read.
NcOWord ncReadOWord(const char* p);

class NcInterpreter {
 public:
  struct Options {
    bool dFile = false;        // the .D dialect: comments blanked beforehand, I and J absolute
                               // unless marked with ':', G71/G72 subroutine calls by N number
    bool subroutines = false;  // G71/G72 calls followed (D files with the setting on)
    std::size_t lineBudget = 0;  // lines that may be read while jumps are followed
  };

  NcInterpreter(NNcOrder& nc, NGraphic& g, const Options& o);

  void setLayer(int layer) { layer_ = layer; }
  // False when a line cannot be read; faultOffset and fault then say where and what.
  bool run();

  std::size_t faultOffset = 0;  // byte offset of the line that could not be read
  std::string fault;            // what is wrong, with the word

 private:
  // ---- one line
  struct Assignment {
    int number = -1;
    std::string name;
    double value = 0;
  };
  struct Words {
    std::uint32_t bits = 0;  // bit k: letter 'A' + k was read with a value
    std::uint32_t colon = 0;
    std::uint32_t stale = 0;  // bit k: the value was beyond a float; the letter keeps its last
    float value[28] = {};  // A to Z, then '@' and '^' (polar distance and angle)
    int g[16];
    int gCount = 0;
    int m[8];
    int mCount = 0;
    char zText[16];  // Z as written (for the layer name)
    bool o = false;  // an O line
    NcOWord oword;
    std::vector<Assignment> assign;
    bool has(char c) const { return (bits & (1u << (c - 'A'))) != 0; }
  };

  void line(char* s);
  void readWords(const char* s);
  const char* word(const char* p, char letter);
  const char* plainWord(const char* p, char letter);
  const char* assignment(const char* p);
  const char* skipComment(const char* p);
  void junk(const char* p);
  void gWord(int code);
  void mWord(int code);
  void skip(const std::string& what);

  // ---- moves
  void motionStep(bool cycleWord);
  void arc(float tx, float ty);
  void hole(float x, float y);
  void spline(float tx, float ty);
  void polar();
  void homeMove(int code);
  void offsetAxes();
  NElement* slot();
  void keepIfFinite(NElement& e);
  void rapid(float x, float y);
  void layerWord();
  float unit(float v) const;

  // ---- D-file subroutines by block number
  void call(const char* s);
  void giveBack();

  // ---- O words
  struct OLine {
    std::string label;
    NcOKind kind;
    std::size_t start;  // offset of the line in the buffer
    bool doClose = false;  // a WHILE that closes a DO
  };
  void buildIndex();
  std::size_t indexOf(std::size_t offset);
  // The first O line after k with the label and one of the kinds; npos when there is none.
  std::size_t findAfter(std::size_t k, const std::string& label,
                        std::initializer_list<NcOKind> kinds) const;
  std::size_t findBefore(std::size_t k, const std::string& label, NcOKind kind) const;
  void oLine(std::size_t offset);
  double condition(std::size_t k);
  void continueAfter(std::size_t k);
  void continueAt(std::size_t k);
  void stopFlow(const char* why);

  NNcOrder& nc_;
  NGraphic& g_;
  Options opt_;
  NcParams params_;
  NcExpr expr_{params_};
  Words w_;
  const char* lineText_ = nullptr;
  std::size_t lineOffset_ = 0;
  const char* wordStart_ = nullptr;

  int motion_ = 1, prevMotion_ = 1;
  int plane_ = 17;
  bool incremental_ = false;
  bool arcAbsolute_ = false;  // G90.1: I and J name the centre itself
  bool inch_ = false;
  bool nonMotionAxes_ = false;  // the line's axis words belong to G10, G28, G30, G52 or G92
  int homeCode_ = 0;
  bool offsetCode_ = false;
  float x_ = 0, y_ = 0, i_ = 32000, j_ = 32000, r_ = 32000;
  bool hasX_ = false, hasY_ = false, hasI_ = false, hasJ_ = false, hasR_ = false;
  bool colonI_ = false, colonJ_ = false;
  float lastX_ = 0, lastY_ = 0;
  // Offsets: work systems 1 to 9 (G54 to G59.3, set by G10) and the G92 / G52 shift.
  float sysX_[10] = {}, sysY_[10] = {};
  int system_ = 1;
  float g92X_ = 0, g92Y_ = 0;
  float offX() const { return sysX_[system_] + g92X_; }
  float offY() const { return sysY_[system_] + g92Y_; }
  bool machine_ = false;     // G53: this line's coordinates are machine coordinates
  bool motionWord_ = false;  // the line has a G0 to G3 word
  int setCode_ = 0;          // G10 or G52 on the line (code times 10)
  float arcCx_ = 0, arcCy_ = 0, arcR_ = 0;
  double splineX_ = 0, splineY_ = 0;  // the last cubic curve's second control point
  char correction_ = 'n';
  int layer_ = 255;
  std::string lastZ_;
  bool zSeen_ = false;
  std::vector<std::size_t> calls_;
  char* jumped_ = nullptr;  // the line a call found; processed next
  bool stop_ = false;       // end after this line
  long long motions_ = 0;
  std::size_t steps_ = 0;
  std::size_t stepBudget_ = 0;  // lines that may be read once jumps are taken
  bool jumping_ = false;    // a jump has been taken: the line budget applies

  std::vector<OLine> index_;
  bool indexed_ = false;
  std::unordered_map<std::string, std::vector<std::size_t>> byLabel_;
  struct Frame {
    std::size_t callLine;  // index in index_ of the calling O line
    std::size_t loops;     // loops_ size at the call
  };
  std::vector<Frame> frames_;
  struct Loop {
    std::string label;
    long long remaining;
  };
  std::vector<Loop> loops_;
};
