// DXF drawings: the ASCII reader (points, lines, arcs, circles, texts, layers, polylines,
// ellipses, splines) and the writer of the program's own minimal DXF.
#pragma once
#include <string>
#include <string_view>

#include "formats/nfilebase.h"

class NGraphic;

class NDxf : public NFileBase {
 public:
  // Catalog messages labelling the progress bar.
  static constexpr int MsgReading = 248;
  static constexpr int MsgWriting = 249;

  explicit NDxf(NEnv& env) : NFileBase(env) {}

  // Replaces the elements and layers of g with the drawing in the file. False when the file
  // cannot be read, holds nothing of a DXF drawing, or memory runs out; g is then empty
  // (no elements, no layers) and error() says why.
  bool ReadFile(const std::string& name, NGraphic& g);
  // The same on bytes held in memory (tests and fuzzing).
  bool ReadBytes(std::string_view bytes, NGraphic& g);
  // Saves the visible elements of g. The target is replaced only after a complete write; false
  // (error() says why) leaves an existing target untouched.
  bool WriteFile(const std::string& name, NGraphic& g);

  const std::string& error() const { return error_; }

  // Block references may give at most this many entities in all (beyond those the file holds
  // itself), so that references nested many levels deep cannot fill the memory.
  long long expandLimit = 4000000;

 private:
  bool readLoaded(NGraphic& g);
  bool fail(NGraphic& g, std::string why);

  std::string error_;
};
