#include "scenes/particles.h"

#include <algorithm>
#include <cmath>

#include "engine/render.h"
#include "engine/time.h"
#include "engine/world.h"

namespace bg {

// The odd step means no seed repeats before the 64-bit counter has gone full circle, so emitters
// built one after another get different sequences.
uint64_t ParticleBurst::NextSeed() {
  // Particles draw from their own generator: how an effect looks must never change which pieces
  // the game's own seeded draws produce.
  static uint64_t next = 0x9e3779b97f4a7c15ull;
  return next += 0x2545f4914f6cdd1dull;
}

void ParticleBurst::Start() {
  if (playOnStart) Emit();
}

// The pointer holds only until the next call, since push_back may move the vector. Slots whose
// object is gone are passed over. Sorting is set at creation only, so later changes to it miss
// pooled sprites.
ParticleBurst::Particle* ParticleBurst::FreeParticle() {
  for (auto& p : particles_)
    if (!p.active && p.obj) return &p;
  GameObject* g = gameObject()->world()->CreateGameObject(gameObject()->name + "_particle");
  auto* sr = g->AddComponent<SpriteRenderer>();
  sr->sortingLayerName = settings.sortingLayerName;
  sr->sortingOrder = settings.sortingOrder;
  sr->SetEnabled(false);
  particles_.push_back({g, sr});
  return &particles_.back();
}

void ParticleBurst::Emit(SpritePtr withSprite) {
  SpritePtr spr = withSprite ? withSprite : sprite;
  if (!spr) return;
  Color tint = startColor;
  if (colorFromRenderer)
    if (auto* own = GetComponent<SpriteRenderer>()) tint = own->color;
  const Transform& t = transform();
  const ParticleSettings& s = settings;
  for (int i = 0; i < s.count; ++i) {
    Particle* p = FreeParticle();
    GameObject* g = p->obj.get();
    const Vector3 local{rng_.Range(-s.spawnBox.x, s.spawnBox.x), rng_.Range(-s.spawnBox.y, s.spawnBox.y), 0};
    Vector3 at = t.TransformPoint(local);
    at.z = t.position().z - 0.05f;  // just in front of the emitter
    g->transform().localPosition = at;
    g->transform().localRotation = rng_.Range(0.0f, 360.0f);
    const float angle = (s.direction + t.rotation() + rng_.Range(-s.spread, s.spread)) * Mathf::Deg2Rad;
    const float speed = rng_.Range(s.speedMin, s.speedMax);
    p->velocity = Vector2(Mathf::Cos(angle), Mathf::Sin(angle)) * speed + s.drift;
    p->spin = rng_.Range(s.spinMin, s.spinMax);
    p->age = 0;
    p->life = std::max(0.05f, rng_.Range(s.lifeMin, s.lifeMax));
    p->active = true;
    SpriteRenderer* sr = p->renderer.get();
    sr->sprite = spr;
    sr->color = tint;
    p->alpha = tint.a;
    sr->size = {s.sizeStart, s.sizeStart};
    sr->SetEnabled(true);
    SetWantsUpdate(true);
  }
}

int ParticleBurst::alive() const {
  return static_cast<int>(
      std::count_if(particles_.begin(), particles_.end(), [](const Particle& p) { return p.active; }));
}

void ParticleBurst::Update() {
  const float dt = Time::deltaTime();
  // While time stands still, particles hang where they are and the component stays awake.
  if (dt <= 0) return;
  // A burst with nothing in the air sleeps until the next one is thrown.
  if (std::none_of(particles_.begin(), particles_.end(), [](const Particle& p) { return p.active; })) {
    SetWantsUpdate(false);
    return;
  }
  for (auto& p : particles_) {
    if (!p.active) continue;
    GameObject* g = p.obj.get();
    // The object may have been destroyed elsewhere; its slot is retired for good, as FreeParticle
    // skips it.
    if (!g) {
      p.active = false;
      continue;
    }
    p.age += dt;
    SpriteRenderer* sr = p.renderer.get();
    if (p.age >= p.life) {
      p.active = false;
      sr->SetEnabled(false);
      continue;
    }
    p.velocity.y += settings.gravity * dt;
    Transform& tr = g->transform();
    tr.localPosition.x += p.velocity.x * dt;
    tr.localPosition.y += p.velocity.y * dt;
    tr.localRotation += p.spin * dt;
    // Expired particles have left the loop, so f stays below 1. Halfway, sizes 0.3 and 0.08 give
    // 0.19.
    const float f = p.age / p.life;
    const float size = settings.sizeStart + (settings.sizeEnd - settings.sizeStart) * f;
    sr->size = {size, size};
    // Full strength for the first half of its life, then gone by its end.
    sr->color.a = p.alpha * std::clamp(2.0f * (1.0f - f), 0.0f, 1.0f);
  }
}

// Each particle's flight over the frames passed over, step by step as the frames would take it.
void ParticleBurst::CatchUp(const QuietSpan& span) {
  for (long i = 0; i < span.frames; ++i) Update();
}

void ParticleBurst::OnDestroy() {
  for (auto& p : particles_)
    if (GameObject* g = p.obj.get()) gameObject()->world()->Destroy(g);
  particles_.clear();
}

}  // namespace bg
