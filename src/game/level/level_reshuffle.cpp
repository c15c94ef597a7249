// Random pieces, the reshuffle when no move is left, and the idle blinking.
#include "engine/time.h"
#include "engine/world.h"
#include "game/board/item.h"
#include "game/level/level_manager.h"
#include "platform/random.h"
#include "progress/sound_base.h"

namespace bg {

std::vector<Item*> LevelManager::GetRandomItems(int count) {
  std::vector<Item*> all = AllItemsInScene();
  std::vector<Item*> candidates;
  for (Item* it : all)
    if (it->currentType == ItemsTypes::NONE && it->nextType == ItemsTypes::NONE && !it->destroying)
      candidates.push_back(it);
  if (count > static_cast<int>(all.size())) count = static_cast<int>(all.size());
  std::vector<Item*> out;
  if (candidates.empty()) return out;
  // Draw until enough distinct pieces are found; draws of a piece already taken are drawn again.
  std::vector<bool> taken(candidates.size(), false);
  while (static_cast<int>(out.size()) < count && out.size() < candidates.size()) {
    const int i = Random::Range(0, static_cast<int>(candidates.size()));
    if (taken[i]) continue;
    taken[i] = true;
    out.push_back(candidates[i]);
  }
  return out;
}

void LevelManager::NoMatches() { StartCoroutine(NoMatchesCor()); }

Routine LevelManager::NoMatchesCor() {
  if (gameStatus() != GameState::Playing) co_return;
  if (SoundBase::Instance) SoundBase::Instance->PlayOneShot("noMatch");
  // The banner waits hidden under the level canvas and hides itself when its animation ends.
  if (GameObject* canvas = FindObject("Canvas"))
    if (GameObject* banner = canvas->Find("NoMoreMatches")) banner->SetActive(true);
  gameStatus(GameState::RegenLevel);
  co_await WaitForSeconds(1.0);
  // Leaving the level meanwhile (to the map) must not deal pieces onto a board being torn down.
  if (gameStatus() != GameState::RegenLevel) co_return;
  ReGenLevel();
}

void LevelManager::BlinkAnimationUpdate() {
  blinking.blinkTimer -= Time::deltaTime();
  if (blinking.blinkTimer > 0) return;
  blinking.blinkTimer = Random::Range(blinking.blinkFequancyMin, blinking.blinkFequancyMax);
  // One piece, drawn exactly as GetRandomItems(1) draws it, without making lists on every blink.
  World* w = gameObject()->world();
  auto eligible = [](const Item* it) {
    return it->currentType == ItemsTypes::NONE && it->nextType == ItemsTypes::NONE && !it->destroying;
  };
  int candidates = 0;
  w->ForEachWithTag("Item", [&](GameObject* g) {
    if (const Item* it = g->GetComponent<Item>(); it && eligible(it)) ++candidates;
    return true;
  });
  if (candidates == 0) return;
  int k = Random::Range(0, candidates);
  Item* picked = nullptr;
  w->ForEachWithTag("Item", [&](GameObject* g) {
    if (Item* it = g->GetComponent<Item>(); it && eligible(it) && k-- == 0) picked = it;
    return !picked;
  });
  if (picked) picked->StartBlinkAnimation();
}

}  // namespace bg
