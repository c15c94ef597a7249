/*
 * Carries out a board boost in step with its animation clip. Awake hooks the animator's events:
 * the first spawns short-lived effects, the last changes the pieces, starts the search for lines
 * and destroys the object. The square and boost type must be set before that last event, or no
 * piece is changed.
 */
#include "game/level/boost_animation.h"

#include <algorithm>
#include <vector>

#include "engine/animation.h"
#include "engine/game_object.h"
#include "engine/render.h"
#include "engine/world.h"
#include "game/board/item.h"
#include "game/board/square.h"
#include "game/level/level_manager.h"
#include "progress/sound_base.h"

namespace bg {
namespace {

// Striped pieces, packages, bombs and ingredients fail this test, so a recolouring leaves them
// alone.
bool Ordinary(const Item* it) { return it && !it->destroying && it->currentType == ItemsTypes::NONE; }

}  // namespace

void BoostAnimation::Awake() {
  if (auto* a = GetComponent<Animator>()) {
    // The callback holds a Ref and tests it, so an event that comes after the component is gone
    // does nothing.
    Ref<BoostAnimation> self(this);
    a->onEvent = [self](const std::string& event) {
      if (!self) return;
      if (event == "ShowEffect")
        self->ShowEffect();
      else if (event == "OnFinished")
        self->OnFinished(self->boostType);
    };
  }
}

void BoostAnimation::ShowEffect() {
  const Vector3 at = transform().position();
  // Read from the object's name, not from boostType, so renaming that object would drop the ring.
  const bool recolour = gameObject()->name.find("random_color_item") != std::string::npos;
  if (GameObject* fw = Instantiate(fireworkPrefab, at)) {
    Color tint = Color::white();
    const LevelManager* lm = LevelManager::THIS;
    const Item* piece = square ? square->item.get() : nullptr;
    // COLOR may lie far outside the palette (kColorBombColor is 555), so it is checked before
    // indexing; otherwise the firework stays white.
    if (!recolour && lm && piece && piece->COLOR >= 0 && piece->COLOR < static_cast<int>(lm->goals.scoresColors.size()))
      tint = lm->goals.scoresColors[static_cast<size_t>(piece->COLOR)];
    if (auto* sr = fw->GetComponent<SpriteRenderer>()) sr->color = tint;
    Destroy(fw, kFireworkLife);
  }
  if (recolour)
    if (GameObject* ring = Instantiate(circlePrefab, at)) Destroy(ring, kCircleLife);
}

void BoostAnimation::OnFinished(BoostType type) {
  LevelManager* lm = LevelManager::THIS;
  if (lm && square) {
    if (type == BoostType::Bomb) {
      if (Item* piece = square->item.get(); piece && !piece->destroying) piece->DestroyItem(true, "", true);
    } else if (type == BoostType::Random_color) {
      // The neighbourhood is clamped at the board's edges, so a piece there comes up more than
      // once; it is recoloured once, in board order, so a seed always gives the same colours.
      std::vector<Item*> done;
      for (Item* it : lm->board.GetItemsAround(square.get())) {
        if (!Ordinary(it) || std::find(done.begin(), done.end(), it) != done.end()) continue;
        done.push_back(it);
        it->GenColor(it->COLOR, true);
      }
    }
  }
  // Runs for any boost type, even without a square. The coroutine belongs to the level manager,
  // not to this object, which is destroyed just below.
  if (lm) lm->StartCoroutine(lm->FindMatchDelay());
  if (SoundBase::Instance) SoundBase::Instance->PlayOneShot("explosion");
  Destroy(gameObject());
}

}  // namespace bg
