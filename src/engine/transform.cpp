#include "engine/transform.h"

#include "engine/game_object.h"

namespace bg {

Transform* Transform::parent() const {
  GameObject* p = owner_->parent();
  return p ? &p->transform() : nullptr;
}

Vector3 Transform::TransformPoint(Vector3 local) const {
  Vector3 p{local.x * localScale.x, local.y * localScale.y, local.z * localScale.z};
  Vector2 r = Rotated({p.x, p.y}, localRotation);
  Vector3 inParent{r.x + localPosition.x, r.y + localPosition.y, p.z + localPosition.z};
  const Transform* par = parent();
  return par ? par->TransformPoint(inParent) : inParent;
}

Vector3 Transform::InverseTransformPoint(Vector3 world) const {
  const Transform* par = parent();
  Vector3 inParent = par ? par->InverseTransformPoint(world) : world;
  Vector3 d = inParent - localPosition;
  Vector2 r = Rotated({d.x, d.y}, -localRotation);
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

Vector3 Transform::lossyScale() const {
  const Transform* par = parent();
  if (!par) return localScale;
  Vector3 ps = par->lossyScale();
  return {localScale.x * ps.x, localScale.y * ps.y, localScale.z * ps.z};
}

}  // namespace bg
