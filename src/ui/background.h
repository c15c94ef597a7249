#pragma once
// The level's backdrop, chosen by the level's number: the first one below level 60, the third
// from 120 to 209, the second for every other level.
#include <vector>

#include "engine/component.h"
#include "engine/image.h"

namespace bg {

class Background : public Component {
 public:
  std::vector<SpritePtr> pictures;  // three

  // Which of the three pictures level `level` shows.
  static int PictureIndex(int level);

  // Shown afresh whenever the backdrop is shown, and again once a level opened straight from its
  // number has told which level it is.
  void OnEnable() override;
  void OnDisable() override;

 private:
  void Show();
};

}  // namespace bg
