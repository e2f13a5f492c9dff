// HP-GL plot files (.plt, .hpgl), read only, as plotters accept them: commands of two letters in
// either case, separated by ';', line ends or nothing; numbers separated by ',', blanks or their
// sign. Pen moves (PU PD PA PR, PE encoded), arcs and circles (AA AR CI), rectangles and wedges (EA ER RA RR
// EW WG), polygons (PM EP FP), symbols (SM) and labels (LB with DI DR SI SR DT) become lines,
// arcs, circles and texts; IN, IP, SC and RO set up the coordinates. Each pen is a layer named by
// its number. Commands that change nothing drawn are passed over; unknown ones are counted.
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "formats/nfilebase.h"
#include "formats/nskiptally.h"
#include "store/nelement.h"

class NElementSink;

class NPlt : public NFileBase {
 public:
  explicit NPlt(NEnv& env) : NFileBase(env) {}

  // Replaces the store's elements and layers by the file's; false when the file cannot be read
  // (the store is then left empty).
  bool ReadFile(const std::string& name, NGraphic& g);
  // The same from bytes held in memory.
  bool ReadBytes(std::string_view bytes, NGraphic& g);

  // Number of elements to size the store for (1 + every pen-command pair + every figure).
  int CountElements();
  void CreateElements();

  // Pen state, kept between commands of one read.
  bool penDown = false;

  // The commands the last read passed over.
  NSkipTally skipped;

  // One command: its name (capitals), where it starts in the buffer, its numbers, and for LB,
  // SM, DT the text it carries.
  struct Command {
    char name[3] = {0, 0, 0};
    std::size_t offset = 0;
    std::vector<double> nums;
    std::string text;
    bool badNumber = false;  // a parameter that is no number ended the list
  };

 private:
  struct State;
  bool readLoaded(NGraphic& g);
  void command(const Command& c, State& st, NElementSink* sink);
  void penCommand(char kind, const std::vector<double>& nums, State& st, NElementSink* sink);
  void arcCommand(bool relative, const std::vector<double>& nums, State& st, NElementSink* sink);
  void circle(const std::vector<double>& nums, State& st, NElementSink* sink);
  void polylineEncoded(const std::string& text, State& st, NElementSink* sink);
  void rectangle(bool relative, const std::vector<double>& nums, State& st, NElementSink* sink);
  void wedge(const std::vector<double>& nums, State& st, NElementSink* sink);
  void label(const std::string& text, State& st, NElementSink* sink);
  void symbol(double ux, double uy, State& st, NElementSink* sink);
  void scaling(const std::vector<double>& nums, State& st);
  void put(const NElement& e, State& st, NElementSink* sink);
  void addLine(double uxa, double uya, double uxb, double uyb, State& st, NElementSink* sink);
  void addArc(double ucx, double ucy, double ur, double ua1, double sweep, State& st,
              NElementSink* sink);
  void map(double ux, double uy, const State& st, float& x, float& y) const;

  std::string_view source_;  // the bytes of ReadBytes while they are read
};

// Splits HP-GL text into commands, calling f(const NPlt::Command&) for each. Escape sequences of
// the device and printer languages around the plot are passed over.
class PltScanner {
 public:
  explicit PltScanner(std::string_view text) : s_(text) {}
  // The next command; false at the end.
  bool next(NPlt::Command& c);
  char terminator = '\x03';  // ends the text of LB; DT changes it

 private:
  void numbers(NPlt::Command& c);
  void skipEscape();
  std::string_view s_;
  std::size_t i_ = 0;
};

// The numbers of an HP-GL parameter list as the reader takes them: separated by ',', blanks or
// a sign; at most max; a parameter that is no number ends the list.
std::vector<double> pltNumbers(std::string_view args, std::size_t max = static_cast<std::size_t>(-1));
