/*
 * Switches one window between two rewards: the gem picture with its amount, or the heart with the
 * amount hidden. An unset reference or too short a picture list leaves that part as it was.
 */
#include "progress/reward_icon.h"

#include <string>

#include "engine/game_object.h"
#include "engine/ui.h"

namespace bg {
namespace {

void ShowPicture(const Ref<UIImage>& icon, const std::vector<SpritePtr>& sprites, size_t which) {
  if (icon && which < sprites.size()) icon->sprite = sprites[which];
}

}  // namespace

void RewardIcon::SetGemsReward(int n) {
  ShowPicture(icon, sprites, 0);
  if (!GemsCount) return;
  GemsCount->text = std::to_string(n);
  GemsCount->gameObject()->SetActive(true);
}

void RewardIcon::SetHeartReward() {
  ShowPicture(icon, sprites, 1);
  if (GemsCount) GemsCount->gameObject()->SetActive(false);
}

}  // namespace bg
