#include "ui/player_badge.h"

#include "art/sprites.h"
#include "engine/ui.h"
#include "progress/init_script.h"
#include "services/backend/facebook_manager.h"

namespace bg {

void PlayerBadge::OnEnable() { shown_ = false; }

// The picture comes in after the login, once it is loaded or downloaded.
void PlayerBadge::Update() {
  const std::string& name = FacebookManager::userName;
  const SpritePtr& sprite = InitScript::profilePic;
  if (shown_ && name == shownName_ && sprite == shownPicture_) return;
  shown_ = true;
  shownName_ = name;
  shownPicture_ = sprite;
  if (playerName) playerName->text = name;
  if (picture) picture->sprite = sprite ? sprite : Art::AvatarPlaceholderSprite();
}

}  // namespace bg
