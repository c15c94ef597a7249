#pragma once
// Position, rotation about the view axis and scale of an object, relative to its parent.
#include "engine/math.h"

namespace bg {

class GameObject;

class Transform {
 public:
  explicit Transform(GameObject* owner) : owner_(owner) {}

  Vector3 localPosition{};
  float localRotation = 0;  // degrees about the view axis, counter-clockwise
  Vector3 localScale{1, 1, 1};

  GameObject* gameObject() const { return owner_; }
  Transform* parent() const;

  Vector3 position() const;  // world position
  void SetPosition(Vector3 world);
  float rotation() const;  // world rotation in degrees
  void SetRotation(float worldDegrees);
  Vector3 lossyScale() const;

  // Maps a point from this object's local space to world space and back.
  Vector3 TransformPoint(Vector3 local) const;
  Vector3 InverseTransformPoint(Vector3 world) const;
  // Rotates a direction from local to world axes (no scale).
  Vector2 TransformDirection(Vector2 local) const;
  void Rotate(float degrees) { localRotation += degrees; }

 private:
  // A point of the parent's space in this object's own.
  Vector3 InverseInParent(Vector3 inParent) const;
  GameObject* owner_;
};

}  // namespace bg
