// Settings of the program (millvane.ini in the program folder) and the log file.
#pragma once
#include <cstddef>
#include <span>
#include <string>
#include <string_view>

class NEnv;
class NIni;

// One setting of the settings file: where it stands, how it is read and which field it fills.
struct NIniField {
  enum Kind {
    Int,      // decimal integer
    Float,    // decimal number
    Word,     // one word of at most maxLen characters
    Folder,   // a word; a relative one is taken below the program folder
    Program,  // like Folder; when the key is missing the desktop's default opener is used
  };
  const char* section;
  const char* key;
  Kind kind;
  std::size_t maxLen = 0;
  int NIni::*intField = nullptr;
  float NIni::*floatField = nullptr;
  std::string NIni::*textField = nullptr;
};

class NIni {
 public:
  explicit NIni(NEnv& env);

  // Every setting in the order of the settings file's sections (also the order of reading).
  static std::span<const NIniField> fields();
  // The value of a setting as text; numbers locale-free (floats shortest round-trip: 0.002, 16).
  std::string valueText(const NIniField& field) const;

  // Built-in defaults of every setting (folders below the program folder).
  void setDefaults();
  // Defaults, then the settings file; false when the file could not be opened.
  bool readSettings();
  // Replaces the lines beginning with the six keys the options dialog edits, after copying the
  // file to millvane.bak. The new file is written beside the old one and renamed over it, so a
  // crash leaves either the old or the new file. False when the settings file cannot be read or
  // the new one cannot be written; the old file is then unchanged.
  struct Rewrite {
    std::string brkContTolerance, previewElements, snapRange, endpointSize, arrowSize, delayFactor;
  };
  bool rewriteSettings(const Rewrite& values);
  // The rewrite of the settings text itself: every other byte stays as it is.
  static std::string rewriteText(std::string_view text, const Rewrite& values);

  std::string settingsPath() const;
  std::string backupPath() const;
  std::string logPath() const;

  // Log records, written only when LogFile is 1: a text starts a new line, numbers are appended.
  void logText(std::string_view text) const;
  void logInt(long long n) const;
  void logFloat(double x) const;

  int AutoPop = 1000;
  int Initial = 1000;
  int Reshow = 500;
  std::string Language = "english";  // at most 31 characters
  int PreviewElements = 100;
  int SnapRange = 32;
  int EndpointSize = 2;
  int ArrowSize = 3;
  float DxfSplineSegments = 16.0f;
  float DxfEllipseSegmentAngle = 5.0f;
  // Curves (ellipses, splines, stretched circles) lie within this distance (mm) of the true
  // curve; 0: the two segment settings above decide instead.
  float DxfChordTolerance = 0.01f;
  int DxfCurveArcs = 1;    // 1: curves become arcs (biarcs) within the tolerance, not lines
  int DxfApplyUnits = 1;   // 1: $INSUNITS / $MEASUREMENT scale the drawing to millimetres
  float BrkContTolerance = 0.002f;
  int DelayFactor = 30000;
  int SupportSubroutines = 0;
  int SortReference = 0;  // 1: the CAM run sorts with the reference passes (ncsort.h)
  std::string MachineGenerator = "iso";  // at most 255 characters
  float BorderLeft = 25.0f, BorderTop = 15.0f, BorderRight = 15.0f, BorderBottom = 15.0f;
  std::string DXFPath, PLTPath, GERPath, TXTPath, NCPath, BrowserPath, EditorPath;  // <= 260 each
  int LogFile = 0;

 private:
  void appendLog(std::string_view record) const;
  std::string underProgramFolder(const std::string& word) const;
  void findOpener(std::string& field, std::string_view logLabel);
  NEnv& env_;
};
