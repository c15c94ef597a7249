#pragma once
// Labels and pictures of the windows that depend on the level the window is about: filled each
// time the window opens, from the level controller's goal and limit.
#include <string>
#include <vector>

#include "engine/component.h"
#include "engine/image.h"

namespace bg {

class LevelManager;

class PopupText : public Component {
 public:
  enum class Kind {
    LimitLine,    // "Moves: 20" or "Time: 01:30"
    FailedTitle,  // "Out of moves!" or "Time's up!"
    FailedOffer,  // "Play on with 5 more moves?" or "... 30 more seconds?"
  };
  Kind kind = Kind::LimitLine;

  void OnEnable() override;
  static std::string TextFor(Kind kind, const LevelManager& lm);
  // The text of `key` with its "%n" replaced by `n`.
  static std::string WithNumber(const std::string& key, int n);
};

// The picture of the level's goal on a window's image: targetSprites[goal kind] (score, collect,
// ingredients, jelly), or with `showLimit` the limit's picture (limitSprites[0] moves, [1] time).
class GoalPicture : public Component {
 public:
  std::vector<SpritePtr> targetSprites;
  SpritePtr limitSprites[2];
  bool showLimit = false;
  void OnEnable() override;
};

}  // namespace bg
