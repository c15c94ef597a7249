/*
 * Derives the level interface's visibility from the game status, both on the controller's events
 * and in every Update. Refresh acts only on a difference, so calling it repeatedly costs little.
 */
#include "ui/level_hud_switch.h"

#include "engine/game_object.h"
#include "engine/world.h"
#include "game/level/level_manager.h"

namespace bg {

void LevelHudSwitch::OnEnable() {
  LevelManager::OnEnterGame.Subscribe([this] { Reopen(); }, this);
  LevelManager::OnMapState.Subscribe([this] { Refresh(); }, this);
}

void LevelHudSwitch::OnDisable() {
  LevelManager::OnEnterGame.UnsubscribeOwner(this);
  LevelManager::OnMapState.UnsubscribeOwner(this);
}

// The subscribed lambdas capture `this`, so they must be gone before the component is.
void LevelHudSwitch::OnDestroy() { OnDisable(); }
void LevelHudSwitch::Start() { Refresh(); }
void LevelHudSwitch::Update() { Refresh(); }
long LevelHudSwitch::QuietFrames(const QuietSpan& span) {
  return !hud || hud->activeSelf() == Wanted() ? span.frames : 0;
}

bool LevelHudSwitch::Wanted() const {
  const LevelManager* lm = LevelManager::THIS;
  return lm && lm->gameStatus() != GameState::Map;
}

void LevelHudSwitch::Refresh() {
  if (!hud || hud->activeSelf() == Wanted()) return;
  hud->SetActive(Wanted());
  if (!Wanted() && flights)
    for (GameObject* g : flights->children()) gameObject()->world()->Destroy(g);
}

// Switching off first makes Refresh see a difference and switch the interface on again, even if it
// was already showing.
void LevelHudSwitch::Reopen() {
  if (!hud) return;
  hud->SetActive(false);
  Refresh();
}

}  // namespace bg
