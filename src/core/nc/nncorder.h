// NNcOrder: the NC object. It lists and loads machine generators (the NC dialect as templates),
// holds the parameters the user fills in (global ones and one set per layer) and the CAM
// options, writes NC programs through the loaded templates, reads NC programs back into a
// store, and scales or moves NC programs as text.
//
// Units: drawing coordinates in millimetres, angles in degrees counter-clockwise from +x.
// 32000 marks an unset coordinate.
#pragma once
#include <array>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "base/nfiles.h"
#include "formats/nfilebase.h"
#include "formats/nskiptally.h"
#include "nc/ncblock.h"
#include "nc/nccuttypes.h"
#include "nc/ncformat.h"
#include "port/nport.h"
#include "store/nelement.h"

class NEnv;
class NFileParse;
class NGraphic;

// The code blocks of a generator: the 18 of every generator in file order, then the two of
// holding tabs.
enum NcBlock : int {
  BlkPoint, BlkRapid, BlkMove, BlkCwSmall, BlkCwLarge, BlkCcwSmall, BlkCcwLarge,
  BlkMoveLeft, BlkMoveRight, BlkMoveOff, BlkToolUp, BlkToolDown, BlkContourStart,
  BlkContourEnd, BlkLayerStart, BlkLayerEnd, BlkProgramStart, BlkProgramEnd,
  BlkTabUp, BlkTabDown, BlkCount
};
// The key of each block in the section Code.
extern const char* const kNcBlockKeys[BlkCount];

// True for a generator name that is a bare file name: not empty, no path separator, no "..".
bool ncGeneratorNameValid(std::string_view name);

// The extension of a path (after the last point of its last component), at most 3 characters,
// in upper case; empty when there is none.
std::string ncUpperExtension(std::string_view path);

// One record of the contour table of the inside-out sort.
struct NContourRecord {
  std::int32_t xmin = 0, ymin = 0, xmax = 0, ymax = 0;  // bounding box times 1000, cut toward 0
  std::int32_t first = 0, last = 0;                     // index range in the element array
  bool hasInner = false;
  bool done = false;
};

class NNcOrder : public NFileBase {
 public:
  static constexpr int MaxParameters = 13;       // slots; a generator offers at most 12
  static constexpr int MaxLayerParameters = 11;  // slots; a generator offers at most 10
  static constexpr int LayerSlots = 256;
  static constexpr std::size_t ValueRoom = 255;  // characters of a parameter value

  explicit NNcOrder(NEnv& env);

  // ---- generators and parameters
  void ResetAll();
  void ResetValues();
  void ResetStrValues();
  // Lists the .ma files of the folder machines; false (with a message) when there is none.
  bool ReadMachFileList();
  // Name i of the list, or null.
  const char* GetMachineName(int i) const;
  int machineCount() const { return static_cast<int>(machines_.size()); }
  // Reads the generator named by `name` (file machines/<name>.ma of the program folder).
  bool AnalizeMachineGenerator();
  // The same on generator text held in memory.
  bool AnalizeGeneratorText(std::string_view text);
  void InsertParameters();
  bool LoadMachineGenerator();
  void SetParameter(int k, std::string_view text);
  const char* GetParameter(int k) const;
  void AddParameterLetter(char c);
  void SetLayerParameter(int layer, int k, std::string_view text);
  const char* GetLayerParameter(int layer, int k) const;
  void AddLayerParameterLetter(char c);
  // Cutting settings per layer (offset, passes, tabs), kept beside the layer parameters and
  // reset with them.
  NcCutLayer cutLayer(int layer) const;
  void SetCutLayer(int layer, const NcCutLayer& c);
  // Whether any layer asks for more than a cut on the line at the generator's depth.
  bool anyCutSettings() const;
  const std::string& parameterLetters() const { return letters_; }
  const std::string& layerParameterLetters() const { return layerLetters_; }
  const NNcOrderBlock& block(int b) const { return blocks_[static_cast<std::size_t>(b)]; }

  // ---- writer
  bool WriteNcFile(const std::string& path, NGraphic& store);
  bool SaveNcFile();
  void WriteElement(const NElement& e);
  void WriteBlock(int b);
  // The centre lead-in of element k of the store being written; false when there is none.
  bool MakeCentreLeadIn(int k, NElement& out) const;

  // ---- reader
  // Reads an NC program into store, replacing its contents; false when the file cannot be
  // read or holds no move. The store is left empty and usable on failure.
  bool ReadFile(const std::string& path, NGraphic& store);
  // The same on bytes held in memory; extension as it would come from the file name.
  bool ReadBytes(std::string_view bytes, std::string_view extension, NGraphic& store);
  std::uint32_t CountNcElements();
  void ReadNc();
  // Why the last read failed ("line 12: division by zero in 'X[1/0]'"); empty after a success.
  std::string readError;
  // The words and commands the last read passed over.
  NSkipTally readSkips;
  // The unit the last read's program stated (G20/G21, G70/G71; the last one): "mm", "inch", or
  // empty when none.
  std::string readUnit;
  // Lines that may be read once the program jumps (loops, calls, and the subroutine calls of
  // .D files), besides ten per line of the file: a program that loops for ever stops there.
  std::size_t readStepLimit = 1000000;

  // ---- scale and move of an NC program as text
  // mode 'm': x, y is the offset; mode 's': x, y is the centre and factor the scale.
  bool ScaleMoveNcFile(const std::string& input, const std::string& output, char mode, float x,
                       float y, float factor, int decimals);

  // ---- made ready for cutting to size (nccut.h), and what the writer records
  // One mark per element of the store being written, when PrepareCuts made it; the writer
  // ignores marks that do not match the store's element count.
  std::vector<NcCutMark> cutMarks;
  // With recordPath set, SaveNcFile records every move it writes in path.
  bool recordPath = false;
  std::vector<NcMove> path;
  // While set, the NC reader appends every line that carries X or Y.
  std::vector<NcReadStep>* readTrace = nullptr;

  // ---- fields
  std::string name;       // the selected generator (a bare file name without extension)
  std::string extension;  // of NC files: from the generator, or of the file being read
  // Standards texts as read (input of parameter insertion), in the order of kStandardKeys.
  std::array<std::string, 9> standardTexts;
  bool toolDownInHeader = true;
  bool layerStartInHeader = false;
  std::int32_t startNumber = 10;
  std::int32_t numberStep = 10;
  float factor = 1.0f;
  float tolerance = 0.001f;
  float maxArcAngle = 0.0f;
  float maxArcLength = 0.0f;
  // Keys of the run-time estimate and the check of a written program: RapidRate, SafeHeight and
  // FeedUnit texts as read, and their values.
  std::array<std::string, 3> checkTexts;
  float rapidRate = 3000.0f;   // millimetres per minute
  bool hasSafeHeight = false;  // rapid moves must stay at or above safeHeight
  float safeHeight = 0.0f;
  float feedUnit = 1.0f;       // the feed words' unit in millimetres per minute
  // Options of the CAM dialog.
  bool optimization = true;
  bool improvePath = false;  // after the greedy order, shorten the rapid travel (Optimization=2)
  bool rectangleCenter = false;
  bool pointing = false;
  char sorting = 'n';    // n none, l by layers, c by contours (inner first)
  char direction = 'n';  // n unchanged, 2 clockwise, 3 counter-clockwise, s longer end first
  float pointingAngle = 60.0f, pointingDepth = 2.0f, pointingLimit = 2.0f,
        pointingMaxLength = 50.0f;
  bool analysed = false;

  // Contours of the last sort.
  std::int32_t contourCount = 0;
  std::vector<NContourRecord> contours;

 private:
  bool analyse(NFileParse& parse);
  std::string substituteGlobal(const std::string& text) const;
  void insertCheckKeys();
  void writeLine(NNcOrderLine& line);
  void appendFragment(NNcOrderLine& line, std::string_view text, NcArg kind, long long iv,
                      double dv);
  void flushOutput();
  void writeArc(const NElement& e, float step);
  void writeText(const NElement& e);
  NcCutMark markOf(int i) const;
  bool depthSet() const;  // the layer being cut has a cut depth
  void stepDepth();
  void recordMove(int b);
  bool reportNoStore();
  bool readLoaded(NGraphic& store);
  std::string_view readSource_;  // the bytes of ReadBytes while they are read

  std::vector<std::string> machines_;
  std::string letters_;
  std::string layerLetters_;
  std::array<std::string, MaxParameters> values_;
  std::vector<std::array<std::string, MaxLayerParameters>> layerValues_;
  std::array<NNcOrderBlock, BlkCount> blocks_;
  std::vector<NcCutLayer> cutLayers_;

  // Writer state (one SaveNcFile).
  std::string path_;
  NGraphic* store_ = nullptr;
  NSafeWriter* output_ = nullptr;
  std::string outBuf_;  // text not yet handed to output_
  NDate today_;
  std::int32_t blockNumber_ = 0;
  int currentLayer_ = 0;
  int lastLayer_ = 0;
  int lastType_ = 0;
  float prevX_ = 0, prevY_ = 0, tgtX_ = 0, tgtY_ = 0;
  float prevCx_ = 0, prevCy_ = 0, curCx_ = 0, curCy_ = 0;
  float prevR_ = 0, curR_ = 0, prevSweep_ = 0, curSweep_ = 0;
  float prevA1_ = 0, curA1_ = 0, prevA2_ = 0, curA2_ = 0;
  float contStartX_ = 0, contStartY_ = 0;
  NcCutMark curMark_;     // of the element being written
  float curZ_ = 0;        // value z: the Z of the cut being made
  bool overTab_ = false;  // the tool is lifted over a tab
  float feed_ = 0;        // the feed rate last written by a fragment marked feed
};
