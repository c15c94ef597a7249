#pragma once
// What the question "which progress to keep" says in numbers: the levels, stars, gems and boosts
// of the online copy and of this device's, and what both will hold after each of the three
// choices, so that no choice replaces anything the player has not seen.
//
// The online progress never loses a level or a star to an upload (the backend keeps the best of
// every level), so keeping this device's copy brings its gems and boosts online and the best of
// both copies' levels to both; starting over gives both 5 gems and no boosts, with the levels the
// online copy holds; taking the online copy replaces everything on this device.
#include "engine/component.h"
#include "engine/object.h"
#include "platform/nrbf/records.h"

namespace bg {

class Text;

struct CopyNumbers {
  int levels = 0;
  int stars = 0;
  int gems = 0;
  int boosts = 0;
  bool operator==(const CopyNumbers&) const = default;
};

class ConflictQuestion : public Component {
 public:
  Ref<Text> onlineCopy, deviceCopy;
  // Under each choice: what both copies hold once it is made.
  Ref<Text> afterServer, afterDevice, afterStartOver;

  static CopyNumbers Numbers(const GameBackend::UserProgress& progress, const GameBackend::UserSave& save);
  // What both copies hold after each choice, from the online copies and this device's.
  static CopyNumbers AfterServer(const GameBackend::UserProgress& online, const GameBackend::UserSave& onlineSave);
  static CopyNumbers AfterDevice(const GameBackend::UserProgress& online, const GameBackend::UserProgress& device,
                                 const GameBackend::UserSave& deviceSave);
  static CopyNumbers AfterStartOver(const GameBackend::UserProgress& online);

  void OnEnable() override;
  void Refresh();
};

}  // namespace bg
