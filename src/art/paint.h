#pragma once
// Fills for shapes: solid colours, linear and radial gradients, and colours computed per point.
#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

#include "engine/math.h"

namespace bg::Art {

struct GradientStop {
  float t;
  Color c;
};

// What a shape is filled with. Colours are straight alpha.
class Paint {
 public:
  enum class Kind { Solid, Linear, Radial, Custom };

  Paint(Color c = Color::white()) : kind_(Kind::Solid), solid_(c) {}
  static Paint Solid(Color c) { return Paint(c); }
  static Paint Linear(Vector2 p0, Vector2 p1, std::vector<GradientStop> stops);
  // Elliptical when rx != ry.
  static Paint Radial(Vector2 centre, float rx, float ry, std::vector<GradientStop> stops);
  static Paint Radial(Vector2 centre, float r, std::vector<GradientStop> stops) {
    return Radial(centre, r, r, std::move(stops));
  }
  static Paint Custom(std::function<Color(float x, float y)> f);

  Color At(float x, float y) const {
    switch (kind_) {
      case Kind::Solid: return solid_;
      case Kind::Linear: return FromTable((x - p0_.x) * dir_.x + (y - p0_.y) * dir_.y);
      case Kind::Radial: {
        const float dx = (x - p0_.x) * rx_, dy = (y - p0_.y) * ry_;
        return FromTable(std::sqrt(dx * dx + dy * dy));
      }
      case Kind::Custom: return custom_ ? custom_(x, y) : solid_;
    }
    return solid_;
  }
  Kind kind() const { return kind_; }

 private:
  Color Stop(float t) const;
  void BuildTable();
  // The table is fine enough (and the output dithered) that the nearest entry will do.
  Color FromTable(float t) const {
    const float last = static_cast<float>(table_.size() - 1);
    return table_[static_cast<size_t>(std::min(std::max(t, 0.0f), 1.0f) * last + 0.5f)];
  }
  Kind kind_;
  Color solid_;
  Vector2 p0_, p1_, dir_;
  float rx_ = 1, ry_ = 1;  // reciprocal radii
  std::vector<GradientStop> stops_;
  std::vector<Color> table_;  // the gradient sampled at even steps
  std::function<Color(float, float)> custom_;
};

}  // namespace bg::Art
