// Templates of the board: the cell, jelly and obstacle layers, the piece with its animations, the
// pooled explosion, the ingredient exit arrow and the time-bonus badge.
#include <memory>
#include <string>

#include "art/sprites.h"
#include "engine/animation.h"
#include "engine/physics.h"
#include "engine/render.h"
#include "engine/world.h"
#include "game/board/item.h"
#include "game/board/square.h"
#include "scenes/particles.h"
#include "scenes/scenes.h"

namespace bg::Scenes {
namespace {

// The controller is built on the first call and then shared by all pieces, so a change made to a
// clip through one piece would show on the others. The event names in the clips must match the
// strings that the Item prefab's onEvent compares.
AnimatorControllerPtr PieceController() {
  static AnimatorControllerPtr ctrl = [] {
    auto c = std::make_shared<AnimatorController>();
    // A new piece pops in; the event marks it as appeared (and starts its breathing).
    auto appear = ClipBuilder("appear")
                      .Scale({{0, {0.2f, 0.2f}}, {0.16f, {1.12f, 1.12f}}, {0.24f, {1, 1}}})
                      .Event(0.24f, "SetAppeared")
                      .Build();
    // One clip serves as both the entry and the "appear" trigger, so the pop-in can also be asked
    // for by name later.
    c->entry = appear;
    c->triggers["appear"] = appear;
    // The piece swells to 1.2 for 0.08 s, then shrinks and fades out by 0.25 s. The event sits on
    // the last key so that the Item hears of the end when nothing is left to see; if the clip's
    // length changes, the event's time must move with it.
    c->triggers["destroy"] = ClipBuilder("destroy")
                                 .Scale({{0, {1, 1}}, {0.08f, {1.2f, 1.2f}}, {0.25f, {0.05f, 0.05f}}})
                                 .Tint({{0, {1, 1, 1, 1}}, {0.25f, {1, 1, 1, 0}}})
                                 .Event(0.25f, "DestroyFinished")
                                 .Build();
    // Landing: a short squash.
    c->triggers["stop"] = ClipBuilder("stop")
                              .Scale({{0, {1, 1}}, {0.06f, {1.12f, 0.86f}}, {0.14f, {0.95f, 1.06f}}, {0.2f, {1, 1}}})
                              .Offset({{0, {0, 0, 0}}, {0.06f, {0, -0.08f, 0}}, {0.2f, {0, 0, 0}}})
                              .Build();
    // The hint: two pulses.
    c->triggers["tip"] =
        ClipBuilder("tip")
            .Scale({{0, {1, 1}}, {0.15f, {1.22f, 1.22f}}, {0.3f, {1, 1}}, {0.45f, {1.22f, 1.22f}}, {0.6f, {1, 1}}})
            .Tint({{0, {1, 1, 1, 1}},
                   {0.15f, {1.15f, 1.15f, 1.15f, 1}},
                   {0.3f, {1, 1, 1, 1}},
                   {0.45f, {1.15f, 1.15f, 1.15f, 1}},
                   {0.6f, {1, 1, 1, 1}}})
            .Build();
    // A slower fade than "destroy", 0.5 s, and without an event: the Item is not told when it
    // ends.
    c->triggers["disAppear"] = ClipBuilder("disAppear")
                                   .Scale({{0, {1, 1}}, {0.5f, {0.3f, 0.3f}}})
                                   .Tint({{0, {1, 1, 1, 1}}, {0.5f, {1, 1, 1, 0}}})
                                   .Build();
    // This is a flag, not a trigger, because the rocking loops. The last key returns to the first
    // one's angle, 0, so the loop joins without a jump.
    c->flags["package_idle"] =
        ClipBuilder("package_idle").Loop().Rotation({{0, 0}, {0.4f, 6}, {0.8f, 0}, {1.2f, -6}, {1.6f, 0}}).Build();
    return c;
  }();
  return ctrl;
}

// Shared by all layer objects in the same way as the piece's controller. It has no entry clip, so
// a layer rests until its trigger is set.
AnimatorControllerPtr LayerController() {
  static AnimatorControllerPtr ctrl = [] {
    auto c = std::make_shared<AnimatorController>();
    // The clip does not rotate anything: the layer shrinks to 0.6 over 1.5 s, stays opaque for the
    // first second and fades out in the last half.
    c->triggers["BrickRotate"] = ClipBuilder("BrickRotate")
                                     .Scale({{0, {1, 1}}, {1.5f, {0.6f, 0.6f}}})
                                     .Tint({{0, {1, 1, 1, 1}}, {1.0f, {1, 1, 1, 1}}, {1.5f, {1, 1, 1, 0}}})
                                     .Build();
    return c;
  }();
  return ctrl;
}

// The integer "color" chooses the clip: one flash per piece colour, plus a hidden state for an
// explosion that is not in use.
AnimatorControllerPtr ExplosionController() {
  static AnimatorControllerPtr ctrl = [] {
    auto c = std::make_shared<AnimatorController>();
    for (int col = 0; col < Art::kPieceColors; ++col) {
      // "Burst" fires at time 0 so the shards leave together with the flash, and the finishing
      // event fires at 0.32 s, when the flash has faded to nothing.
      c->integers["color"][col] = ClipBuilder("expl" + std::to_string(col))
                                      .Sprite({{0, Art::ExplosionFlashSprite(col)}})
                                      .Scale({{0, {0.5f, 0.5f}}, {0.12f, {1.3f, 1.3f}}, {0.32f, {1.6f, 1.6f}}})
                                      .Tint({{0, {1, 1, 1, 1}}, {0.12f, {1, 1, 1, 0.95f}}, {0.32f, {1, 1, 1, 0}}})
                                      .Event(0, "Burst")
                                      .Event(0.32f, "SetAnimationDestroyingFinished")
                                      .Build();
    }
    auto idle = ClipBuilder("hidden").Tint({{0, {1, 1, 1, 0}}}).Build();
    // This key must stay outside the colour range, 0 to kPieceColors - 1; inside it, the line
    // would replace that colour's flash with the hidden clip.
    c->integers["color"][10] = idle;
    c->triggers["stop"] = idle;
    return c;
  }();
  return ctrl;
}

// Builds what the layer prefabs have in common; they differ in name, picture and sorting order.
GameObject* LayerObject(const char* name, SpritePtr sprite, int order) {
  GameObject* g = NewGameObject(name);
  auto* sr = g->AddComponent<SpriteRenderer>();
  sr->sprite = std::move(sprite);
  sr->sortingOrder = order;
  g->AddComponent<Animator>()->controller = LayerController();
  return g;
}

}  // namespace

// Each prefab is registered as a function that builds a complete object. The path strings are the
// keys the prefabs are asked for by, so renaming one means changing its users too.
void RegisterBoardPrefabs(World& world) {
  world.RegisterPrefab("Prefabs/Square", [] {
    GameObject* g = NewGameObject("Square");
    auto* sr = g->AddComponent<SpriteRenderer>();
    sr->sprite = Art::CellSprite(false);
    g->AddComponent<Square>();
    return g;
  });
  // The sorting orders stack a cell: jelly at 0, the ingredient arrow at 1, the piece at 2, and
  // the cage and obstacles at 3, in front of the piece.
  world.RegisterPrefab("Prefabs/Block", [] { return LayerObject("Block", Art::JellySprite(1), 0); });
  world.RegisterPrefab("Prefabs/WireBlock", [] { return LayerObject("WireBlock", Art::CageSprite(), 3); });
  world.RegisterPrefab("Prefabs/SolidBlock", [] { return LayerObject("SolidBlock", Art::SolidSprite(), 3); });
  world.RegisterPrefab("Prefabs/UndestroyableBlock",
                       [] { return LayerObject("UndestroyableBlock", Art::UndestroyableSprite(), 3); });
  world.RegisterPrefab("Prefabs/ThrivingBlock", [] { return LayerObject("ThrivingBlock", Art::ThrivingSprite(), 3); });

  // A piece is a renderer, the Item, an Animator and a collider on one object. The Item is given
  // its renderer and Animator directly, and the Animator reports clip events back to the Item.
  world.RegisterPrefab("Prefabs/Item", [] {
    GameObject* g = NewGameObject("Item");
    g->tag = "Item";
    auto* sr = g->AddComponent<SpriteRenderer>();
    sr->sortingOrder = 2;
    auto* it = g->AddComponent<Item>();
    it->sprRenderer = sr;
    // The pictures are named once: a piece is made for every refill, and naming ~50 sprites
    // each time was a good part of making it.
    struct PieceArt {
      std::vector<SpritePtr> items, packageItems, bombItems, ingredientItems;
      std::vector<StripedItem> stripedItems;
      std::vector<std::vector<SpritePtr>> blinkFrames;
    };
    // Filled when the first piece is made and only read after that; later pieces skip straight to
    // the copying below.
    static const PieceArt* const kPictures = [] {
      static PieceArt pictures;
      // Pictures are pushed in colour order, so in each of these lists the index is the piece's
      // colour. The lists must stay the same length.
      for (int c = 0; c < Art::kPieceColors; ++c) {
        pictures.items.push_back(Art::PieceSprite(c));
        pictures.stripedItems.push_back({Art::StripedSprite(c, true), Art::StripedSprite(c, false)});
        pictures.packageItems.push_back(Art::PackageSprite(c));
        std::vector<SpritePtr> frames;
        // Blink frames are numbered from 1 in the art but stored from 0, so frame 4 is at index 3.
        for (int f = 1; f <= 4; ++f) frames.push_back(Art::PieceBlinkFrame(c, f));
        pictures.blinkFrames.push_back(std::move(frames));
      }
      // A colour bomb has a single picture and ingredients have two, so these lists are not
      // indexed by piece colour.
      pictures.bombItems.push_back(Art::ColorBombSprite());
      pictures.ingredientItems = {Art::IngredientSprite(0), Art::IngredientSprite(1)};
      return &pictures;
    }();
    // The shared set is const, so every piece gets copies of the lists and can change its own
    // without touching another's.
    it->items = kPictures->items;
    it->stripedItems = kPictures->stripedItems;
    it->packageItems = kPictures->packageItems;
    it->blinkFrames = kPictures->blinkFrames;
    it->bombItems = kPictures->bombItems;
    it->ingredientItems = kPictures->ingredientItems;
    auto* anim = g->AddComponent<Animator>();
    anim->controller = PieceController();
    it->anim = anim;
    // The callback keeps a Ref and checks it before use, since it is stored in the Animator and
    // not in the Item it calls.
    Ref<Item> self = it;
    anim->onEvent = [self](const std::string& e) {
      if (!self) return;
      // Names that match neither line are ignored, so a misspelt event would pass silently and the
      // piece would never be marked as appeared or finished.
      if (e == "SetAppeared") self->SetAppeared();
      if (e == "DestroyFinished") self->SetAnimationDestroyingFinished();
    };
    // At a scale of 0.6 the box covers 2.0 * 0.6 = 1.2 units a side; if the piece's scale changes,
    // this size must change the other way to keep covering one cell.
    auto* col = g->AddComponent<Collider2D>();
    col->size = {2.0f, 2.0f};  // one cell at the piece's scale of 0.6
    return g;
  });

  world.RegisterPrefab("Prefabs/Effects/ItemExpl", [] {
    GameObject* g = NewGameObject("ItemExpl");
    auto* sr = g->AddComponent<SpriteRenderer>();
    // Only a starting picture: each colour's clip sets its own flash sprite at time 0.
    sr->sprite = Art::ExplosionFlashSprite(0);
    sr->sortingLayerName = "Effects";
    auto* ev = g->AddComponent<ItemAnimEvents>();
    auto* anim = g->AddComponent<Animator>();
    anim->controller = ExplosionController();
    Ref<ItemAnimEvents> events = ev;
    // Each burst throws a handful of sugar shards of the piece's colour.
    auto* shards = g->AddComponent<ParticleBurst>();
    // Shards live 0.3 to 0.55 s while the flash finishes at 0.32 s, so the longest-lived ones fly
    // on for about 0.23 s after the finishing event.
    shards->settings.count = 7;
    shards->settings.lifeMin = 0.3f;
    shards->settings.lifeMax = 0.55f;
    shards->settings.speedMin = 1.4f;
    shards->settings.speedMax = 3.0f;
    shards->settings.gravity = -8.0f;
    shards->settings.drift = {0, 0.8f};
    shards->settings.sizeStart = 0.24f;
    shards->settings.sizeEnd = 0.08f;
    Ref<ParticleBurst> burst = shards;
    Ref<Animator> self = anim;
    anim->onEvent = [events, burst, self](const std::string& e) {
      // The colour is read when the event fires, from the same integer that chose the clip, so
      // shards and flash match. The hidden clip has no "Burst" and throws none.
      if (burst && self && e == "Burst") burst->Emit(Art::ExplosionParticleSprite(self->GetInteger("color")));
      if (events && e == "SetAnimationDestroyingFinished") events->SetAnimationDestroyingFinished();
    };
    return g;
  });

  world.RegisterPrefab("Prefabs/arrow_ingredients", [] {
    GameObject* g = NewGameObject("arrow_ingredients");
    auto* sr = g->AddComponent<SpriteRenderer>();
    sr->sprite = Art::IngredientArrowSprite();
    sr->sortingOrder = 1;
    return g;
  });

  world.RegisterPrefab("Prefabs/5sec", [] {
    GameObject* g = NewGameObject("5sec");
    auto* sr = g->AddComponent<SpriteRenderer>();
    sr->sprite = Art::TimeBonusSprite();
    sr->sortingOrder = 3;
    // Collected: the badge floats up, swells and fades within its second.
    static const AnimatorControllerPtr fly = [] {
      // There is no entry clip, so the badge sits still until "5secfly" is triggered. It stays
      // opaque up to 0.55 s of its climb, which keeps it readable before it fades.
      auto c = std::make_shared<AnimatorController>();
      c->triggers["5secfly"] = ClipBuilder("5secfly")
                                   .Offset({{0, {0, 0, 0}}, {1.0f, {0, 1.6f, 0}}})
                                   .Scale({{0, {1, 1}}, {0.2f, {1.5f, 1.5f}}, {1.0f, {1.2f, 1.2f}}})
                                   .Tint({{0, {1, 1, 1, 1}}, {0.55f, {1, 1, 1, 1}}, {1.0f, {1, 1, 1, 0}}})
                                   .Build();
      return c;
    }();
    g->AddComponent<Animator>()->controller = fly;
    return g;
  });
}

}  // namespace bg::Scenes
