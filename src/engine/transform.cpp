/*
 * Converts points, angles and scales between an object's own space and the world by climbing its
 * parents. World values are worked out afresh from the local fields on every call, so moving a
 * parent moves its children too. The setters store a local value against the parent as it stands,
 * so place the parent first.
 */
#include "engine/transform.h"

#include "engine/game_object.h"

namespace bg {

Transform* Transform::parent() const {
  GameObject* p = owner_->parent();
  return p ? &p->transform() : nullptr;
}

// Both walks go up the chain of parents in a loop, with the very arithmetic of one object placed
// in its parent at a time.
Vector3 Transform::TransformPoint(Vector3 local) const {
  Vector3 at = local;
  for (const Transform* t = this; t; t = t->parent()) {
    // Scale, then rotate, then move: with scale 2, rotation 90 and position (10, 0), local (1, 0)
    // becomes (2, 0), (0, 2), then (10, 2).
    const Vector3 p{at.x * t->localScale.x, at.y * t->localScale.y, at.z * t->localScale.z};
    const Vector2 r = Rotated({p.x, p.y}, t->localRotation);
    at = {r.x + t->localPosition.x, r.y + t->localPosition.y, p.z + t->localPosition.z};
  }
  return at;
}

Vector3 Transform::InverseTransformPoint(Vector3 world) const {
  // From the root down: the chain is gathered first (scenes are a few levels deep).
  constexpr int kMaxDepth = 32;
  const Transform* chain[kMaxDepth];
  int n = 0;
  for (const Transform* t = this; t; t = t->parent()) {
    // A 33rd level does not fit the array, so the parent, one level shorter, does its part by
    // recursion.
    if (n == kMaxDepth) {
      const Transform* par = parent();
      const Vector3 inParent = par->InverseTransformPoint(world);
      return InverseInParent(inParent);
    }
    chain[n++] = t;
  }
  Vector3 at = world;
  while (n > 0) at = chain[--n]->InverseInParent(at);
  return at;
}

Vector3 Transform::InverseInParent(Vector3 inParent) const {
  const Vector3 d = inParent - localPosition;
  const Vector2 r = Rotated({d.x, d.y}, -localRotation);
  // An axis scaled to zero has no inverse; it yields 0 rather than infinity or NaN.
  auto safeDiv = [](float a, float b) { return b != 0 ? a / b : 0.0f; };
  return {safeDiv(r.x, localScale.x), safeDiv(r.y, localScale.y), safeDiv(d.z, localScale.z)};
}

Vector2 Transform::TransformDirection(Vector2 local) const { return Rotated(local, rotation()); }

Vector3 Transform::position() const {
  const Transform* par = parent();
  return par ? par->TransformPoint(localPosition) : localPosition;
}

void Transform::SetPosition(Vector3 world) {
  const Transform* par = parent();
  localPosition = par ? par->InverseTransformPoint(world) : world;
}

float Transform::rotation() const {
  const Transform* par = parent();
  return localRotation + (par ? par->rotation() : 0);
}

void Transform::SetRotation(float worldDegrees) {
  const Transform* par = parent();
  localRotation = worldDegrees - (par ? par->rotation() : 0);
}

// Multiplies scales axis by axis and ignores rotation, so it is inexact under a turned, unevenly
// scaled parent.
Vector3 Transform::lossyScale() const {
  const Transform* par = parent();
  if (!par) return localScale;
  Vector3 ps = par->lossyScale();
  return {localScale.x * ps.x, localScale.y * ps.y, localScale.z * ps.z};
}

}  // namespace bg
