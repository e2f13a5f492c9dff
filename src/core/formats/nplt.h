// HP-GL plot files (.plt), read only: the pen and arc commands IN, SP, PU, PD, PA, PR, AA, AR
// become lines, arcs and circles; each pen becomes a layer named by its number.
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "formats/nfilebase.h"

class NElementSink;

class NPlt : public NFileBase {
 public:
  explicit NPlt(NEnv& env) : NFileBase(env) {}

  // Replaces the store's elements and layers by the file's; false when the file cannot be read
  // (the store is then left empty).
  bool ReadFile(const std::string& name, NGraphic& g);
  // The same from bytes held in memory.
  bool ReadBytes(std::string_view bytes, NGraphic& g);

  // Number of elements the buffer can give (1 + every pen-command pair + every arc command).
  int CountElements();
  void CreateElements();

  // Pen state, kept between commands of one read (plotter units).
  bool penDown = false;

 private:
  // The pen and number state of one read.
  struct State {
    double px = 0, py = 0;                  // pen position, plotter units
    double lastX = 32000, lastY = 32000, lastThird = 32000;
    double scale = 1.0;                     // millimetres per plotter unit; IN makes it 0.025
    int layer = 255;
    int pen = 0;
  };

  bool readLoaded(NGraphic& g);
  void command(std::string_view cmd, State& st, NElementSink& sink);
  void penCommand(char kind, const std::vector<double>& nums, State& st, NElementSink& sink);
  void arcCommand(bool relative, const std::vector<double>& nums, State& st, NElementSink& sink);
  bool addLine(double xa, double ya, double xb, double yb, const State& st, NElementSink& sink);
};

// The numbers of an HP-GL command (the text after its two-letter name), as the reader takes
// them: at most max numbers; a number that cannot be read ends the list.
std::vector<double> pltNumbers(std::string_view args, std::size_t max = static_cast<std::size_t>(-1));
