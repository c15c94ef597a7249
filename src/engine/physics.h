#pragma once
// Light 2D physics: colliders for point queries (touches) and bodies that fall under gravity after
// a push (tumbling obstacle layers).
#include "engine/component.h"
#include "engine/math.h"

namespace bg {

class World;

class Collider2D : public Component {
 public:
  enum class Shape { Box, Circle };
  Shape shape = Shape::Box;
  Vector2 size{1, 1};   // box, in local units
  float radius = 0.5f;  // circle, in local units
  Vector2 offset{};
  bool ContainsPoint(Vector2 world) const;
};

class Rigidbody2D : public Component {
 public:
  Vector2 velocity{};
  float angularVelocity = 0;  // degrees per second
  float gravityScale = 1;
  float mass = 1;
  // A force in world axes applied over the next physics step.
  void AddForce(Vector2 force);
  // A force in the object's own axes.
  void AddRelativeForce(Vector2 force);
  void FixedUpdate() override;

 private:
  Vector2 pending_{};
};

namespace Physics2D {
constexpr float kGravity = -9.81f;
// The collider under a world point, the one nearest the viewer when several overlap; null if none.
Collider2D* OverlapPoint(Vector2 point);
}  // namespace Physics2D

}  // namespace bg
