// Settings of the program (millvane.ini in the program folder) and the log file.
#pragma once
#include <string>
#include <string_view>

class NEnv;

class NIni {
 public:
  explicit NIni(NEnv& env);

  // Built-in defaults of every setting (folders below the program folder).
  void setDefaults();
  // Defaults, then the settings file; false when the file could not be opened.
  bool readSettings();
  // Replaces the lines beginning with the six keys the options dialog edits (after a backup).
  struct Rewrite {
    std::string brkContTolerance, previewElements, snapRange, endpointSize, arrowSize, delayFactor;
  };
  bool rewriteSettings(const Rewrite& values);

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
  float BrkContTolerance = 0.002f;
  int DelayFactor = 30000;
  int SupportSubroutines = 0;
  std::string MachineGenerator = "iso";  // at most 255 characters
  float BorderLeft = 25.0f, BorderTop = 15.0f, BorderRight = 15.0f, BorderBottom = 15.0f;
  std::string DXFPath, PLTPath, GERPath, TXTPath, NCPath, BrowserPath, EditorPath;  // <= 260 each
  int LogFile = 0;

 private:
  void appendLog(std::string_view record) const;
  NEnv& env_;
};
