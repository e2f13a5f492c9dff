// What a reader made of a file: the elements it gave (by kind and layer), their extent, the
// unit it applied and the blocks it expanded, and what it passed over (entities or commands
// by name, with a count and where the first one stood). Filled by every reader that is handed
// one; shown by millvane-cli report and by the workstation after opening a file.
#pragma once
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

class NGraphic;

class NImportReport {
 public:
  struct Skip {
    std::string what;    // "entity HATCH", "command LT", "word Q"
    long long count = 0;
    std::string first;   // the first one: its line of text, or what identifies it
    long long line = 0;  // line number of the first one; 0 when unknown
  };
  struct Count {
    std::string kind;   // LINE, ARC, CIRCLE, POINT, TEXT, RAPID
    std::string layer;  // as the store names it (Latin-1)
    long long count = 0;
  };

  void clear();

  // One more of what was passed over; the first of each kind keeps first and line (first is
  // cut to 80 bytes).
  void skipped(std::string_view what, std::string_view first = {}, long long line = 0);
  // count more of the same at once.
  void skipped(std::string_view what, long long count, std::string_view first, long long line);
  // A remark of the reader that is neither an element nor a skip ("spline with inconsistent
  // knots drawn through its control points"); repeated remarks are counted once.
  void note(std::string_view text);
  // Takes the elements, layers and extent of the store as the read left it.
  void measure(const NGraphic& g);

  // The report as lines of text (UTF-8), the way millvane-cli report prints it.
  std::vector<std::string> lines() const;
  std::string text() const;

  // Kinds of thing passed over.
  int skippedKinds() const { return static_cast<int>(skips.size()); }
  long long skippedTotal() const;

  std::string file;
  std::string format;          // "DXF", "HPGL", "Gerber", "NC", "text"
  std::string unit;            // the unit the file states, as applied ("inch"); empty when none
  double unitFactor = 1.0;     // millimetres per file unit applied to the coordinates
  long long blocksExpanded = 0;    // block references drawn (an array reference counts each copy)
  long long blockDefinitions = 0;  // block definitions read
  std::vector<Skip> skips;         // in the order of their first appearance
  std::vector<std::string> notes;
  std::vector<Count> elements;     // sorted by layer, then kind
  long long elementTotal = 0;
  bool hasExtent = false;
  double xmin = 0, ymin = 0, xmax = 0, ymax = 0;

 private:
  std::unordered_map<std::string, std::size_t> skipIndex_;
};
