#pragma once
// A small particle burst: sprites thrown out from an object with velocity, gravity, spin, shrink
// and fade. The sprites are scene objects of their own (so they fly free of the emitter's own
// animation), made on the first burst and reused by later ones; they go with the emitter.
#include <string>
#include <vector>

#include "engine/component.h"
#include "engine/image.h"
#include "engine/math.h"
#include "engine/object.h"
#include "platform/random.h"

namespace bg {

class SpriteRenderer;

class GameObject;

struct ParticleSettings {
  int count = 8;
  float lifeMin = 0.35f, lifeMax = 0.6f;    // seconds
  float speedMin = 1.5f, speedMax = 3.5f;   // world units per second
  float gravity = -7.0f;                    // world units per second squared, along y
  float spinMin = -360, spinMax = 360;      // degrees per second
  float sizeStart = 0.3f, sizeEnd = 0.08f;  // world units
  // Direction of throw: a cone around `direction` (degrees) of half-width `spread`; 180 is all round.
  float direction = 90, spread = 180;
  // Particles start anywhere in this box around the emitter, in the emitter's own axes and scale.
  Vector2 spawnBox{};
  // Velocity given to every particle on top of its throw (a burst that rises, say).
  Vector2 drift{};
  std::string sortingLayerName = "Effects";
  int sortingOrder = 5;
};

class ParticleBurst : public Component {
 public:
  ParticleSettings settings;
  SpritePtr sprite;
  Color startColor = Color::white();
  // Take the start colour from the emitter's own sprite renderer at each burst, so whoever tints
  // the effect tints its particles too.
  bool colorFromRenderer = false;
  // Throw a burst as soon as the emitter starts.
  bool playOnStart = false;

  // Throws settings.count particles from the emitter's position, with this sprite if one is given.
  void Emit(SpritePtr withSprite = nullptr);
  // Particles still in flight.
  int alive() const;

  void Start() override;
  void Update() override;
  // Particles fly on their own: nothing reads them before they are drawn.
  long QuietFrames(const QuietSpan& span) override { return span.frames; }
  void CatchUp(const QuietSpan& span) override;
  void OnDestroy() override;

 private:
  struct Particle {
    Ref<GameObject> obj;
    Ref<SpriteRenderer> renderer;  // the one of obj, kept rather than looked up every frame
    Vector2 velocity{};
    float spin = 0;
    float age = 0, life = 0;
    float alpha = 1;
    bool active = false;
  };
  Particle* FreeParticle();
  std::vector<Particle> particles_;
  RandomGenerator rng_{NextSeed()};
  static uint64_t NextSeed();
};

}  // namespace bg
