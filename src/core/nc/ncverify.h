// The check of a written program and its run time. After writing with NNcOrder::recordPath set,
// the program is read back with the reader of its own format and compared with the moves the
// writer meant (NNcOrder::path); the same moves give the lengths and the estimated run time.
#pragma once
#include <string>

class NNcOrder;

struct NcVerifyResult {
  bool ok = false;
  std::string difference;  // where the program first differs and how ("" when ok)
  int cuts = 0;            // cutting moves found as meant
  double tolerance = 0;    // the distance within which positions counted as the same (mm)
};

// Reads the program at path back (the HPGL reader when the generator's extension is plt, the NC
// reader otherwise) and compares it with nc.path: every cutting move must be there in order, at
// its place within the generator's Tolerance plus the rounding of the numbers as its formats
// write them, at its Z where the layer has a cut depth (a program without Z, such as HPGL, must
// not cut over a tab); there must be no other feed move, and where the generator names a
// SafeHeight no rapid move may run below it.
NcVerifyResult VerifyProgram(NNcOrder& nc, const std::string& path);

struct NcRunTime {
  double feedLength = 0;   // cutting moves in the plane, mm
  double rapidLength = 0;  // rapid moves between contours in the plane, mm
  double feedMinutes = 0;
  double rapidMinutes = 0;
  bool feedKnown = true;   // every cutting move had a feed rate
  double minutes() const { return feedMinutes + rapidMinutes; }
};

// Lengths of nc.path and the time they take at the feed rates the program sets (fragments
// marked feed) and at the generator's RapidRate.
NcRunTime EstimateRunTime(const NNcOrder& nc);
// "feed 1234.567 mm, rapid 89.000 mm, run time about 0:03:12 (rapid moves at 3000 mm/min)".
std::string ncRunTimeText(const NcRunTime& t, float rapidRate);
