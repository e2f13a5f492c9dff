// Gerber photoplot files, read only, for milling board outlines: traces become lines and arcs
// along their centre lines, flashed pads the outlines of their apertures (circle, rectangle,
// obround, polygon, and aperture macros with every primitive: each primitive its own outline).
// Dark objects land on the layer "default"; objects of clear polarity (%LPC) and macro
// primitives with exposure off are kept as outlines on the layer "clear".
#pragma once
#include <array>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "formats/nfilebase.h"
#include "formats/nskiptally.h"

class NElementSink;

class NGer : public NFileBase {
 public:
  explicit NGer(NEnv& env) : NFileBase(env) {}

  // Replaces the store's elements and layers by the file's; false when the file cannot be read
  // or holds no coordinate line (the store is then left empty).
  bool ReadFile(const std::string& name, NGraphic& g);
  // The same from bytes held in memory.
  bool ReadBytes(std::string_view bytes, NGraphic& g);

  // Number of coordinate lines (data blocks that start with a capital and hold X or Y).
  int CountElements();
  void CreateElements();

  // An aperture: its shape letter ('C', 'R', 'O', 'P', either case; 'M' for a macro, 0 for
  // none) and its numbers in the file's unit (sizes, then hole or rotation as the shape has
  // them); a macro's name.
  struct Aperture {
    char shape = 0;
    std::vector<double> params;
    std::string macro;
  };
  static constexpr int ApertureCount = 1024;

  std::array<Aperture, ApertureCount> apertures{};
  int current = -1;  // the selected aperture, -1 for none
  bool exposure = false;

  // The commands and parameters the last read passed over.
  NSkipTally skipped;
  // The unit the last read's coordinates were taken in when the file stated or implied one
  // ("mm", "inch"; the last one stated); empty when none.
  std::string unit;

  // The coordinate format of one axis: digits before and after the implied decimal point.
  struct AxisFormat {
    int integer = 2, decimals = 4;
  };

 private:
  // The reader state of one read. Coordinates are held in units of the X format's last digit.
  struct State {
    bool inch = false;
    bool formatGiven = false;    // a format statement was read
    bool trailingZeros = false;  // the format omits trailing zeros instead of leading ones
    AxisFormat fx, fy;
    int mode = 1;       // 1 linear, 2 clockwise, 3 counter-clockwise, 0 none
    bool singleQuadrant = false;  // G74; G75 (and the start) multi-quadrant
    bool clear = false;           // %LPC
    int lastD = 0;
    double px = 0, py = 0;
    double x = 0, y = 0, i = 32000, j = 32000;
    double acx = 0, acy = 0, ar = 0;  // last arc centre and radius
    int layer = 255;                  // layer of dark objects
    int clearLayer = -1;              // "clear", made when first needed
    // Step and repeat: the elements from srFirst on are copied nx x ny times.
    int srFirst = -1, srX = 1, srY = 1;
    double srI = 0, srJ = 0;
    std::size_t offset = 0;  // byte offset of the block being read
    const char* text = "";   // the block being read
  };
  struct Macro {
    std::vector<std::string> lines;
  };

  bool readLoaded(NGraphic& g);
  void dataBlock(std::string_view line, State& st, NElementSink& sink);
  void parameter(std::string_view p, State& st, NElementSink& sink);
  void formatStatement(std::string_view p, State& st);
  void apertureDefinition(std::string_view p, State& st);
  void stepAndRepeat(std::string_view p, State& st, NElementSink& sink);
  void finishRepeat(State& st, NElementSink& sink);
  bool readCoordinate(std::string_view line, char letter, const State& st, double& out) const;
  void draw(State& st, bool ijRead, NElementSink& sink);
  void drawArc(State& st, NElementSink& sink);
  void flash(float x, float y, State& st, NElementSink& sink);
  void flashMacro(const Aperture& a, float x, float y, double unit, State& st,
                  NElementSink& sink);
  int layerFor(bool dark, State& st);
  void skip(std::string_view what, const State& st);
  // Millimetres per coordinate unit, and the factor for aperture sizes.
  double coordFactor(const State& st) const;

  std::unordered_map<std::string, Macro> macros_;
  Macro* openMacro_ = nullptr;  // the macro whose body is being read
  bool unitStated_ = false;     // the file has %MO, G70 or G71 (found by the counting pass)
  std::string_view source_;     // the bytes of ReadBytes while they are read
};

// The value of an arithmetic expression of an aperture macro: numbers, $n variables (vars[n],
// 0 when unset), + - x X / and parentheses. False when it cannot be read.
bool gerMacroValue(std::string_view text, const std::vector<double>& vars, double& out);
