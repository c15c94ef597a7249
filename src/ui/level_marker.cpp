/*
 * Fills in a level marker from the stored progress once, at Start; later changes to that progress
 * do not reach it.
 */
#include "ui/level_marker.h"

#include <string>

#include "engine/game_object.h"
#include "engine/ui.h"
#include "platform/player_prefs.h"
#include "platform/pref_keys.h"
#include "progress/init_script.h"

namespace bg {

void Level::Start() {
  if (PlayerPrefs::GetInt(PrefKeys::BestScore(number - 1), 0) > 0) {
    if (lockimage) lockimage->SetActive(false);
    if (label) label->text = std::to_string(number);
  }
  // With 2 stars stored, "Star1" and "Star2" are switched on and "Star3" is left as it was.
  const int stars = PlayerPrefs::GetInt(PrefKeys::LevelStars(number), 0);
  for (int k = 1; k <= stars; ++k)
    if (GameObject* star = gameObject()->Find("Star" + std::to_string(k))) star->SetActive(true);
}

}  // namespace bg
