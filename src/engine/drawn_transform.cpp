/*
 * Works out where an object is drawn by laying its transform and animation overlay on its parent's
 * result. The recursion climbs to the root, or to the child of `stop`, and composes on the way
 * back down from an identity placement.
 */
#include "engine/drawn_transform.h"

#include "engine/game_object.h"

namespace bg {

DrawnTransform DrawnTransformOf(const GameObject* g, const GameObject* stop) {
  DrawnTransform parent;
  if (g->parent() && g->parent() != stop) parent = DrawnTransformOf(g->parent(), stop);
  return ComposeDrawn(parent, g);
}

DrawnTransform ComposeDrawn(const DrawnTransform& parent, const GameObject* g) {
  const Transform& t = g->transform();
  const AnimOverlay& a = g->anim;
  Vector3 lp = t.localPosition + a.offset;
  DrawnTransform out;
  // The parent's scale is applied before its rotation: an offset of (1, 0) under scale 2 and 90
  // degrees becomes (0, 2).
  Vector2 off = Rotated({lp.x * parent.scale.x, lp.y * parent.scale.y}, parent.rot);
  out.pos = parent.pos + off;
  out.z = parent.z + lp.z;
  out.rot = parent.rot + t.localRotation + a.rotation;
  out.scale = {parent.scale.x * t.localScale.x * a.scale.x, parent.scale.y * t.localScale.y * a.scale.y};
  out.tint = parent.tint * a.tint;
  return out;
}

}  // namespace bg
