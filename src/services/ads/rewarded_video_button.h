#pragma once
// A video button that rests for a few minutes after a video paid out: its cover `NotActive` goes
// over it when it is shown within `timeoutMinutes` of the last rewarded video.
#include <cstdint>

#include "engine/component.h"
#include "engine/object.h"
#include "platform/pref_keys.h"

namespace bg {

class GameObject;

class RewardedVideoButton : public Component {
 public:
  static constexpr const char* kLastShownKey = PrefKeys::RewardedLastShown;

  Ref<GameObject> NotActive;
  int timeoutMinutes = 2;

  void OnEnable() override;
  void disableViaTimeout();
  void disableIfNotLoaded() {}

  // The local date and time in whole minutes since the start of year 1.
  static int32_t NowInMinutes();
  // Notes the minute a rewarded video paid out, for the buttons' rest.
  static void RecordShown();
};

}  // namespace bg
