// Templates of the effects that destroyed and special pieces show: the sparkle of a replaced
// piece, the package firework, the stripe flash, the colour bomb burst, the glow of a new special
// piece; and the effects of the bomb and colour-change boosts. Each draws on the "Effects" layer,
// plays its own short clip and throws a few particles; whoever makes one removes it after its life
// of one second, except the boosts' effects, which remove themselves when they have acted.
#include <memory>

#include "art/sprites.h"
#include "engine/animation.h"
#include "engine/render.h"
#include "engine/world.h"
#include "game/level/boost_animation.h"
#include "scenes/particles.h"
#include "scenes/scenes.h"

namespace bg::Scenes {
namespace {

// A controller that plays its one clip as the effect starts.
AnimatorControllerPtr EntryOnly(AnimClipPtr clip) {
  auto c = std::make_shared<AnimatorController>();
  c->entry = std::move(clip);
  return c;
}

GameObject* EffectObject(const char* name, SpritePtr sprite, int order) {
  GameObject* g = NewGameObject(name);
  auto* sr = g->AddComponent<SpriteRenderer>();
  sr->sprite = std::move(sprite);
  sr->sortingLayerName = "Effects";
  sr->sortingOrder = order;
  return g;
}

ParticleBurst* Burst(GameObject* g, SpritePtr sprite, const ParticleSettings& s) {
  auto* b = g->AddComponent<ParticleBurst>();
  b->sprite = std::move(sprite);
  b->settings = s;
  b->playOnStart = true;
  return b;
}

// The throw of an effect's particles: how many, how long they live, how fast they fly, how they
// fall and shrink.
ParticleSettings Spray(int count, float lifeMin, float lifeMax, float speedMin, float speedMax, float gravity,
                       float sizeStart, float sizeEnd) {
  ParticleSettings s;
  s.count = count;
  s.lifeMin = lifeMin;
  s.lifeMax = lifeMax;
  s.speedMin = speedMin;
  s.speedMax = speedMax;
  s.gravity = gravity;
  s.sizeStart = sizeStart;
  s.sizeEnd = sizeEnd;
  return s;
}

// A piece replaced by a colour-bomb or a boost: a quick golden twinkle.
GameObject* Replace() {
  GameObject* g = EffectObject("Replace", Art::ReplaceSparkleSprite(), 3);
  g->transform().localScale = {0.6f, 0.6f, 1};
  static const AnimatorControllerPtr ctrl =
      EntryOnly(ClipBuilder("replace")
                    .Scale({{0, {0.3f, 0.3f}}, {0.12f, {1.25f, 1.25f}}, {0.6f, {0.7f, 0.7f}}})
                    .Rotation({{0, 0}, {0.6f, 75}})
                    .Tint({{0, {1, 1, 1, 1}}, {0.25f, {1, 1, 1, 1}}, {0.6f, {1, 1, 1, 0}}})
                    .Build());
  g->AddComponent<Animator>()->controller = ctrl;
  ParticleSettings s = Spray(5, 0.3f, 0.55f, 0.6f, 1.6f, -1.5f, 0.3f, 0.05f);
  Burst(g, Art::SparkSprite(), s);
  return g;
}

// A package going off: a ring of streaks over its 3 x 3 block and sparks in the piece's colour.
// Whoever makes it tints its renderer; the sparks take that tint.
GameObject* Firework() {
  GameObject* g = EffectObject("Firework", Art::FireworkRingSprite(), 4);
  static const AnimatorControllerPtr ctrl =
      EntryOnly(ClipBuilder("firework")
                    .Scale({{0, {0.25f, 0.25f}}, {0.35f, {0.85f, 0.85f}}, {0.8f, {1.0f, 1.0f}}})
                    .Tint({{0, {1, 1, 1, 1}}, {0.3f, {1, 1, 1, 0.9f}}, {0.8f, {1, 1, 1, 0}}})
                    .Build());
  g->AddComponent<Animator>()->controller = ctrl;
  ParticleSettings s = Spray(14, 0.45f, 0.8f, 1.8f, 3.6f, -4.5f, 0.26f, 0.06f);
  s.spinMin = -90;
  s.spinMax = 90;
  Burst(g, Art::FireworkParticleSprite(), s)->colorFromRenderer = true;
  return g;
}

// The flash of a striped piece: a bright beam that shoots out along the row and fades. It is drawn
// one world unit long; the level controller stretches it over the row (or, turned, the column).
GameObject* Stripes() {
  GameObject* g = EffectObject("Stripes", Art::StripeBeamSprite(), 6);
  g->GetComponent<SpriteRenderer>()->size = {1.0f, 0.95f};
  static const AnimatorControllerPtr ctrl =
      EntryOnly(ClipBuilder("stripes")
                    .Scale({{0, {0.08f, 1.5f}}, {0.12f, {1.0f, 1.15f}}, {0.75f, {1.0f, 0.2f}}})
                    .Tint({{0, {1, 1, 1, 1}}, {0.25f, {1, 1, 1, 0.95f}}, {0.75f, {1, 1, 1, 0}}})
                    .Build());
  g->AddComponent<Animator>()->controller = ctrl;
  ParticleSettings s = Spray(12, 0.3f, 0.6f, 0.3f, 1.2f, -1.0f, 0.28f, 0.04f);
  s.spawnBox = {0.48f, 0.12f};
  Burst(g, Art::SparkSprite(), s);
  return g;
}

// A colour bomb going off: a spinning rainbow shock ring with a white wave behind it.
GameObject* ColorBombBurst() {
  GameObject* g = EffectObject("ColorBombBurst", Art::ColorBombBurstSprite(), 5);
  g->transform().localScale = {0.8f, 0.8f, 1};
  static const AnimatorControllerPtr ctrl =
      EntryOnly(ClipBuilder("color_bomb_burst")
                    .Scale({{0, {0.15f, 0.15f}}, {0.25f, {1.0f, 1.0f}}, {0.8f, {1.6f, 1.6f}}})
                    .Rotation({{0, 0}, {0.8f, 140}})
                    .Tint({{0, {1, 1, 1, 1}}, {0.35f, {1, 1, 1, 0.9f}}, {0.8f, {1, 1, 1, 0}}})
                    .Build());
  g->AddComponent<Animator>()->controller = ctrl;
  GameObject* wave = EffectObject("Wave", Art::CircleExplSprite(), 4);
  wave->SetParent(g);
  static const AnimatorControllerPtr waveCtrl = EntryOnly(ClipBuilder("wave")
                                                              .Scale({{0, {0.5f, 0.5f}}, {0.6f, {2.6f, 2.6f}}})
                                                              .Tint({{0, {1, 1, 1, 0.8f}}, {0.6f, {1, 1, 1, 0}}})
                                                              .Build());
  wave->AddComponent<Animator>()->controller = waveCtrl;
  ParticleSettings s = Spray(16, 0.4f, 0.85f, 2.0f, 4.5f, -3.0f, 0.34f, 0.06f);
  Burst(g, Art::SparkSprite(), s);
  return g;
}

// A piece turning special: a ring of light in its colour opens around it and a few sparks fly,
// so a new striped piece, package or colour bomb is noticed. Whoever makes it tints its renderer.
GameObject* SpecialAppear() {
  GameObject* g = EffectObject("SpecialAppear", Art::CircleExplSprite(), 1);
  g->GetComponent<SpriteRenderer>()->size = {2.0f, 2.0f};
  static const AnimatorControllerPtr ctrl =
      EntryOnly(ClipBuilder("special_appear")
                    .Scale({{0, {0.3f, 0.3f}}, {0.3f, {1.0f, 1.0f}}, {0.55f, {1.15f, 1.15f}}})
                    .Tint({{0, {1, 1, 1, 1}}, {0.25f, {1, 1, 1, 0.85f}}, {0.55f, {1, 1, 1, 0}}})
                    .Build());
  g->AddComponent<Animator>()->controller = ctrl;
  ParticleSettings s = Spray(8, 0.3f, 0.5f, 1.0f, 2.0f, -1.0f, 0.22f, 0.04f);
  Burst(g, Art::SparkSprite(), s)->colorFromRenderer = true;
  return g;
}

// The bomb boost: the bomb drops onto the touched piece, swells as its fuse burns down and goes off
// ("ShowEffect" throws the firework, "OnFinished" takes the piece).
GameObject* BoostBomb() {
  GameObject* g = EffectObject("bomb", Art::BoostBombSprite(), 4);
  g->GetComponent<SpriteRenderer>()->size = {1.2f, 1.2f};
  static const AnimatorControllerPtr ctrl =
      EntryOnly(ClipBuilder("bomb")
                    .Offset({{0, {0, 1.4f, 0}}, {0.18f, {0, 0, 0}}, {0.24f, {0, 0.12f, 0}}, {0.3f, {0, 0, 0}}})
                    .Scale({{0, {0.7f, 0.7f}}, {0.18f, {1.1f, 0.85f}}, {0.3f, {1, 1}}, {0.5f, {1.35f, 1.35f}}})
                    .Rotation({{0.3f, 0}, {0.38f, 8}, {0.44f, -8}, {0.5f, 0}})
                    .Tint({{0, {1, 1, 1, 0}}, {0.08f, {1, 1, 1, 1}}, {0.46f, {1, 1, 1, 1}}, {0.52f, {1, 1, 1, 0}}})
                    .Event(0.46f, "ShowEffect")
                    .Event(0.52f, "OnFinished")
                    .Build());
  g->AddComponent<Animator>()->controller = ctrl;
  g->AddComponent<BoostAnimation>()->boostType = BoostType::Bomb;
  return g;
}

// The colour-change boost: a rainbow ring with its wand spins open over the piece; the pieces
// around it change colour as the ring bursts.
GameObject* ColorChange() {
  GameObject* g = EffectObject("random_color_item", Art::ColorChangeSprite(), 4);
  g->GetComponent<SpriteRenderer>()->size = {2.2f, 2.2f};
  static const AnimatorControllerPtr ctrl =
      EntryOnly(ClipBuilder("random_color_item")
                    .Scale({{0, {0.2f, 0.2f}}, {0.25f, {1.15f, 1.15f}}, {0.45f, {1.6f, 1.6f}}})
                    .Rotation({{0, 0}, {0.45f, 200}})
                    .Tint({{0, {1, 1, 1, 0.4f}}, {0.12f, {1, 1, 1, 1}}, {0.36f, {1, 1, 1, 1}}, {0.45f, {1, 1, 1, 0}}})
                    .Event(0.3f, "ShowEffect")
                    .Event(0.45f, "OnFinished")
                    .Build());
  g->AddComponent<Animator>()->controller = ctrl;
  g->AddComponent<BoostAnimation>()->boostType = BoostType::Random_color;
  return g;
}

// A white shock ring opening over the cells around a recoloured piece.
GameObject* CircleExpl() {
  GameObject* g = EffectObject("CircleExpl", Art::CircleExplSprite(), 5);
  g->GetComponent<SpriteRenderer>()->size = {2.8f, 2.8f};
  static const AnimatorControllerPtr ctrl = EntryOnly(ClipBuilder("circle_expl")
                                                          .Scale({{0, {0.3f, 0.3f}}, {0.4f, {1.0f, 1.0f}}})
                                                          .Tint({{0, {1, 1, 1, 0.9f}}, {0.4f, {1, 1, 1, 0}}})
                                                          .Build());
  g->AddComponent<Animator>()->controller = ctrl;
  return g;
}

}  // namespace

void RegisterEffectPrefabs(World& world) {
  world.RegisterPrefab("Prefabs/Effects/bomb", BoostBomb);
  world.RegisterPrefab("Prefabs/Effects/random_color_item", ColorChange);
  world.RegisterPrefab("Prefabs/Effects/CircleExpl", CircleExpl);
  world.RegisterPrefab("Prefabs/Effects/Replace", Replace);
  world.RegisterPrefab("Prefabs/Effects/Firework", Firework);
  world.RegisterPrefab("Prefabs/Effects/Stripes", Stripes);
  world.RegisterPrefab("Prefabs/Effects/ColorBombBurst", ColorBombBurst);
  world.RegisterPrefab("Prefabs/Effects/SpecialAppear", SpecialAppear);
}

}  // namespace bg::Scenes
