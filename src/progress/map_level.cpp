/*
 * Shows a level's state and passes taps on to the map. UpdateState stores the stars and the lock,
 * then ShowStars combines them with the map's own star settings. Awake must have recorded the
 * resting scale before the pointer handlers resize the spot.
 */
#include "progress/map_level.h"

#include <string>

#include "engine/game_object.h"
#include "engine/render.h"
#include "engine/time.h"
#include "progress/levels_map.h"
#include "progress/sound_base.h"

namespace bg {

Routine ShakeLocked(Ref<GameObject> target) {
  if (SoundBase::Instance) SoundBase::Instance->PlayOneShot("locked");
  // Degrees, one turn every 0.04 s, dying away.
  static constexpr float kTurns[] = {9, -9, 7, -7, 4, -4, 0};
  for (float degrees : kTurns) {
    // The target may be destroyed during a wait, so it is checked before every turn.
    if (!target) co_return;
    target->transform().localRotation = degrees;
    co_await WaitForSeconds(0.04f);
  }
}

void MapLevel::Awake() { restingScale_ = transform().localScale; }

void MapLevel::UpdateState(int starsCount, bool isLocked) {
  StarsCount = starsCount;
  IsLocked = isLocked;
  if (stone) {
    // A sprite that is not set leaves the stone's present picture.
    const SpritePtr& pick = isLocked ? lockedSprite : (starsCount > 0 ? completedSprite : openSprite);
    if (pick) stone->sprite = pick;
  }
  if (lock) lock->SetActive(isLocked);
  if (number) number->SetActive(!isLocked);
  ShowStars();
}

void MapLevel::ShowStars() {
  const bool on = LevelsMap::IsStarsEnabled() && !IsLocked && StarsCount > 0;
  const bool solid = on && LevelsMap::_instance && LevelsMap::_instance->StarsType == bg::StarsType::Solid;
  if (separateStars) {
    separateStars->SetActive(on && !solid);
    // Two stars show "Star1" and "Star2" and hide "Star3".
    for (int k = 1; k <= 3; ++k)
      if (GameObject* star = separateStars->Find("Star" + std::to_string(k))) star->SetActive(k <= StarsCount);
  }
  if (solidStars) {
    solidStars->gameObject()->SetActive(solid);
    // The range check guards the array index; a count above 3 keeps the previous picture.
    if (solid && StarsCount >= 1 && StarsCount <= 3)
      solidStars->sprite = solidStarSprites[static_cast<size_t>(StarsCount - 1)];
  }
}

void MapLevel::ScaleTo(float k) {
  if (!LevelsMap::GetIsClickEnabled()) return;
  // Scaled from the resting size, so hover and press do not multiply: 1.05 followed by 0.95 gives
  // 0.95.
  transform().localScale = restingScale_ * k;
}

void MapLevel::OnMouseEnter() { ScaleTo(OverScale); }
void MapLevel::OnMouseDown() { ScaleTo(ClickScale); }
void MapLevel::OnMouseExit() { ScaleTo(1); }

void MapLevel::OnMouseUpAsButton() {
  if (!LevelsMap::GetIsClickEnabled()) return;
  transform().localScale = restingScale_;
  if (IsLocked) StartCoroutine(ShakeLocked(Ref<GameObject>(gameObject())));
  // A locked level is reported too; the refusal is left to the map.
  LevelsMap::OnLevelSelected(Number);
}

}  // namespace bg
