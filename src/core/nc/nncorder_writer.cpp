// The NC program writer: the elements of a store, in store order, through the code blocks of
// the loaded generator. All NC text comes from the generator's fragments; the writer adds no
// character of its own, not even line ends.
#include <cmath>
#include <string>
#include <vector>

#include "base/nfiles.h"
#include "base/nnumber.h"
#include "fonts/ntext.h"
#include "nc/ncformat.h"
#include "formats/nfilebase.h"
#include "nc/nfileparse.h"
#include "nc/nncorder.h"
#include "settings/nenv.h"
#include "store/ngraphic.h"
#include "store/nmath.h"

namespace {

// Turns the visible elements of a graphic store into an NC program by replaying the generator's
// code blocks, each a list of lines that writeLine expands into a buffer. SaveNcFile resets the
// motion state, writes the header blocks, walks the store in order, hands lines, arcs, circles and
// points to WriteElement and text to writeText, then writes the closing blocks and commits the
// file. WriteElement and writeArc set a target position (tgtX_, tgtY_, arc centre, sweep, depth)
// before each WriteBlock and move prevX_, prevY_ to it afterwards, so every block sees the move
// from the previous to the target point. A previous coordinate equal to Unset never lets a modal x
// or y be skipped.
constexpr float Unset = 32000.0f;
constexpr int kPoint = static_cast<int>(POINT);
constexpr int kLine = static_cast<int>(LINE);
constexpr int kArc = static_cast<int>(ARC);
constexpr int kCircle = static_cast<int>(CIRCLE);
constexpr int kText = static_cast<int>(TEXT);

// Both coordinates equal within t (strictly: -t < b - a < t).
bool same(float ax, float ay, float bx, float by, float t) {
  return NMath::equalTol(ax, bx, t) && NMath::equalTol(ay, by, t);
}

// Ends the progress display however SaveNcFile returns.
struct ProgressGuard {
  NEnv& env;
  ~ProgressGuard() { env.endProgress(); }
};

}  // namespace

// store_ keeps pointing at store after this returns; markOf and MakeCentreLeadIn read the store
// through it.
bool NNcOrder::WriteNcFile(const std::string& path, NGraphic& store) {
  env().ini.logText("Nc: Write File");
  path_ = path;
  store_ = &store;
  env().ini.logText("Nc: Write Graphic:");
  env().ini.logInt(store.role);
  return SaveNcFile();
}

// The buffer is cleared even with no output attached, so text appended then is dropped.
void NNcOrder::flushOutput() {
  if (output_ && !outBuf_.empty()) output_->write(outBuf_);
  outBuf_.clear();
}

// A line is first filtered by depth and tab state, then has its layer parameters filled in, its
// value chosen and formatted, and, for a feed line, the feed rate taken from what was written.
void NNcOrder::writeLine(NNcOrderLine& line) {
  if (line.flags & NNcOrderLine::States) {
    // Left out entirely (no block number used) outside the state it names.
    const bool depth = depthSet();
    if ((line.flags & NNcOrderLine::Depth) && !depth) return;
    if ((line.flags & NNcOrderLine::NoDepth) && depth) return;
    if ((line.flags & NNcOrderLine::Tab) && !overTab_) return;
    if ((line.flags & NNcOrderLine::NoTab) && overTab_) return;
  }
  std::string_view text = line.text;
  std::string filled;
  if (text.find('$') != std::string_view::npos) {
    // Layer parameters of the layer being cut.
    for (std::size_t i = 0; i < text.size(); ++i) {
      if (text[i] != '$') {
        filled += text[i];
        continue;
      }
      if (i + 1 >= text.size()) break;  // a '$' at the very end is dropped
      // For example, with layerLetters_ "ZF", "$F" inserts entry 1 of the current layer's row. A
      // letter not in the list keeps the '$', and the letter is copied on the next pass. With the
      // layer out of range, the letter is used up and nothing is inserted.
      std::size_t k = layerLetters_.find(text[i + 1]);
      if (k == std::string::npos) {
        filled += '$';
        continue;
      }
      if (currentLayer_ >= 0 && currentLayer_ < LayerSlots)
        filled += layerValues_[static_cast<std::size_t>(currentLayer_)][k];
      ++i;
    }
    text = filled;
  }

  NcArg kind = NcArg::Float;
  long long iv = 0;
  double dv = 0.0;
  const bool rel = line.flags & NNcOrderLine::Rel;
  const bool mod = line.flags & NNcOrderLine::Mod;
  switch (line.value) {
    case 0:
      kind = NcArg::None;
      break;
    case 'a':
      dv = curSweep_;
      break;
    case 'D':
      kind = NcArg::Int, iv = today_.day;
      break;
    case 'M':
      kind = NcArg::Int, iv = today_.month;
      break;
    case 'Y':
      kind = NcArg::Int, iv = today_.year;
      break;
    case 'n':
      // The number is used up here even if the line then writes nothing because its text came out
      // empty.
      kind = NcArg::Int, iv = blockNumber_;
      // Wraps like the 32-bit counter it is, without overflowing.
      blockNumber_ = static_cast<std::int32_t>(static_cast<std::uint32_t>(blockNumber_) +
                                               static_cast<std::uint32_t>(numberStep));
      break;
    case 'r':
      dv = curR_ * factor;
      break;
    case 'z':
      dv = static_cast<double>(curZ_) * factor;
      break;
    case 'x':
    case 'y': {
      bool isX = line.value == 'x';
      // A Zero line still takes part in the modal check, so with prevX_ 0 a modal zero x is
      // skipped.
      float value = (line.flags & NNcOrderLine::Zero) ? 0.0f : isX ? tgtX_ : tgtY_;
      float ref = isX ? prevX_ : prevY_;
      // The modal check compares floats exactly; no tolerance applies.
      if (mod && value == ref && ref != Unset) return;
      // Relative values are measured from the previous point, e.g. prevX_ 10, tgtX_ 12.5 and
      // factor 1000 give 2500.
      dv = rel ? (value - ref) * factor : value * factor;
      break;
    }
    case 'i':
    case 'j': {
      bool isI = line.value == 'i';
      float value = isI ? curCx_ : curCy_;
      // Modal i and j are checked against the previous centre, but relative ones are measured from
      // the arc's start point: start (10,0) and centre (0,0) give i = -10 × factor.
      if (mod && value == (isI ? prevCx_ : prevCy_)) return;
      dv = rel ? (value - (isI ? prevX_ : prevY_)) * factor : value * factor;
      break;
    }
    default:  // a1, a2: such a line is not written
      return;
  }
  if (text.empty()) return;
  const std::size_t before = outBuf_.size();
  appendFragment(line, text, kind, iv, dv);
  if (line.flags & NNcOrderLine::Feed) {
    // The feed rate in force: the first number of what the fragment wrote.
    double v = 0;
    std::string_view written = std::string_view(outBuf_).substr(before);
    std::size_t k = written.find_first_of("0123456789.");
    // The scan starts at the first digit or dot, so "F300" gives 300. A '-' just before it makes
    // the value negative, which v > 0 then rejects.
    if (k != std::string_view::npos && k > 0 && written[k - 1] == '-') --k;
    if (k != std::string_view::npos && scanLeadingFloat(written.substr(k), v) > 0 && v > 0)
      feed_ = static_cast<float>(v) * feedUnit;
  }
}

// Text without '%' is appended unchanged. Otherwise it is formatted only if ncFormatFits accepts
// it for this kind of value, and is written as plain text if not. The warned flag on the line
// limits the log entry to one per line.
void NNcOrder::appendFragment(NNcOrderLine& line, std::string_view text, NcArg kind,
                              long long iv, double dv) {
  if (text.find('%') == std::string_view::npos) {
    outBuf_ += text;
    return;
  }
  std::string why;
  if (ncFormatFits(text, kind, &why)) {
    ncFormatAppend(outBuf_, text, kind, iv, dv);
    return;
  }
  outBuf_ += text;
  if (!line.warned) {
    line.warned = true;
    env().ini.logText("NC: fragment written as plain text (" + why + "): ");
    env().ini.logText(text);
  }
}

// It must run before the caller moves prevX_ and prevY_ to the target, since it records prev as
// the start and tgt as the end. Blocks not listed add no move.
void NNcOrder::recordMove(int b) {
  NcMove m;
  switch (b) {
    case BlkRapid: m.kind = NcMove::Rapid; break;
    case BlkPoint: m.kind = NcMove::Point; break;
    case BlkMove: case BlkMoveLeft: case BlkMoveRight: case BlkMoveOff: m.kind = NcMove::Line; break;
    case BlkCwSmall: case BlkCwLarge: case BlkCcwSmall: case BlkCcwLarge:
      m.kind = NcMove::Arc;
      m.cx = curCx_, m.cy = curCy_, m.sweep = curSweep_;
      break;
    default: return;
  }
  m.tab = overTab_;
  m.zKnown = depthSet();
  // The layer is narrowed to 8 bits.
  m.layer = static_cast<std::uint8_t>(currentLayer_);
  m.x0 = prevX_, m.y0 = prevY_, m.x1 = tgtX_, m.y1 = tgtY_;
  m.z = curZ_;
  m.feed = feed_;
  path.push_back(m);
}

void NNcOrder::WriteBlock(int b) {
  if (b < 0 || b >= BlkCount) return;
  if (recordPath) recordMove(b);
  for (NNcOrderLine& line : blocks_[static_cast<std::size_t>(b)].lines) writeLine(line);
  // The size is checked after the whole block, so the buffer can go past 64 KiB by one block.
  if (outBuf_.size() >= (1u << 16)) flushOutput();
}

// REVERSED means clockwise. The sweep is kept positive counter-clockwise and negative clockwise:
// a1 350, a2 10 counter-clockwise give -340 + 360 = 20, and a1 10, a2 350 clockwise give 340 - 360
// = -20.
void NNcOrder::writeArc(const NElement& e, float step) {
  const bool cw = e.flags & REVERSED;
  tgtX_ = e.x2, tgtY_ = e.y2;
  curCx_ = e.cx, curCy_ = e.cy;
  curR_ = e.cr;
  curA1_ = e.a1, curA2_ = e.a2;
  float sweep = e.a2 - e.a1;
  if (!cw && sweep < 0) sweep += 360.0f;
  if (cw && sweep > 0) sweep -= 360.0f;
  curSweep_ = sweep;

  // A step that is negative (or not a number) would never reach the arc's end: no limit then.
  if (NMath::equalTol(step, 0.0f, 0.0001f) || !(step > 0.0f) || std::fabs(sweep) < step) {
    if (!cw) WriteBlock(sweep <= 180.0f ? BlkCcwSmall : BlkCcwLarge);
    else WriteBlock(sweep >= -180.0f ? BlkCwSmall : BlkCwLarge);
  } else {
    // Split arcs use the small block for every piece, each turning by the signed step s.
    const int blk = cw ? BlkCwSmall : BlkCcwSmall;
    const float s = cw ? -step : step;
    float end = e.a2;
    // The end angle is unwrapped the same way as the sweep, so the loop can run in one direction.
    if (!cw && e.a2 < e.a1) end += 360.0f;
    if (cw && e.a2 > e.a1) end -= 360.0f;
    // Seeded with the start angle, so the first piece gets curA1_ = a1.
    curA2_ = e.a1;
    float angle = e.a1 + s;
    // Example: counter-clockwise, a1 0, a2 100, step 30 gives pieces ending at 30, 60 and 90, and
    // the block after the loop adds 90 to 100.
    while (cw ? angle > end : angle < end) {
      double rad = angle * NMath::RadPerDeg;
      tgtX_ = static_cast<float>(e.cx + e.cr * std::cos(rad));
      tgtY_ = static_cast<float>(e.cy + e.cr * std::sin(rad));
      curA1_ = curA2_;
      curA2_ = angle;
      curSweep_ = s;
      // A piece shorter than 0.001 writes no block, but the position still advances.
      if (!same(tgtX_, tgtY_, prevX_, prevY_, 0.001f)) WriteBlock(blk);
      prevX_ = tgtX_, prevY_ = tgtY_;
      float next = angle + s;
      if (next == angle) break;  // a step too small to move the angle any further
      angle = next;
    }
    // The last piece ends exactly on the element's stored end point, not on a recomputed one.
    if (!NMath::equalTol(curA2_, e.a2, 0.001f)) {
      tgtX_ = e.x2, tgtY_ = e.y2;
      curA1_ = curA2_;
      curA2_ = e.a2;
      curSweep_ = curA2_ - curA1_;
      if (!cw && curSweep_ < 0) curSweep_ += 360.0f;
      if (cw && curSweep_ > 0) curSweep_ -= 360.0f;
      if (!same(tgtX_, tgtY_, prevX_, prevY_, 0.001f)) WriteBlock(blk);
    }
  }
  // The arc's end state becomes the reference for the next modal and relative values.
  prevX_ = tgtX_, prevY_ = tgtY_;
  prevCx_ = curCx_, prevCy_ = curCy_;
  prevR_ = curR_;
  prevSweep_ = curSweep_;
  prevA1_ = curA1_, prevA2_ = curA2_;
}

// prevX_ and prevY_ stand for the tool position throughout. A start away from it ends the contour
// and rapids to the new one, while a start on it keeps cutting with only a depth or tab step.
void NNcOrder::WriteElement(const NElement& e) {
  const int type = e.typeCode();
  const int layer = e.Layernumber;
  const bool arcLike = type == kArc || type == kCircle;
  const bool pointBlock = !blocks_[BlkPoint].empty();

  tgtX_ = e.x1, tgtY_ = e.y1;
  // A gap wider than 0.001 but within tolerance is closed with a cutting move, not a rapid.
  if (same(tgtX_, tgtY_, prevX_, prevY_, tolerance) &&
      !same(tgtX_, tgtY_, prevX_, prevY_, 0.001f)) {
    WriteBlock(BlkMove);  // closes a small gap
    prevX_ = tgtX_, prevY_ = tgtY_;
  }

  // The arc length limit becomes an angle: maxArcLength 5 with radius 10 gives 0.5 rad, about 28.6
  // degrees, capped by maxArcAngle when that is not zero.
  float step = maxArcAngle;
  if (arcLike && !NMath::equalTol(maxArcLength, 0.0f, 0.0001f) && e.cr != 0.0f) {
    step = static_cast<float>(maxArcLength / e.cr * NMath::DegPerRad);
    if (step > maxArcAngle && !NMath::equalTol(maxArcAngle, 0.0f, 0.0001f)) step = maxArcAngle;
  }

  if (type == kLine || arcLike) {
    if (!same(e.x1, e.y1, prevX_, prevY_, tolerance)) {
      // A contour that ends just short of its start is first closed back to the start.
      if (same(prevX_, prevY_, contStartX_, contStartY_, tolerance) &&
          !same(prevX_, prevY_, contStartX_, contStartY_, 0.001f)) {
        tgtX_ = contStartX_, tgtY_ = contStartY_;
        WriteBlock(BlkMove);
        prevX_ = contStartX_, prevY_ = contStartY_;
        tgtX_ = e.x1, tgtY_ = e.y1;
      }
      // After a point written with the point block no contour is open, so there is no tool up or
      // contour end.
      if (!(lastType_ == kPoint && pointBlock)) {
        WriteBlock(BlkToolUp);
        WriteBlock(BlkContourEnd);
      }
      if (layer == lastLayer_) {
        WriteBlock(BlkRapid);
      } else {
        WriteBlock(BlkLayerEnd);
        WriteBlock(BlkRapid);
        currentLayer_ = layer;
        WriteBlock(BlkLayerStart);
      }
      // A new contour starts off any tab, at the depth of its mark.
      overTab_ = false;
      curZ_ = curMark_.z;
      WriteBlock(BlkContourStart);
      WriteBlock(BlkToolDown);
    } else {
      if (layer != lastLayer_) {
        WriteBlock(BlkLayerEnd);
        currentLayer_ = layer;
        WriteBlock(BlkLayerStart);
      }
      stepDepth();
    }
    // The tool is now at the element's start.
    prevX_ = tgtX_, prevY_ = tgtY_;
  } else if (type == kPoint && pointBlock) {
    // No rapid move for a point: its block carries the positioning itself.
    if (lastType_ != kPoint && lastType_ != 0) {
      WriteBlock(BlkToolUp);
      WriteBlock(BlkContourEnd);
    }
    if (layer != lastLayer_) {
      WriteBlock(BlkLayerEnd);
      currentLayer_ = layer;
      WriteBlock(BlkLayerStart);
    }
  }

  if (type == kPoint) {
    if (pointBlock) {
      tgtX_ = e.x1, tgtY_ = e.y1;
      WriteBlock(BlkPoint);
      prevX_ = tgtX_, prevY_ = tgtY_;
    }
  } else if (type == kLine) {
    tgtX_ = e.x2, tgtY_ = e.y2;
    // A line shorter than tolerance writes no block, but its end still becomes the position.
    if (!same(tgtX_, tgtY_, prevX_, prevY_, tolerance)) {
      // The left, right and off flags are tested in that order, so left wins when several are set.
      if (e.flags & RADCORL) WriteBlock(BlkMoveLeft);
      else if (e.flags & RADCORR) WriteBlock(BlkMoveRight);
      else if (e.flags & RADCORO) WriteBlock(BlkMoveOff);
      else WriteBlock(BlkMove);
    }
    prevX_ = tgtX_, prevY_ = tgtY_;
  } else if (arcLike) {
    writeArc(e, step);
  }

  // A point without a point block changes neither, so the next element is compared with what came
  // before it.
  if (type == kLine || arcLike || (type == kPoint && pointBlock)) {
    lastLayer_ = layer;
    lastType_ = type;
  }
}

// On a contour that goes on without a rapid move: the lift over a tab, the return from it, or the
// plunge to the next pass.
void NNcOrder::stepDepth() {
  // At most one block per call: going onto a tab comes first, then leaving one, then a change of
  // depth.
  if (curMark_.tab && !overTab_) {
    overTab_ = true;
    curZ_ = curMark_.z;
    WriteBlock(BlkTabUp);
  } else if (!curMark_.tab && overTab_) {
    overTab_ = false;
    curZ_ = curMark_.z;
    WriteBlock(BlkTabDown);
  } else if (curMark_.z != curZ_) {
    curZ_ = curMark_.z;
    WriteBlock(BlkToolDown);
  }
}

bool NNcOrder::depthSet() const {
  return currentLayer_ >= 0 && currentLayer_ < LayerSlots &&
         cutLayers_[static_cast<std::size_t>(currentLayer_)].hasDepth();
}

// The per-element marks are used only when there is exactly one for each element. Otherwise the
// depth comes from the element's layer, e.g. a layer depth of 3 gives z = -3.
NcCutMark NNcOrder::markOf(int i) const {
  if (store_ && cutMarks.size() == static_cast<std::size_t>(store_->elCount) && i >= 0 &&
      i < store_->elCount)
    return cutMarks[static_cast<std::size_t>(i)];
  NcCutMark m;
  if (store_ && i >= 0 && i < store_->elCount) {
    const NcCutLayer c = cutLayer(store_->el(i).Layernumber);
    if (c.hasDepth()) m.z = -c.depth;
  }
  return m;
}

// A circle gets a line from its centre to its start point. Other elements follow the chain of
// elements whose starts meet the previous end. If that chain closes back onto its first start, the
// lead-in runs from the average of the start points to it. A square (0,0),(10,0),(10,10),(0,10)
// gives a line from (5,5) to (0,0). An open chain returns false, with out cleared.
bool NNcOrder::MakeCentreLeadIn(int k, NElement& out) const {
  if (!store_ || k < 0 || k >= store_->elCount) return false;
  const NGraphic& g = *store_;
  const NElement& first = g.el(k);
  out.clear();
  // The lead-in is part of its contour: cut on the contour's layer, so with that layer's depth
  // and pen, and no layer change happens while the tool is down.
  const int layer = first.Layernumber;
  if (first.typeCode() == kCircle) {
    out.setLine(first.cx, first.cy, first.x1, first.y1, layer);
    return true;
  }
  double sumX = first.x1, sumY = first.y1;
  int n = 1;
  int last = k;
  while (last + 1 < g.elCount) {
    const NElement& next = g.el(last + 1);
    if (!same(next.x1, next.y1, g.el(last).x2, g.el(last).y2, tolerance)) break;
    sumX += next.x1, sumY += next.y1;
    ++n;
    ++last;
  }
  if (!same(first.x1, first.y1, g.el(last).x2, g.el(last).y2, tolerance)) return false;
  out.setLine(static_cast<float>(sumX / n), static_cast<float>(sumY / n), first.x1, first.y1, layer);
  return true;
}

void NNcOrder::writeText(const NElement& e) {
  int n = TextElementCount(e);
  if (n <= 0) return;
  std::vector<NElement> strokes(static_cast<std::size_t>(n));
  // At most n strokes are used, whatever DrawText reports.
  int made = DrawText(e, nullptr, 0.0f, 0.0f, false, true, strokes.data(), false);
  if (made > n) made = n;
  for (int k = 0; k < made; ++k) {
    NElement& s = strokes[static_cast<std::size_t>(k)];
    // The strokes are cut with the parameters of the text's own layer.
    s.Layernumber = e.Layernumber;
    WriteElement(s);
  }
}

// It returns false so the caller can return its result directly.
bool NNcOrder::reportNoStore() {
  std::string text;
  if (!store_) text = "Graphic Error!";
  else if (!store_->hasArray()) text = "No elements were created.";
  else text = "No elements found in memory!\nElements: " + std::to_string(store_->elCount) + "\n";
  env().port.messageBox(text, "", NBox::Ok | NBox::IconError);
  env().ini.logText(text);
  env().ini.logText("Break Nc:Save");
  return false;
}

bool NNcOrder::SaveNcFile() {
  NEnv& ev = env();
  ev.progress(0, 249);
  // The guard ends the progress display on every return path below.
  ProgressGuard progressGuard{ev};
  ev.ini.logText("Save NC File");
  // The generator is loaded only on the first save that finds it not yet analysed.
  if (!analysed && !LoadMachineGenerator()) return false;
  ev.ini.logText("Try to open file:");
  ev.ini.logText(path_);
  ev.ini.logText("");
  // Checked before anything is created: a failed write leaves no file behind.
  if (!store_ || !store_->hasArray() || store_->elCount <= 0) return reportNoStore();
  NSafeWriter output(path_);
  if (!output.open()) {
    std::string text = "Can't open file:\n" + path_;
    ev.port.messageBox(text, "", NBox::Ok | NBox::IconError);
    ev.ini.logText(text);
    ev.ini.logText("Break Nc:Save");
    return false;
  }
  output_ = &output;
  outBuf_.clear();
  ev.ini.logText("Nc: Save: File open: successful");

  NGraphic& g = *store_;
  today_ = ev.port.today();
  blockNumber_ = startNumber;
  // All motion state starts from the origin, so each save begins the same way.
  prevX_ = prevY_ = tgtX_ = tgtY_ = 0.0f;
  prevCx_ = prevCy_ = curCx_ = curCy_ = 0.0f;
  prevR_ = curR_ = prevSweep_ = curSweep_ = 0.0f;
  prevA1_ = curA1_ = prevA2_ = curA2_ = 0.0f;
  overTab_ = false;
  feed_ = 0.0f;
  path.clear();
  // Room for about one and a quarter moves per element.
  if (recordPath) path.reserve(static_cast<std::size_t>(g.elCount) + g.elCount / 4 + 16);
  const int visible = g.countVisible();
  // Progress is reported every 1000 visible elements. With 4000 visible the step is 0.025, so the
  // 1000th element reports 25.
  const float progressStep = visible > 0 ? 100.0f / static_cast<float>(visible) : 100.0f;

  const int f = g.firstVisible();
  const NElement& first = g.el(f);
  ev.ini.logText("RectangleCenter:");
  ev.ini.logInt(rectangleCenter);
  NElement lead;
  const bool firstLead = rectangleCenter && MakeCentreLeadIn(f, lead);
  tgtX_ = firstLead ? lead.x1 : first.startX();
  tgtY_ = firstLead ? lead.y1 : first.startY();
  // The layer and depth are set before the header, so header blocks fill in the first layer's
  // parameters.
  currentLayer_ = lastLayer_ = first.Layernumber;
  lastType_ = 0;
  curMark_ = markOf(f);
  curZ_ = curMark_.z;
  contStartX_ = first.startX();
  contStartY_ = first.startY();

  ev.ini.logText("Write NC Program Header");
  const bool firstIsPoint = first.typeCode() == kPoint;
  WriteBlock(BlkProgramStart);
  if (!layerStartInHeader) WriteBlock(BlkLayerStart);
  // A point first needs no contour start or tool down, since its own block positions the tool.
  if (!firstIsPoint) WriteBlock(BlkContourStart);
  // The contour start block still sees the move from the origin. Everything after it starts from
  // the first target.
  prevX_ = tgtX_, prevY_ = tgtY_;
  if (!toolDownInHeader && !firstIsPoint) WriteBlock(BlkToolDown);
  // The lead-in ends on the first element's start, so the loop continues that contour without a
  // rapid.
  if (firstLead) WriteElement(lead);

  ev.ini.logText("Nc: Write elements:");
  ev.ini.logInt(g.elCount);
  ev.ini.logText("");
  ev.ini.logText("LayerParameterString:");
  ev.ini.logText(layerLetters_);

  int seen = 0;
  for (int i = 0; i < g.elCount; ++i) {
    const NElement& e = g.el(i);
    if (!(e.flags & VISIBLE)) continue;
    if (++seen % 1000 == 0) ev.progress(static_cast<int>(static_cast<float>(seen) * progressStep));
    const int type = e.typeCode();
    curMark_ = markOf(i);
    if (type == kLine || type == kArc || type == kCircle || type == kPoint) {
      // A start away from the tool position opens a contour: the lead-in, if any, comes first, and
      // the start is kept for closing small gaps.
      if (!same(e.x1, e.y1, prevX_, prevY_, tolerance)) {
        if (rectangleCenter && type != kPoint && MakeCentreLeadIn(i, lead)) WriteElement(lead);
        contStartX_ = e.x1, contStartY_ = e.y1;
      }
      WriteElement(e);
    } else if (type == kText) {
      writeText(e);
    }
  }

  ev.ini.logText("Write Program End");
  // After a final point no contour is open to close.
  if (lastType_ != kPoint) {
    WriteBlock(BlkToolUp);
    WriteBlock(BlkContourEnd);
  }
  WriteBlock(BlkLayerEnd);
  WriteBlock(BlkProgramEnd);
  // The buffer must be flushed while output still points at the local writer, before the commit.
  flushOutput();
  output_ = nullptr;
  if (!output.commit()) {
    std::string text = "Can't write file:\n" + path_ + "\n" + output.error();
    ev.port.messageBox(text, "", NBox::Ok | NBox::IconError);
    ev.ini.logText(text);
    return false;
  }
  return true;
}
