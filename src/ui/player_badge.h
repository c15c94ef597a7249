#pragma once
// The logged-in player on the map, beside the logout button: their picture and name, as the social
// login gave them.
#include <string>

#include "engine/component.h"
#include "engine/image.h"
#include "engine/object.h"

namespace bg {

class Text;
class UIImage;

class PlayerBadge : public Component {
 public:
  Ref<Text> playerName;
  Ref<UIImage> picture;

  void OnEnable() override;
  void Update() override;

 private:
  std::string shownName_;
  SpritePtr shownPicture_;
  bool shown_ = false;
};

}  // namespace bg
