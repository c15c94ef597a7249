/*
 * Picks the backdrop from the current level's number each time the component is enabled and each
 * time a level is entered, and drops that subscription when disabled.
 */
#include "ui/background.h"

#include "engine/game_object.h"
#include "engine/sprite_renderer.h"
#include "engine/ui_image.h"
#include "game/level/level_manager.h"

namespace bg {

int Background::PictureIndex(int level) {
  if (level < 60) return 0;
  // Levels 60 to 119 and those from 210 up fall through to index 1.
  if (level >= 120 && level <= 209) return 2;
  return 1;
}

void Background::OnEnable() {
  Show();
  LevelManager::OnEnterGame.Subscribe([this] { Show(); }, this);
}

void Background::OnDisable() { LevelManager::OnEnterGame.UnsubscribeOwner(this); }

void Background::Show() {
  const LevelManager* lm = LevelManager::THIS;
  if (!lm) return;
  const size_t k = static_cast<size_t>(PictureIndex(lm->flow.currentLevel));
  // A missing picture leaves the one already shown.
  if (k >= pictures.size() || !pictures[k]) return;
  if (auto* image = GetComponent<UIImage>()) image->sprite = pictures[k];
  if (auto* sprite = GetComponent<SpriteRenderer>()) sprite->sprite = pictures[k];
}

}  // namespace bg
