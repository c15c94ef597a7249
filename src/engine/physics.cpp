/*
 * Tests points against colliders and moves bodies in fixed steps. Forces gather in a body until
 * its FixedUpdate turns them into velocity, moves the body by it and starts again from zero.
 */
#include "engine/physics.h"

#include <cmath>

#include "engine/time.h"
#include "engine/world.h"

namespace bg {

bool Collider2D::ContainsPoint(Vector2 wp) const {
  const Transform& t = transform();
  // Borrows the collider's own z, so the point lies in its plane.
  Vector3 local = t.InverseTransformPoint({wp.x, wp.y, t.position().z});
  const float lx = local.x - offset.x, ly = local.y - offset.y;
  if (shape == Shape::Circle) return lx * lx + ly * ly <= radius * radius;
  return std::fabs(lx) <= size.x * 0.5f && std::fabs(ly) <= size.y * 0.5f;
}

void Rigidbody2D::AddForce(Vector2 f) { pending_ = pending_ + f; }

void Rigidbody2D::AddRelativeForce(Vector2 f) { AddForce(transform().TransformDirection(f)); }

void Rigidbody2D::FixedUpdate() {
  const float dt = Time::fixedDeltaTime();
  // The floor under mass keeps the division finite when mass is zero.
  velocity = velocity + pending_ * (dt / std::max(1e-4f, mass));
  pending_ = {};
  velocity.y += Physics2D::kGravity * gravityScale * dt;
  Vector3 p = transform().position();
  transform().SetPosition({p.x + velocity.x * dt, p.y + velocity.y * dt, p.z});
  transform().localRotation += angularVelocity * dt;
}

namespace Physics2D {
Collider2D* OverlapPoint(Vector2 point) {
  World* w = World::Current();
  Collider2D* best = nullptr;
  float bestZ = 0;
  w->ForEachObjectOfType<Collider2D>([&](Collider2D* c) {
    if (!c->isActiveAndEnabled() || !c->ContainsPoint(point)) return true;
    const float z = c->transform().position().z;
    // Smaller z is nearer the viewer; on a tie the collider visited later wins.
    if (!best || z <= bestZ) {
      best = c;
      bestZ = z;
    }
    return true;
  });
  return best;
}
}  // namespace Physics2D

}  // namespace bg
