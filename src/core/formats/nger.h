// Gerber photoplot files, read only, for milling board outlines: traces become lines and arcs
// along their centre lines, flashed pads the outlines of their apertures (circle, rectangle,
// obround). Everything lands on the layer "default".
#pragma once
#include <array>
#include <string>
#include <string_view>

#include "formats/nfilebase.h"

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

  // Aperture sizes in millimetres; shape 'C', 'R', 'O' (either case), 0 for none or any other.
  struct Aperture {
    float size1 = 0, size2 = 0;
    char shape = 0;
  };
  static constexpr int ApertureCount = 1024;

  std::array<Aperture, ApertureCount> apertures{};
  Aperture current{};
  bool exposure = false;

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
    int lastD = 0;
    double px = 0, py = 0;
    double x = 32000, y = 32000, i = 32000, j = 32000;
    double acx = 0, acy = 0, ar = 0;  // last arc centre and radius
    int layer = 255;
  };

  bool readLoaded(NGraphic& g);
  void dataBlock(std::string_view line, State& st, NElementSink& sink);
  void parameter(std::string_view p, State& st);
  void formatStatement(std::string_view p, State& st);
  void apertureDefinition(std::string_view p, State& st);
  bool readCoordinate(std::string_view line, char letter, const State& st, double& out) const;
  void draw(State& st, bool ijRead, NElementSink& sink);
  void flash(float x, float y, const State& st, NElementSink& sink);
  // Millimetres per coordinate unit, and the factor for aperture sizes.
  double coordFactor(const State& st) const;
};
