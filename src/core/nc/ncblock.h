// One code block of a machine generator: the fragments written for one kind of move or for the
// start and end of the program, a layer or a contour.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

// One fragment of a code block with its value word, flags and condition.
struct NNcOrderLine {
  enum Flag : std::uint8_t {
    Rel = 1, Mod = 2, Zero = 4,
    // State words: the fragment is written only while the layer being cut has a cut depth (or
    // has none), only while the tool is lifted over a holding tab (or is not).
    Depth = 8, NoDepth = 16, Tab = 32, NoTab = 64,
    States = Depth | NoDepth | Tab | NoTab,
    // The first number of the text written is the feed rate from here on (run-time estimate).
    Feed = 128,
  };
  // Room of a fragment text and of a condition value, the string end included.
  static constexpr std::size_t TextRoom = 64000;
  // Room of a value word.
  static constexpr std::size_t WordRoom = 30;

  std::string text;       // printf-style format for at most one value
  char value = 0;         // 0 none, n x y i j r a z, '1' (a1), '2' (a2), D M Y (day month year)
  std::uint8_t flags = 0;
  char condLetter = 0;    // parameter letter the line depends on; 0 = unconditional
  std::string condValue;  // the value that parameter must have
  bool warned = false;    // the log has already said why this text is written as plain text
};

struct NNcOrderBlock {
  std::vector<NNcOrderLine> lines;  // in file order
  bool empty() const { return lines.empty(); }
  void clear() { lines.clear(); }
};
