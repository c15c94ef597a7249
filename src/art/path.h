#pragma once
// Shapes as outlines: paths of lines and curves, and the point lists that shapes are built from.
#include <vector>

#include "art/affine.h"
#include "engine/math.h"

namespace bg::Art {

// Closed contours made of lines and curves. Fill rule: non-zero, so a contour wound the other way
// round (Reversed) cuts a hole. Every shape helper winds the same way.
class Path {
 public:
  Path& MoveTo(float x, float y);
  Path& LineTo(float x, float y);
  Path& QuadTo(float cx, float cy, float x, float y);
  Path& CubicTo(float c1x, float c1y, float c2x, float c2y, float x, float y);
  Path& Close();

  Path& Circle(float cx, float cy, float r) { return Ellipse(cx, cy, r, r); }
  Path& Ellipse(float cx, float cy, float rx, float ry);
  Path& RoundRect(float x, float y, float w, float h, float r);
  Path& Polygon(const std::vector<Vector2>& pts);
  // A polygon whose corners are replaced by smooth curves starting `radius` along each edge.
  Path& RoundedPolygon(const std::vector<Vector2>& pts, float radius);
  Path& Append(const Path& other);

  Path Transformed(const Affine& m) const;
  Path Reversed() const;
  bool empty() const { return contours_.empty(); }

  // Polylines within `tolerance` of the curves (each implicitly closed).
  std::vector<std::vector<Vector2>> Flatten(float tolerance) const;

 private:
  struct Seg {
    int kind;  // 1 line, 2 quadratic, 3 cubic
    Vector2 c1, c2, p;
  };
  struct Contour {
    Vector2 start;
    std::vector<Seg> segs;
  };
  Contour& Current();
  std::vector<Contour> contours_;
  bool open_ = false;
};

// Polygon helpers around a centre; rotation in radians, 0 puts the first point straight up.
std::vector<Vector2> StarPoints(Vector2 c, float outer, float inner, int points, float rotation = 0);
std::vector<Vector2> RegularPolygonPoints(Vector2 c, float r, int sides, float rotation = 0);
std::vector<Vector2> QuadPoints(Vector2 p0, Vector2 c, Vector2 p1, int steps);
std::vector<Vector2> ArcPoints(Vector2 c, float r, float from, float to, int steps);

// A thick line along a polyline with round caps and joins.
Path StrokePolyline(const std::vector<Vector2>& pts, float width, bool closed = false);

}  // namespace bg::Art
