// The curve entities of the DXF reader: polylines with bulges become lines and arcs, ellipses
// and splines become chains of short lines (as fine as the DXF settings ask).
#include <algorithm>
#include <cmath>

#include "formats/ndxf_reader.h"
#include "settings/nenv.h"
#include "store/nmath.h"

namespace {
constexpr double Pi = 3.14159265358979323846;
}  // namespace

// Degrees per ellipse piece; a setting of 0 or less (or nan) would never finish the ellipse.
float DxfReader::ellipseStep() const {
  float step = env_.ini.DxfEllipseSegmentAngle;
  if (!(step > 0.0f)) step = 5.0f;
  return std::clamp(step, 0.01f, 360.0f);
}

// Pieces per spline segment (per knot span); below 1 the parameter would never advance.
float DxfReader::splineSegments() const {
  float n = env_.ini.DxfSplineSegments;
  if (!(n >= 1.0f)) n = 1.0f;
  return std::min(n, 1000.0f);
}

double DxfReader::chordTolerance() const {
  float t = env_.ini.DxfChordTolerance;
  if (!(t > 0.0f)) return 0.0;
  return std::clamp(static_cast<double>(t), 1e-4, 100.0);
}

// ---- output of curves

void DxfReader::emitLine(curvefit::Pt a, curvefit::Pt b) {
  const float ax = static_cast<float>(a.x), ay = static_cast<float>(a.y);
  const float bx = static_cast<float>(b.x), by = static_cast<float>(b.y);
  if (dxf::samePoint(ax, ay, bx, by)) return;
  NElement* e = slot();
  if (!e) return;
  e->setLine(ax, ay, bx, by, layer_);
  commit(*e);
}

void DxfReader::emitArc(curvefit::Pt c, double r, curvefit::Pt a, curvefit::Pt b, bool ccw) {
  if (dxf::samePoint(static_cast<float>(a.x), static_cast<float>(a.y), static_cast<float>(b.x),
                     static_cast<float>(b.y)))
    return;
  NElement* e = slot();
  if (!e) return;
  const float a1 = NMath::normAngle(static_cast<float>(std::atan2(a.y - c.y, a.x - c.x) * NMath::DegPerRad));
  const float a2 = NMath::normAngle(static_cast<float>(std::atan2(b.y - c.y, b.x - c.x) * NMath::DegPerRad));
  e->setArc(static_cast<float>(c.x), static_cast<float>(c.y), static_cast<float>(r), a1, a2, !ccw, layer_);
  // The ends exactly where the neighbouring pieces end.
  e->x1 = static_cast<float>(a.x), e->y1 = static_cast<float>(a.y);
  e->x2 = static_cast<float>(b.x), e->y2 = static_cast<float>(b.y);
  commit(*e);
}

namespace {
struct ReaderSink : curvefit::Sink {
  std::function<void(curvefit::Pt, curvefit::Pt)> onLine;
  std::function<void(curvefit::Pt, double, curvefit::Pt, curvefit::Pt, bool)> onArc;
  void line(curvefit::Pt a, curvefit::Pt b) override { onLine(a, b); }
  void arc(curvefit::Pt c, double r, curvefit::Pt a, curvefit::Pt b, bool ccw) override {
    onArc(c, r, a, b, ccw);
  }
};
}  // namespace

// A curve given in the entity's coordinates: within the chord tolerance in the drawing (lines,
// or arcs when DxfCurveArcs is 1); with the tolerance 0 in pieces of segmentStep of its
// parameter.
void DxfReader::fitCurve(const std::function<dxf::Vec3(double)>& local, const std::vector<double>& breaks,
                         double segmentStep) {
  auto f = [&](double t) {
    dxf::Vec3 p = local(t);
    return curvefit::Pt{map_.px(p.x, p.y, p.z), map_.py(p.x, p.y, p.z)};
  };
  const double tol = chordTolerance();
  if (tol > 0) {
    ReaderSink sink;
    sink.onLine = [this](curvefit::Pt a, curvefit::Pt b) { emitLine(a, b); };
    sink.onArc = [this](curvefit::Pt c, double r, curvefit::Pt a, curvefit::Pt b, bool ccw) {
      // Arcs of a radius no drawing needs are drawn as their chord.
      if (r > 1.0e6) emitLine(a, b);
      else emitArc(c, r, a, b, ccw);
    };
    curvefit::fit(f, breaks, tol, env_.ini.DxfCurveArcs == 1, sink);
    return;
  }
  for (std::size_t i = 0; i + 1 < breaks.size(); ++i) {
    const double t0 = breaks[i], t1 = breaks[i + 1];
    if (!(t1 > t0)) continue;
    const double n = std::clamp(std::ceil((t1 - t0) / segmentStep - 1e-9), 1.0, 100000.0);
    curvefit::Pt prev = f(t0);
    for (int k = 1; k <= static_cast<int>(n); ++k) {
      curvefit::Pt q = f(k == static_cast<int>(n) ? t1 : t0 + (t1 - t0) * k / n);
      emitLine(prev, q);
      prev = q;
    }
  }
}

void DxfReader::makeEllipse(const dxf::Vec3& c, const dxf::Vec3& u, const dxf::Vec3& v, double t0,
                            double t1) {
  // Quarter turns at most between the breaks, so that every piece is fitted on its own.
  const int quarters = std::clamp(static_cast<int>(std::ceil((t1 - t0) / (Pi / 2) - 1e-9)), 1, 8);
  std::vector<double> breaks;
  for (int k = 0; k <= quarters; ++k) breaks.push_back(k == quarters ? t1 : t0 + (t1 - t0) * k / quarters);
  fitCurve(
      [&](double t) {
        const double ct = std::cos(t), st = std::sin(t);
        return dxf::Vec3{c.x + u.x * ct + v.x * st, c.y + u.y * ct + v.y * st, c.z + u.z * ct + v.z * st};
      },
      breaks, ellipseStep() * NMath::RadPerDeg);
}

// ---- polylines

// The header: closed flag, kind, layer, plane and elevation; its vertices follow as entities.
void DxfReader::readPolyline() {
  startEntity();
  closed_ = false;
  polyFlags_ = 0;
  polyElevation_ = 0;
  meshM_ = meshN_ = 0;
  while (pair()) {
    switch (code_) {
      case 8: layerGroup(); break;
      case 30: polyElevation_ = dval(); break;
      case 70: polyFlags_ = ival(); break;
      case 71: meshM_ = ival(); break;
      case 72: meshN_ = ival(); break;
      default: commonGroup(); break;
    }
  }
  closed_ = (polyFlags_ & 1) != 0;
  polyKind_ = polyFlags_ & 64 ? 64 : polyFlags_ & 16 ? 16 : polyFlags_ & 8 ? 8 : 0;
  polyExtrusion_ = extrusion_;
  polyOpen_ = true;
  polyFirst_ = true;
  polyPaper_ = paperSpace_;
  pendingBulge_ = 0.0f;
  meshPoints_.clear();
  meshFaces_.clear();
}

// Every vertex after the first closes the segment that leaves the previous one, with its bulge.
// The vertices of meshes are collected until the SEQEND.
void DxfReader::readVertex() {
  startEntity();
  float bulge = 0.0f;
  double z = 0;
  int flags = 0;
  int idx[4] = {0, 0, 0, 0};
  while (pair()) {
    switch (code_) {
      case 8: layerGroup(); break;
      case 10: x2_ = fval(); break;
      case 20: y2_ = fval(); break;
      case 30: z = dval(); break;
      case 42: bulge = fval(); break;
      case 70: flags = ival(); break;
      case 71: case 72: case 73: case 74: idx[code_ - 71] = ival(); break;
      default: commonGroup(); break;
    }
  }
  if (polyOpen_ && polyPaper_) return;
  if (polyOpen_ && (polyKind_ == 16 || polyKind_ == 64)) {
    meshVertex(flags, x2_, y2_, z, idx);
    return;
  }
  const bool space = polyOpen_ && polyKind_ == 8;
  if (!space) z = polyElevation_;
  if (polyFirst_) {
    firstX_ = prevX_ = x2_;
    firstY_ = prevY_ = y2_;
    firstZ_ = prevZ_ = z;
    pendingBulge_ = space ? 0.0f : bulge;
    polyFirst_ = false;
    return;
  }
  tick();
  if (space) {
    setEntityMap({0, 0, 1}, false);
    makeLine(prevX_, prevY_, x2_, y2_, prevZ_, z);
  } else {
    setEntityMap(polyExtrusion_, true);
    planeSegment({prevX_, prevY_, x2_, y2_, pendingBulge_});
  }
  prevX_ = x2_;
  prevY_ = y2_;
  prevZ_ = z;
  pendingBulge_ = space ? 0.0f : bulge;
}

void DxfReader::meshVertex(int flags, double x, double y, double z, const int* idx) {
  if ((flags & 128) && !(flags & 64)) {
    meshFaces_.push_back({idx[0], idx[1], idx[2], idx[3]});
    return;
  }
  if (meshPoints_.size() < 10000000) meshPoints_.push_back({x, y, z});
}

// A polyface mesh as the edges of its faces (each once; an index below 0 hides its edge); a
// polygon mesh as the lines of its grid of M x N vertices (closed in M with flag 1, in N with
// flag 32).
void DxfReader::finishMesh() {
  setEntityMap({0, 0, 1}, false);
  const auto& p = meshPoints_;
  auto edge = [&](std::size_t a, std::size_t b) {
    if (a < p.size() && b < p.size() && a != b) makeLine(p[a].x, p[a].y, p[b].x, p[b].y, p[a].z, p[b].z);
  };
  if (polyKind_ == 64) {
    std::vector<std::pair<int, int>> done;
    for (const auto& f : meshFaces_) {
      int n = 0;
      while (n < 4 && f[static_cast<std::size_t>(n)] != 0) ++n;
      for (int k = 0; k < n; ++k) {
        const int a = f[static_cast<std::size_t>(k)], b = f[static_cast<std::size_t>((k + 1) % n)];
        if (a < 0) continue;  // the edge that starts at a hidden vertex index is invisible
        const int ia = std::abs(a), ib = std::abs(b);
        std::pair<int, int> key{std::min(ia, ib), std::max(ia, ib)};
        if (std::find(done.begin(), done.end(), key) != done.end()) continue;
        done.push_back(key);
        edge(static_cast<std::size_t>(ia - 1), static_cast<std::size_t>(ib - 1));
      }
    }
    return;
  }
  const long long m = meshM_, n = meshN_;
  if (m < 1 || n < 1 || static_cast<unsigned long long>(m * n) > p.size()) {
    // Without a usable size the vertices are joined in their order.
    for (std::size_t i = 1; i < p.size(); ++i) edge(i - 1, i);
    return;
  }
  const bool closedM = (polyFlags_ & 1) != 0, closedN = (polyFlags_ & 32) != 0;
  for (long long i = 0; i < m; ++i)
    for (long long j = 0; j < n; ++j) {
      const auto at = [&](long long a, long long b) { return static_cast<std::size_t>(a * n + b); };
      if (j + 1 < n) edge(at(i, j), at(i, j + 1));
      else if (closedN && n > 2) edge(at(i, j), at(i, 0));
      if (i + 1 < m) edge(at(i, j), at(i + 1, j));
      else if (closedM && m > 2) edge(at(i, j), at(0, j));
    }
}

// A closed polyline gets its closing segment here, once: the SEQEND of a block reference's
// attributes must not draw it again.
void DxfReader::readSeqend() {
  while (pair()) {
  }
  const bool open = polyOpen_;
  polyOpen_ = false;
  if (open && polyPaper_) return;
  if (open && (polyKind_ == 16 || polyKind_ == 64)) {
    finishMesh();
    meshPoints_.clear();
    meshFaces_.clear();
    return;
  }
  if (!closed_) return;
  closed_ = false;
  tick();
  if (open && polyKind_ == 8) {
    setEntityMap({0, 0, 1}, false);
    makeLine(prevX_, prevY_, firstX_, firstY_, prevZ_, firstZ_);
    return;
  }
  setEntityMap(polyExtrusion_, true);
  planeSegment({prevX_, prevY_, firstX_, firstY_, pendingBulge_});
}

void DxfReader::readLwPolyline() {
  startEntity();
  closed_ = false;
  bool first = true;
  float segmentBulge = 0.0f, vertexBulge = 0.0f;
  double elevation = 0;
  // The extrusion direction comes after the vertices: the segments wait for it.
  lwSegments_.clear();
  while (pair()) {
    switch (code_) {
      case 8: layerGroup(); break;
      case 10:
        lwPrevX_ = lwX_;
        lwX_ = fval();
        if (first) lwFirstX_ = lwX_;
        // Group 42 follows its vertex and shapes the segment that leaves it.
        segmentBulge = vertexBulge;
        vertexBulge = 0.0f;
        break;
      case 20:
        lwPrevY_ = lwY_;
        lwY_ = fval();
        if (first) {
          lwFirstY_ = lwY_;
          first = false;
        } else {
          lwSegments_.push_back({lwPrevX_, lwPrevY_, lwX_, lwY_, segmentBulge});
        }
        break;
      case 38: elevation = dval(); break;
      case 42: vertexBulge = fval(); break;
      case 70: closed_ = (ival() & 1) != 0; break;
      default: commonGroup(); break;
    }
  }
  if (inPaperSpace("LWPOLYLINE")) return;
  if (closed_ && !first) lwSegments_.push_back({lwX_, lwY_, lwFirstX_, lwFirstY_, vertexBulge});
  setEntityMap(extrusion_, true);
  polyElevation_ = elevation;
  for (const Segment& sg : lwSegments_) planeSegment(sg);
}

// A segment given in the entity's own plane.
void DxfReader::planeSegment(const Segment& sg) { bulgeSegment(sg.xa, sg.ya, sg.xb, sg.yb, sg.bulge); }

// A segment from A to B: a line for bulge 0, else the arc whose included angle is
// 4 atan(bulge), counter-clockwise for a positive bulge. Equal end points make nothing.
void DxfReader::bulgeSegment(float xa, float ya, float xb, float yb, float bulge) {
  if (dxf::samePoint(xa, ya, xb, yb)) return;
  double theta = 4.0 * std::atan(static_cast<double>(bulge)) * NMath::DegPerRad;
  // An arc this flat cannot be told from its chord.
  if (bulge == 0.0f || std::fabs(theta) <= 0.0001) {
    makeLine(xa, ya, xb, yb, polyElevation_, polyElevation_);
    return;
  }
  double half = NMath::distance(xa, ya, xb, yb) / 2.0;
  double r = std::fabs(half / std::sin(theta / 2.0 * NMath::RadPerDeg));
  double d = std::sqrt(std::fabs(r * r - half * half));
  double dir = NMath::direction(xa, ya, xb, yb) + (bulge > 0.0f ? 90.0 : -90.0);
  if (theta > 180.0 || theta < -180.0) d = -d;
  double mx = (static_cast<double>(xa) + xb) / 2.0, my = (static_cast<double>(ya) + yb) / 2.0;
  double cx = mx + d, cy = my;
  if (dir != 0.0) {
    cx = mx + d * std::cos(dir * NMath::RadPerDeg);
    cy = my + d * std::sin(dir * NMath::RadPerDeg);
  }
  if (!map_.identity) {
    makeArc(cx, cy, r, NMath::direction(cx, cy, xa, ya), NMath::direction(cx, cy, xb, yb),
            bulge < 0.0f, false, polyElevation_, true);
    return;
  }
  NElement* e = slot();
  if (!e) return;
  e->clear();
  e->x1 = xa, e->y1 = ya, e->x2 = xb, e->y2 = yb;
  e->flags = VISIBLE | ARC | (bulge < 0.0f ? REVERSED : 0u);
  e->cx = static_cast<float>(cx);
  e->cy = static_cast<float>(cy);
  e->cr = static_cast<float>(r);
  e->a1 = NMath::direction(e->cx, e->cy, xa, ya);
  e->a2 = NMath::direction(e->cx, e->cy, xb, yb);
  e->Layernumber = static_cast<std::uint8_t>(layer_);
  commit(*e);
}

// ---- ellipses

// The point at parameter phi (degrees), before or after turning the major axis into place.
DxfReader::Point DxfReader::ellipsePoint(double phiDeg, bool rotate) const {
  double phi = phiDeg * NMath::RadPerDeg;
  double px = r_ * std::cos(phi);
  double py = r_ * ratio_ * std::sin(phi) * (mirrored_ ? -1.0 : 1.0);
  if (rotate) {
    double rho = NMath::direction(cx_, cy_, cx_ + axisX_, cy_ + axisY_) * NMath::RadPerDeg;
    double c = std::cos(rho), s = std::sin(rho);
    double qx = px * c - py * s, qy = px * s + py * c;
    px = qx, py = qy;
  }
  return {static_cast<float>(cx_ + px), static_cast<float>(cy_ + py)};
}

// Centre (10, 20, 30) and major axis end relative to it (11, 21, 31) in the world; the minor
// axis is ratio (40) times the major one turned a quarter about the extrusion direction;
// start and end parameter (41, 42) in radians.
void DxfReader::readEllipse() {
  startEntity();
  double cz = 0, az = 0;
  while (pair()) {
    switch (code_) {
      case 8: layerGroup(); break;
      case 10: cx_ = fval(); break;
      case 20: cy_ = fval(); break;
      case 30: cz = dval(); break;
      case 11: axisX_ = fval(); break;
      case 21: axisY_ = fval(); break;
      case 31: az = dval(); break;
      case 40: ratio_ = fval(); break;
      case 41: a1_ = fval(); break;
      case 42: a2_ = fval(); break;
      default: commonGroup(); break;
    }
  }
  tick();
  if (inPaperSpace("ELLIPSE")) return;
  const dxf::Vec3 n = extrusion_;
  const bool flat = n.x == 0 && n.y == 0 && n.z != 0 && az == 0;
  mirrored_ = flat && n.z < 0;
  double start = a1_ * NMath::DegPerRad;
  double end = a2_ * NMath::DegPerRad;
  // DXF runs an ellipse counter-clockwise from start to end, across parameter 0 when needed;
  // more than one turn would only draw the same lines again.
  if (end <= start) end += 360.0;
  end = std::min(end, start + 360.0);
  setEntityMap({0, 0, 1}, false);
  if (chordTolerance() > 0 || !flat || !map_.identity) {
    const dxf::Vec3 major{axisX_, axisY_, az};
    dxf::Vec3 minor = dxf::cross(n, major);
    const double ln = dxf::norm(n);
    const double f = ln > 0 ? ratio_ / ln : 0.0;
    minor = {minor.x * f, minor.y * f, minor.z * f};
    makeEllipse({cx_, cy_, cz}, major, minor, start * NMath::RadPerDeg, end * NMath::RadPerDeg);
    return;
  }
  r_ = NMath::distance(cx_, cy_, cx_ + axisX_, cy_ + axisY_);
  float rho = NMath::direction(cx_, cy_, cx_ + axisX_, cy_ + axisY_);
  bool turned = !(rho < 0.0001f && rho > -0.0001f);
  double step = ellipseStep();
  Point p = ellipsePoint(start, true);
  for (double phi = start + step; end >= phi; phi += step) {
    Point q = ellipsePoint(phi, turned);
    if (!dxf::samePoint(q.x, q.y, p.x, p.y)) makeLine(p.x, p.y, q.x, q.y);
    p = q;
  }
  Point q = ellipsePoint(end, true);
  if (!dxf::samePoint(q.x, q.y, p.x, p.y)) makeLine(p.x, p.y, q.x, q.y);
}

// ---- splines

// Control points (10, 20) and fit points (11, 21) follow group 73; knots (40), weights (41) and
// the degree (71) are read wherever they stand. A spline with knots is drawn as the B-spline or
// NURBS they define; without them (or with an inconsistent set) as a uniform cubic B-spline over
// its points; without control points through its fit points.
void DxfReader::readSpline() {
  startEntity();
  int declared = 1, degree = 0;
  bool closed = false, counted = false;
  std::vector<double> knots, weights;
  auto common = [&]() {
    switch (code_) {
      case 8: layerGroup(); break;
      case 40: knots.push_back(fval()); break;
      case 41: weights.push_back(fval()); break;
      case 71: degree = ival(); break;
      default: commonGroup(); break;
    }
  };
  while (pair()) {
    if (code_ == 70) closed = (ival() & 1) != 0;
    common();
    if (code_ == 73) {
      declared = ival();
      counted = true;
      break;
    }
  }
  std::vector<Point> points, fit;
  float fitX = 0.0f;
  if (counted) {
    while (pair()) {
      common();
      if (code_ == 11) {
        fitX = fval();
      } else if (code_ == 21) {
        fit.push_back({fitX, fval()});
      } else if (code_ == 10) {
        x_ = fval();
      } else if (code_ == 20) {
        y_ = fval();
        // More points than declared replace the last one.
        if (static_cast<long long>(points.size()) < declared)
          points.push_back({x_, y_});
        else if (!points.empty())
          points.back() = {x_, y_};
      }
    }
  }
  tick();
  if (inPaperSpace("SPLINE")) return;
  setEntityMap({0, 0, 1}, false);
  // A spline given only by the points it passes through (as some programs write them).
  if (points.empty() && fit.size() >= 2) {
    if (closed) fit.push_back(fit.front());
    fitSpline(fit);
    return;
  }
  if (points.empty()) return;
  if (!knots.empty() && nurbsSpline(points, degree, knots, weights)) return;
  if (closed) points.push_back(points.front());
  uniformSpline(points);
}

void DxfReader::uniformSpline(std::vector<Point>& p) {
  const int n = static_cast<int>(p.size());
  auto at = [&](int k) { return p[static_cast<std::size_t>(std::clamp(k, 0, n - 1))]; };
  if (chordTolerance() > 0) {
    // Segment j runs over the parameter from j to j + 1.
    std::vector<double> breaks;
    for (int j = 0; j <= n; ++j) breaks.push_back(j);
    // The curve begins a little off its first point, which the drawing has always joined.
    const Point a = at(0), b = at(1);
    const double sx = (5.0 * a.x + b.x) / 6, sy = (5.0 * a.y + b.y) / 6;
    if (!dxf::samePoint(a.x, a.y, static_cast<float>(sx), static_cast<float>(sy)))
      makeLine(a.x, a.y, sx, sy);
    fitCurve(
        [&](double u) {
          const int j = std::clamp(static_cast<int>(std::floor(u)), 0, n - 1);
          const double t = u - j, t2 = t * t, t3 = t2 * t;
          const double b0 = (1 - t) * (1 - t) * (1 - t) / 6, b1 = t3 / 2 - t2 + 2.0 / 3;
          const double b2 = (-t3 + t2 + t) / 2 + 1.0 / 6, b3 = t3 / 6;
          const Point a = at(j - 1), b = at(j), c = at(j + 1), d = at(j + 2);
          return dxf::Vec3{b0 * a.x + b1 * b.x + b2 * c.x + b3 * d.x,
                           b0 * a.y + b1 * b.y + b2 * c.y + b3 * d.y, 0};
        },
        breaks, 1.0);
    return;
  }
  const float dt = 1.0f / splineSegments();
  Point prev = p[0];
  for (int j = 0; j < n; ++j) {
    Point a = at(j - 1), b = at(j), c = at(j + 1), d = at(j + 2);
    for (float t = 0.0f; t <= 1.0f; t += dt) {
      float t2 = t * t, t3 = t2 * t;
      float b0 = (1.0f - t) * (1.0f - t) * (1.0f - t) / 6.0f;
      float b1 = t3 / 2.0f - t2 + 2.0f / 3.0f;
      float b2 = (-t3 + t2 + t) / 2.0f + 1.0f / 6.0f;
      float b3 = t3 / 6.0f;
      Point q{b0 * a.x + b1 * b.x + b2 * c.x + b3 * d.x, b0 * a.y + b1 * b.y + b2 * c.y + b3 * d.y};
      if (!dxf::samePoint(q.x, q.y, prev.x, prev.y, 0.0015f)) {
        makeLine(prev.x, prev.y, q.x, q.y);
        prev = q;
      }
    }
  }
  const Point& last = p[static_cast<std::size_t>(n - 1)];
  if (!dxf::samePoint(prev.x, prev.y, last.x, last.y)) makeLine(prev.x, prev.y, last.x, last.y);
}

// Evaluates the rational B-spline with de Boor's algorithm, splitting each knot span into the
// spline pieces of the settings. False (nothing made) when the knots, degree and weights do
// not fit the control points.
bool DxfReader::nurbsSpline(const std::vector<Point>& p, int degree,
                            const std::vector<double>& knots, const std::vector<double>& weights) {
  const long long n = static_cast<long long>(p.size());
  const long long m = static_cast<long long>(knots.size());
  if (degree <= 0) degree = static_cast<int>(m - n - 1);
  if (degree < 1 || degree > 32 || n < degree + 1 || m != n + degree + 1) return false;
  if (!weights.empty() && static_cast<long long>(weights.size()) != n) return false;
  for (double w : weights)
    if (!(w > 0.0)) return false;
  for (long long i = 1; i < m; ++i)
    if (!(knots[static_cast<std::size_t>(i)] >= knots[static_cast<std::size_t>(i - 1)]))
      return false;
  const std::size_t pd = static_cast<std::size_t>(degree);
  const std::size_t np = static_cast<std::size_t>(n);
  if (!(knots[np] > knots[pd])) return false;

  std::vector<double> hx(pd + 1), hy(pd + 1), hw(pd + 1);
  auto evalExact = [&](std::size_t k, double u) -> dxf::Vec3 {
    for (std::size_t j = 0; j <= pd; ++j) {
      std::size_t i = j + k - pd;
      double w = weights.empty() ? 1.0 : weights[i];
      hx[j] = p[i].x * w, hy[j] = p[i].y * w, hw[j] = w;
    }
    for (std::size_t r = 1; r <= pd; ++r)
      for (std::size_t j = pd; j >= r; --j) {
        std::size_t i = j + k - pd;
        double den = knots[i + pd - r + 1] - knots[i];
        double al = den > 0.0 ? (u - knots[i]) / den : 0.0;
        hx[j] = (1.0 - al) * hx[j - 1] + al * hx[j];
        hy[j] = (1.0 - al) * hy[j - 1] + al * hy[j];
        hw[j] = (1.0 - al) * hw[j - 1] + al * hw[j];
      }
    return {hx[pd] / hw[pd], hy[pd] / hw[pd], 0};
  };
  auto eval = [&](std::size_t k, double u) -> Point {
    const dxf::Vec3 v = evalExact(k, u);
    return {static_cast<float>(v.x), static_cast<float>(v.y)};
  };

  if (chordTolerance() > 0) {
    std::vector<double> breaks;
    for (std::size_t k = pd; k <= np; ++k)
      if (breaks.empty() || knots[k] > breaks.back()) breaks.push_back(knots[k]);
    fitCurve(
        [&](double u) {
          // The span of u: knots[k] <= u < knots[k + 1], the last one for the end itself.
          std::size_t k = static_cast<std::size_t>(
              std::upper_bound(knots.begin() + static_cast<long>(pd), knots.begin() + static_cast<long>(np), u) -
              knots.begin());
          k = std::clamp(k, pd + 1, np) - 1;
          while (k > pd && !(knots[k + 1] > knots[k])) --k;
          return evalExact(k, u);
        },
        breaks, 1.0);
    return true;
  }
  const int pieces = static_cast<int>(splineSegments());
  std::size_t firstSpan = pd;
  while (!(knots[firstSpan + 1] > knots[firstSpan])) ++firstSpan;
  Point prev = eval(firstSpan, knots[pd]);
  Point end = prev;
  for (std::size_t k = pd; k < np; ++k) {
    double u0 = knots[k], u1 = knots[k + 1];
    if (!(u1 > u0)) continue;
    for (int s = 1; s <= pieces; ++s) {
      Point q = eval(k, u0 + (u1 - u0) * s / pieces);
      end = q;
      if (!dxf::samePoint(q.x, q.y, prev.x, prev.y, 0.0015f)) {
        makeLine(prev.x, prev.y, q.x, q.y);
        prev = q;
      }
    }
  }
  if (!dxf::samePoint(prev.x, prev.y, end.x, end.y)) makeLine(prev.x, prev.y, end.x, end.y);
  return true;
}

// The cubic through the fit points with continuous curvature (a natural spline over the chord
// lengths), each interval in the spline pieces of the settings.
void DxfReader::fitSpline(const std::vector<Point>& given) {
  std::vector<Point> q;
  for (const Point& p : given)
    if (q.empty() || !dxf::samePoint(p.x, p.y, q.back().x, q.back().y)) q.push_back(p);
  const std::size_t n = q.size();
  if (n < 2) return;
  std::vector<double> t(n, 0.0), h(n - 1);
  for (std::size_t i = 0; i + 1 < n; ++i) {
    h[i] = NMath::distance(q[i].x, q[i].y, q[i + 1].x, q[i + 1].y);
    t[i + 1] = t[i] + h[i];
  }
  // Second derivatives at the points, 0 at both ends: a tridiagonal system, solved by elimination.
  auto curvature = [&](auto coord) {
    std::vector<double> m(n, 0.0), diag(n, 1.0), rhs(n, 0.0);
    for (std::size_t i = 1; i + 1 < n; ++i) {
      diag[i] = 2.0 * (h[i - 1] + h[i]);
      rhs[i] = 6.0 * ((coord(i + 1) - coord(i)) / h[i] - (coord(i) - coord(i - 1)) / h[i - 1]);
    }
    for (std::size_t i = 2; i + 1 < n; ++i) {
      double f = h[i - 1] / diag[i - 1];
      diag[i] -= f * h[i - 1];
      rhs[i] -= f * rhs[i - 1];
    }
    for (std::size_t i = n - 2; i >= 1; --i) m[i] = (rhs[i] - h[i] * m[i + 1]) / diag[i];
    return m;
  };
  std::vector<double> mx = curvature([&](std::size_t i) { return static_cast<double>(q[i].x); });
  std::vector<double> my = curvature([&](std::size_t i) { return static_cast<double>(q[i].y); });
  auto at = [&](const std::vector<double>& m, double a, double b, std::size_t i, double u) {
    double d = h[i], l = t[i + 1] - u, r = u - t[i];
    return m[i] * l * l * l / (6 * d) + m[i + 1] * r * r * r / (6 * d) + (a / d - m[i] * d / 6) * l +
           (b / d - m[i + 1] * d / 6) * r;
  };
  if (chordTolerance() > 0) {
    fitCurve(
        [&](double u) {
          std::size_t i = static_cast<std::size_t>(std::upper_bound(t.begin(), t.end(), u) - t.begin());
          i = std::clamp<std::size_t>(i, 1, n - 1) - 1;
          return dxf::Vec3{at(mx, q[i].x, q[i + 1].x, i, u), at(my, q[i].y, q[i + 1].y, i, u), 0};
        },
        t, 1.0);
    return;
  }
  const int pieces = static_cast<int>(splineSegments());
  Point prev = q[0];
  for (std::size_t i = 0; i + 1 < n; ++i) {
    for (int s = 1; s <= pieces; ++s) {
      double u = s == pieces ? t[i + 1] : t[i] + h[i] * s / pieces;
      Point p = s == pieces ? q[i + 1]
                            : Point{static_cast<float>(at(mx, q[i].x, q[i + 1].x, i, u)),
                                    static_cast<float>(at(my, q[i].y, q[i + 1].y, i, u))};
      if (!dxf::samePoint(p.x, p.y, prev.x, prev.y, 0.0015f)) {
        makeLine(prev.x, prev.y, p.x, p.y);
        prev = p;
      }
    }
  }
  const Point& last = q[n - 1];
  if (!dxf::samePoint(prev.x, prev.y, last.x, last.y)) makeLine(prev.x, prev.y, last.x, last.y);
}
