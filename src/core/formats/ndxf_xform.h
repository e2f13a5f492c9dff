// Affine maps of the DXF reader: from an entity's own coordinates (its object coordinate
// system, a block's coordinates, the file's unit) to the drawing's millimetres. The drawing is
// the view from above, so only x and y of the result are kept.
#pragma once
#include <cmath>

namespace dxf {

struct Vec3 {
  double x = 0, y = 0, z = 0;
};

inline Vec3 cross(const Vec3& a, const Vec3& b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
inline double norm(const Vec3& a) { return std::sqrt(a.x * a.x + a.y * a.y + a.z * a.z); }

// p' = L p + t, as a 3 x 4 matrix.
struct Xform {
  double m[3][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}};
  bool identity = true;  // exactly the unit map: callers keep the numbers as they stand

  static Xform translate(double x, double y, double z) {
    Xform t;
    t.m[0][3] = x, t.m[1][3] = y, t.m[2][3] = z;
    t.identity = x == 0 && y == 0 && z == 0;
    return t;
  }
  static Xform scale(double sx, double sy, double sz) {
    Xform t;
    t.m[0][0] = sx, t.m[1][1] = sy, t.m[2][2] = sz;
    t.identity = sx == 1 && sy == 1 && sz == 1;
    return t;
  }
  // About the z axis, counter-clockwise, degrees.
  static Xform rotateZ(double deg) {
    Xform t;
    if (deg == 0) return t;
    double a = deg * 3.14159265358979323846 / 180.0;
    double c = std::cos(a), s = std::sin(a);
    t.m[0][0] = c, t.m[0][1] = -s, t.m[1][0] = s, t.m[1][1] = c;
    t.identity = false;
    return t;
  }
  // The object coordinate system of the extrusion direction n (the arbitrary axis algorithm):
  // its x axis is Wy x n when n lies within 1/64 of the world z axis, else Wz x n; y = n x x.
  static Xform ocs(Vec3 n) {
    Xform t;
    double len = norm(n);
    if (!(len > 1e-12) || !std::isfinite(len)) return t;
    n = {n.x / len, n.y / len, n.z / len};
    if (n.x == 0 && n.y == 0 && n.z > 0) return t;
    Vec3 ax = (std::fabs(n.x) < 1.0 / 64 && std::fabs(n.y) < 1.0 / 64) ? cross({0, 1, 0}, n)
                                                                       : cross({0, 0, 1}, n);
    double la = norm(ax);
    ax = {ax.x / la, ax.y / la, ax.z / la};
    Vec3 ay = cross(n, ax);
    const Vec3 cols[3] = {ax, ay, n};
    for (int c = 0; c < 3; ++c) {
      t.m[0][c] = cols[c].x, t.m[1][c] = cols[c].y, t.m[2][c] = cols[c].z;
    }
    t.identity = false;
    return t;
  }

  // this * o: o first, then this.
  Xform operator*(const Xform& o) const {
    if (o.identity) return *this;
    if (identity) return o;
    Xform r;
    for (int i = 0; i < 3; ++i) {
      for (int j = 0; j < 4; ++j) {
        double v = j == 3 ? m[i][3] : 0.0;
        for (int k = 0; k < 3; ++k) v += m[i][k] * o.m[k][j];
        r.m[i][j] = v;
      }
    }
    r.identity = false;
    return r;
  }

  // x and y of the image of a point and of a direction.
  double px(double x, double y, double z = 0) const {
    return m[0][0] * x + m[0][1] * y + m[0][2] * z + m[0][3];
  }
  double py(double x, double y, double z = 0) const {
    return m[1][0] * x + m[1][1] * y + m[1][2] * z + m[1][3];
  }
  double dx(double x, double y, double z = 0) const { return m[0][0] * x + m[0][1] * y + m[0][2] * z; }
  double dy(double x, double y, double z = 0) const { return m[1][0] * x + m[1][1] * y + m[1][2] * z; }

  // The largest factor by which the map stretches a length of the x-y plane in the drawing:
  // tolerances in the entity's own units are the drawing's divided by it.
  double stretch() const {
    double a = m[0][0], b = m[0][1], c = m[1][0], d = m[1][1];
    double s1 = a * a + b * b + c * c + d * d;
    double det = a * d - b * c;
    double disc = std::sqrt(std::fmax(0.0, s1 * s1 - 4 * det * det));
    return std::sqrt((s1 + disc) / 2);
  }
};

}  // namespace dxf
