/*
 * Keeps the minute of the last paid-out video in the player prefs and compares it with the clock
 * whenever a button is enabled.
 */
#include "services/ads/rewarded_video_button.h"

#include <cstdlib>
#include <string>

#include "engine/game_object.h"
#include "engine/log.h"
#include "platform/clock.h"
#include "platform/player_prefs.h"

namespace bg {

int32_t RewardedVideoButton::NowInMinutes() { return static_cast<int32_t>(DateTime::Now().TotalMinutes()); }

void RewardedVideoButton::RecordShown() {
  PlayerPrefs::SetInt(kLastShownKey, NowInMinutes());
  PlayerPrefs::Save();
}

void RewardedVideoButton::OnEnable() {
  if (NotActive) NotActive->SetActive(false);
  disableViaTimeout();
}

void RewardedVideoButton::disableViaTimeout() {
  const int32_t now = NowInMinutes();
  Debug::Log("Total minutes now: " + std::to_string(now));
  const int32_t last = PlayerPrefs::GetInt(kLastShownKey, 0);
  // The distance counts both ways, so a clock set far back lifts the cover too. With `last` 100
  // and a timeout of 2, minutes 98 to 102 are covered.
  if (std::llabs(static_cast<long long>(now) - last) <= timeoutMinutes && NotActive) NotActive->SetActive(true);
}

}  // namespace bg
