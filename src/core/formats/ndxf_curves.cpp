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

// ---- polylines

// The header: closed flag and layer; then the first vertex, which makes no element.
void DxfReader::readPolyline() {
  closed_ = false;
  polyFlip_ = false;
  while (pair()) {
    if (code_ == 8) layerGroup();
    else if (code_ == 70) closed_ = (ival() & 1) != 0;
    else if (code_ == 230) polyFlip_ = fval() < 0.0f;
  }
  if (!file_.SeekLine("VERTEX")) return;
  pendingBulge_ = 0.0f;
  while (pair()) {
    switch (code_) {
      case 8: layerGroup(); break;
      case 10: x2_ = fval(); break;
      case 20: y2_ = fval(); break;
      case 42: pendingBulge_ = fval(); break;
      default: break;
    }
  }
  firstX_ = prevX_ = x2_;
  firstY_ = prevY_ = y2_;
}

// Every further vertex closes the segment that leaves the previous one, with its bulge.
void DxfReader::readVertex() {
  float bulge = 0.0f;
  while (pair()) {
    switch (code_) {
      case 8: layerGroup(); break;
      case 10: x2_ = fval(); break;
      case 20: y2_ = fval(); break;
      case 42: bulge = fval(); break;
      default: break;
    }
  }
  tick();
  planeSegment({prevX_, prevY_, x2_, y2_, pendingBulge_}, polyFlip_);
  prevX_ = x2_;
  prevY_ = y2_;
  pendingBulge_ = bulge;
}

// A closed polyline gets its closing segment here, once: the SEQEND of a block reference's
// attributes must not draw it again.
void DxfReader::readSeqend() {
  if (!closed_) return;
  closed_ = false;
  tick();
  planeSegment({prevX_, prevY_, firstX_, firstY_, pendingBulge_}, polyFlip_);
}

void DxfReader::readLwPolyline() {
  closed_ = false;
  bool first = true, flip = false;
  float segmentBulge = 0.0f, vertexBulge = 0.0f;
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
      case 42: vertexBulge = fval(); break;
      case 70: closed_ = (ival() & 1) != 0; break;
      case 230: flip = fval() < 0.0f; break;
      default: break;
    }
  }
  if (closed_ && !first) lwSegments_.push_back({lwX_, lwY_, lwFirstX_, lwFirstY_, vertexBulge});
  for (const Segment& sg : lwSegments_) planeSegment(sg, flip);
}

// A segment given in the entity's own plane: seen from below (extrusion z negative), x runs the
// other way and arcs turn the other way.
void DxfReader::planeSegment(const Segment& sg, bool flip) {
  if (flip)
    bulgeSegment(-sg.xa, sg.ya, -sg.xb, sg.yb, -sg.bulge);
  else
    bulgeSegment(sg.xa, sg.ya, sg.xb, sg.yb, sg.bulge);
}

// A segment from A to B: a line for bulge 0, else the arc whose included angle is
// 4 atan(bulge), counter-clockwise for a positive bulge. Equal end points make nothing.
void DxfReader::bulgeSegment(float xa, float ya, float xb, float yb, float bulge) {
  if (dxf::samePoint(xa, ya, xb, yb)) return;
  double theta = 4.0 * std::atan(static_cast<double>(bulge)) * NMath::DegPerRad;
  // An arc this flat cannot be told from its chord.
  if (bulge == 0.0f || std::fabs(theta) <= 0.0001) {
    makeLine(xa, ya, xb, yb);
    return;
  }
  NElement* e = slot();
  if (!e) return;
  e->clear();
  e->x1 = xa, e->y1 = ya, e->x2 = xb, e->y2 = yb;
  e->flags = VISIBLE | ARC | (bulge < 0.0f ? REVERSED : 0u);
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

void DxfReader::readEllipse() {
  mirrored_ = false;
  while (pair()) {
    switch (code_) {
      case 8: layerGroup(); break;
      case 10: cx_ = fval(); break;
      case 20: cy_ = fval(); break;
      case 11: axisX_ = fval(); break;
      case 21: axisY_ = fval(); break;
      case 40: ratio_ = fval(); break;
      case 41: a1_ = fval(); break;
      case 42: a2_ = fval(); break;
      case 230: mirrored_ = ival() == -1; break;
      default: break;
    }
  }
  tick();
  r_ = NMath::distance(cx_, cy_, cx_ + axisX_, cy_ + axisY_);
  float rho = NMath::direction(cx_, cy_, cx_ + axisX_, cy_ + axisY_);
  bool turned = !(rho < 0.0001f && rho > -0.0001f);
  double start = a1_ * NMath::DegPerRad;
  double end = a2_ * NMath::DegPerRad;
  // DXF runs an ellipse counter-clockwise from start to end, across parameter 0 when needed;
  // more than one turn would only draw the same lines again.
  if (end <= start) end += 360.0;
  end = std::min(end, start + 360.0);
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
  int declared = 1, degree = 0;
  bool closed = false, counted = false;
  std::vector<double> knots, weights;
  auto common = [&]() {
    switch (code_) {
      case 8: layerGroup(); break;
      case 40: knots.push_back(fval()); break;
      case 41: weights.push_back(fval()); break;
      case 71: degree = ival(); break;
      default: break;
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
  auto eval = [&](std::size_t k, double u) -> Point {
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
    return {static_cast<float>(hx[pd] / hw[pd]), static_cast<float>(hy[pd] / hw[pd])};
  };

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
