#pragma once
// What the player state and the level tell the online save. The online save stands above them
// (services/backend/game_data_manager.h) and connects its calls here when its code is in the
// program; until then there is nothing to tell, as before a login.
#include "engine/event.h"

namespace bg {

struct OnlineSaveCalls {
  void (*SaveUserSave)() = nullptr;
  void (*SaveUserProgress)() = nullptr;
  void (*GetLeadboardOnLevel)() = nullptr;
};

class OnlineSave {
 public:
  static void Connect(const OnlineSaveCalls& calls) { calls_ = calls; }

  // The gems or the boosts changed: the backend's copy of the save follows.
  static void SaveUserSave() {
    if (calls_.SaveUserSave) calls_.SaveUserSave();
  }
  // A level's result was stored: the backend's copy of the progress follows.
  static void SaveUserProgress() {
    if (calls_.SaveUserProgress) calls_.SaveUserProgress();
  }
  // The friends' scores on the level about to be played or just won.
  static void GetLeadboardOnLevel() {
    if (calls_.GetLeadboardOnLevel) calls_.GetLeadboardOnLevel();
  }

  // The backend and this device hold different progress: the player is asked which to keep.
  static inline Event<> DataConflict;
  // The login is new to this device's progress: the player is asked whether to go on with it.
  static inline Event<> ContinueOrBeginFromStart;

 private:
  static inline OnlineSaveCalls calls_;
};

}  // namespace bg
