#include "formats/ncurvefit.h"

#include <algorithm>
#include <cmath>

namespace curvefit {

namespace {

constexpr double Pi = 3.14159265358979323846;
constexpr int MaxDepth = 24;
constexpr int Samples = 8;  // curve points checked inside each piece

Pt sub(Pt a, Pt b) { return {a.x - b.x, a.y - b.y}; }
double dot(Pt a, Pt b) { return a.x * b.x + a.y * b.y; }
double crossz(Pt a, Pt b) { return a.x * b.y - a.y * b.x; }
double len(Pt a) { return std::hypot(a.x, a.y); }

// One arc of a biarc: from a with the unit tangent t to b.
struct Arc {
  bool straight = false;
  Pt a, b, c;
  double r = 0;
  bool ccw = true;
  double sweep = 0;  // radians, positive
};

// An arc whose middle lies less than flat from its chord is taken as the chord: the store keeps
// angles and centres as floats, and a very flat arc (its centre far away, its two angles nearly
// equal) could come out of them as a whole turn.
Arc arcFrom(Pt a, Pt t, Pt b, double flat) {
  Arc arc;
  arc.a = a, arc.b = b;
  Pt ch = sub(b, a);
  double l2 = dot(ch, ch);
  double k = l2 > 0 ? 2.0 * crossz(t, ch) / l2 : 0.0;  // signed curvature
  if (!(std::fabs(k) * std::sqrt(l2) > 1e-9)) {
    arc.straight = true;
    return arc;
  }
  arc.r = 1.0 / std::fabs(k);
  arc.ccw = k > 0;
  Pt n = arc.ccw ? Pt{-t.y, t.x} : Pt{t.y, -t.x};
  arc.c = {a.x + n.x * arc.r, a.y + n.y * arc.r};
  double a1 = std::atan2(a.y - arc.c.y, a.x - arc.c.x);
  double a2 = std::atan2(b.y - arc.c.y, b.x - arc.c.x);
  double s = arc.ccw ? a2 - a1 : a1 - a2;
  while (s < 0) s += 2 * Pi;
  while (s >= 2 * Pi) s -= 2 * Pi;
  arc.sweep = s;
  if (arc.r * (1.0 - std::cos(s / 2)) < flat) arc.straight = true;
  return arc;
}

double arcDistance(const Arc& arc, Pt p) {
  if (arc.straight) return segmentDistance(p, arc.a, arc.b);
  double ang = std::atan2(p.y - arc.c.y, p.x - arc.c.x);
  double a1 = std::atan2(arc.a.y - arc.c.y, arc.a.x - arc.c.x);
  double s = arc.ccw ? ang - a1 : a1 - ang;
  while (s < 0) s += 2 * Pi;
  while (s >= 2 * Pi) s -= 2 * Pi;
  if (s <= arc.sweep) return std::fabs(len(sub(p, arc.c)) - arc.r);
  return std::min(len(sub(p, arc.a)), len(sub(p, arc.b)));
}

// The point halfway along the arc.
Pt arcMiddle(const Arc& arc) {
  if (arc.straight) return {(arc.a.x + arc.b.x) / 2, (arc.a.y + arc.b.y) / 2};
  double a1 = std::atan2(arc.a.y - arc.c.y, arc.a.x - arc.c.x);
  double m = a1 + (arc.ccw ? 1 : -1) * arc.sweep / 2;
  return {arc.c.x + arc.r * std::cos(m), arc.c.y + arc.r * std::sin(m)};
}

class Fitter {
 public:
  Fitter(const Curve& f, double tol, Sink& out, double span)
      : f_(f), tol_(tol), out_(out), h_(span * 1e-7) {}

  void lines(double t0, Pt p0, double t1, Pt p1, int depth) {
    double tm = (t0 + t1) / 2;
    Pt pm = f_(tm);
    bool fine = depth >= MaxDepth || !(t1 - t0 > h_);
    if (!fine) {
      fine = true;
      for (int k = 1; k < Samples && fine; ++k) {
        Pt q = k * 2 == Samples ? pm : f_(t0 + (t1 - t0) * k / Samples);
        fine = segmentDistance(q, p0, p1) <= tol_;
      }
    }
    if (fine) {
      out_.line(p0, p1);
      ++pieces_;
      return;
    }
    lines(t0, p0, tm, pm, depth + 1);
    lines(tm, pm, t1, p1, depth + 1);
  }

  void biarcs(double t0, Pt p0, double t1, Pt p1, int depth, double lo, double hi) {
    double tm = (t0 + t1) / 2;
    Pt pm = f_(tm);
    Pt ta = tangent(t0, lo, hi), tb = tangent(t1, lo, hi);
    Arc first, second;
    if (depth < MaxDepth && t1 - t0 > h_ * 16 && biarc(p0, ta, p1, tb, first, second) &&
        within(t0, t1, pm, first, second)) {
      emit(first);
      emit(second);
      return;
    }
    if (depth >= MaxDepth || !(t1 - t0 > h_ * 16)) {
      lines(t0, p0, t1, p1, MaxDepth);
      return;
    }
    biarcs(t0, p0, tm, pm, depth + 1, lo, hi);
    biarcs(tm, pm, t1, p1, depth + 1, lo, hi);
  }

  long long pieces() const { return pieces_; }

 private:
  // The unit tangent at t, by a difference quotient kept inside [lo, hi].
  Pt tangent(double t, double lo, double hi) const {
    double a = std::max(lo, t - h_), b = std::min(hi, t + h_);
    Pt d = sub(f_(b), f_(a));
    double l = len(d);
    if (!(l > 0)) return {0, 0};
    return {d.x / l, d.y / l};
  }

  // The biarc from p0 (tangent t0) to p1 (tangent t1) whose two tangent lengths are equal.
  bool biarc(Pt p0, Pt t0, Pt p1, Pt t1, Arc& first, Arc& second) const {
    if (len(t0) == 0 || len(t1) == 0) return false;
    Pt v = sub(p1, p0);
    Pt t = {t0.x + t1.x, t0.y + t1.y};
    double vt = dot(v, t);
    double denom = 2 * (1 - dot(t0, t1));
    double d;
    if (std::fabs(denom) < 1e-12) {
      double vt1 = dot(v, t1);
      if (std::fabs(vt1) < 1e-12) return false;
      d = dot(v, v) / (4 * vt1);
    } else {
      double disc = vt * vt + denom * dot(v, v);
      if (disc < 0) return false;
      d = (-vt + std::sqrt(disc)) / denom;
    }
    if (!(d > 0) || !std::isfinite(d)) return false;
    Pt j = {(p0.x + d * t0.x + p1.x - d * t1.x) / 2, (p0.y + d * t0.y + p1.y - d * t1.y) / 2};
    Pt jt = sub(sub(p1, {d * t1.x, d * t1.y}), {p0.x + d * t0.x, p0.y + d * t0.y});
    double lj = len(jt);
    if (!(lj > 0)) jt = t0;
    else jt = {jt.x / lj, jt.y / lj};
    first = arcFrom(p0, t0, j, tol_ / 2);
    second = arcFrom(j, jt, p1, tol_ / 2);
    // An arc that turns nearly all the way round means the construction failed.
    return first.sweep < Pi && second.sweep < Pi;
  }

  bool within(double t0, double t1, Pt pm, const Arc& a, const Arc& b) const {
    Pt curve[2 * Samples + 1];
    curve[0] = a.a;
    curve[2 * Samples] = b.b;
    for (int k = 1; k < 2 * Samples; ++k) {
      curve[k] = k == Samples ? pm : f_(t0 + (t1 - t0) * k / (2 * Samples));
      if (std::min(arcDistance(a, curve[k]), arcDistance(b, curve[k])) > tol_) return false;
    }
    // And the other way: the middle of each arc near the curve's polygon.
    for (const Arc* arc : {&a, &b}) {
      Pt m = arcMiddle(*arc);
      double best = 1e300;
      for (int k = 0; k < 2 * Samples; ++k) best = std::min(best, segmentDistance(m, curve[k], curve[k + 1]));
      if (best > tol_) return false;
    }
    return true;
  }

  void emit(const Arc& arc) {
    ++pieces_;
    if (arc.straight) out_.line(arc.a, arc.b);
    else out_.arc(arc.c, arc.r, arc.a, arc.b, arc.ccw);
  }

  const Curve& f_;
  double tol_;
  Sink& out_;
  double h_;
  long long pieces_ = 0;
};

}  // namespace

double segmentDistance(Pt p, Pt a, Pt b) {
  Pt ab = sub(b, a), ap = sub(p, a);
  double l2 = dot(ab, ab);
  double t = l2 > 0 ? std::clamp(dot(ap, ab) / l2, 0.0, 1.0) : 0.0;
  return len(sub(p, {a.x + ab.x * t, a.y + ab.y * t}));
}

long long fit(const Curve& f, const std::vector<double>& breaks, double tol, bool arcs, Sink& out) {
  if (breaks.size() < 2 || !(tol > 0)) return 0;
  const double lo = breaks.front(), hi = breaks.back();
  if (!(hi > lo)) return 0;
  Fitter fitter(f, tol, out, hi - lo);
  for (std::size_t i = 0; i + 1 < breaks.size(); ++i) {
    double t0 = breaks[i], t1 = breaks[i + 1];
    if (!(t1 > t0)) continue;
    // Two halves at least, so that a closed piece (a full turn) is never one chord.
    double tm = (t0 + t1) / 2;
    Pt p0 = f(t0), pm = f(tm), p1 = f(t1);
    if (arcs) {
      fitter.biarcs(t0, p0, tm, pm, 0, lo, hi);
      fitter.biarcs(tm, pm, t1, p1, 0, lo, hi);
    } else {
      fitter.lines(t0, p0, tm, pm, 0);
      fitter.lines(tm, pm, t1, p1, 0);
    }
  }
  return fitter.pieces();
}

}  // namespace curvefit
