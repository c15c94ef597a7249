#include "ui/level_button.h"

#include <string>

#include "engine/game_object.h"
#include "engine/log.h"
#include "engine/ui.h"
#include "progress/levels_map.h"
#include "progress/sound_base.h"
#include "ui/map_target_icon.h"

namespace bg {

bool LevelButton::LoadLevel(int n) { return LoadLevelGoal(n, tar, limitType); }

void LevelButton::UpdateLevelState(int starsCount, bool isLocked, int levelNumber) {
  number = levelNumber;
  stars = starsCount;
  if (Locked) Locked->SetActive(isLocked);
  if (auto* b = GetComponent<Button>()) b->interactable = !isLocked;
  if (Star1) Star1->SetActive(starsCount > 0);
  if (Star2) Star2->SetActive(starsCount > 1);
  if (Star3) Star3->SetActive(starsCount > 2);
  if (ButtonImage) {
    const SpritePtr& pick = isLocked ? lockedSprite : (starsCount > 0 ? completedSprite : openSprite);
    if (pick) ButtonImage->sprite = pick;
  }
  // The same button shows another level on every page: a level without its file shows no goal
  // rather than the goal of the level the button showed before.
  const bool known = LoadLevel(levelNumber);
  if (TargetImage) {
    TargetImage->gameObject()->SetActive(known);
    if (known)
      if (SpritePtr s = GoalSprite(Targets, tar, limitType)) TargetImage->sprite = s;
  }
  if (NumberText) {
    NumberText->text = std::to_string(levelNumber);
    // The locked face covers the number: a locked level shows its padlock alone.
    NumberText->SetEnabled(!isLocked);
  }
}

void LevelButton::OnClick() {
  Debug::Log("Level Selected");
  if (SoundBase::Instance) SoundBase::Instance->PlayOneShot("click");
  LevelsMap::OnLevelSelected(number);
}

}  // namespace bg
