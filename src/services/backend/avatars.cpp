/*
 * Puts friends' avatars and the player's own picture on the level map. When the friends are
 * reported loaded, AvatarManager resets the signs, then makes or reuses an avatar for each friend
 * and hands it that friend's data. The avatar stays hidden until the picture is there, then takes
 * a place at the sign of the friend's level. The player's picture has its own event and reads what
 * InitScript holds at that moment.
 */
#include "services/backend/avatars.h"

#include "engine/game_object.h"
#include "engine/log.h"
#include "engine/sprite_renderer.h"
#include "engine/world.h"
#include "progress/init_script.h"
#include "progress/levels_map.h"
#include "progress/map_sign.h"
#include "progress/waypoints_mover.h"
#include "services/backend/facebook_manager.h"
#include "services/backend/network_manager.h"

namespace bg {

// ---- a friend's avatar

void FriendAvatar::FriendData(std::shared_ptr<bg::FriendData> data) {
  friendData = std::move(data);
  ShowPicture();
}

void FriendAvatar::OnEnable() {
  Hide();
  if (friendData) ShowPicture();
}

void FriendAvatar::ShowPicture() {
  // Stopping first leaves one wait at most, for the newest data. An inactive avatar starts none;
  // OnEnable does so later from the kept `friendData`.
  StopAllCoroutines();
  if (gameObject()->activeInHierarchy()) StartCoroutine(WaitForPicture());
}

Routine FriendAvatar::WaitForPicture() {
  // A friend whose picture never comes keeps its avatar hidden.
  co_await WaitUntil([this] { return friendData && friendData->picture != nullptr; });
  EnablePicture();
  SetPosition();
}

void FriendAvatar::Hide() {
  if (auto* frame = GetComponent<SpriteRenderer>()) frame->SetEnabled(false);
  if (image) image->SetEnabled(false);
}

void FriendAvatar::EnablePicture() {
  if (auto* frame = GetComponent<SpriteRenderer>()) frame->SetEnabled(true);
  if (image) {
    image->sprite = friendData ? friendData->picture : nullptr;
    image->SetEnabled(true);
  }
}

void FriendAvatar::SetPosition() {
  Debug::Log("friend avatar");
  MapSign* sign = LevelsMap::_instance && friendData ? LevelsMap::_instance->GetMapLevelButton(friendData->level)
                                                     : nullptr;
  // Without a map or a sign for the level there is nowhere to stand, so the picture enabled just
  // before goes off again.
  if (!sign) {
    Hide();
    return;
  }
  sign->PlaceAwatar(gameObject());
}

// ---- the friends on the map

void AvatarManager::OnEnable() {
  Ref<AvatarManager> self(this);
  NetworkManager::OnFriendsOnMapLoaded.Subscribe(
      [self] {
        if (self) self->CheckFriendsList();
      },
      this);
}

void AvatarManager::OnDisable() { NetworkManager::OnFriendsOnMapLoaded.UnsubscribeOwner(this); }

void AvatarManager::CheckFriendsList() {
  LevelsMap* map = LevelsMap::_instance;
  GameObject* character = map && map->WaypointsMover ? map->WaypointsMover->gameObject() : nullptr;
  if (map)
    for (const Ref<MapSign>& sign : map->mapButtons) {
      if (!sign) continue;
      // The character keeps a place beside the sign it stands at.
      const bool holdsCharacter = sign->SlotOf(character) != 0;
      // The character's place has to be read before this reset and is given back before the
      // friends below ask for theirs.
      sign->ResetAvatars();
      if (holdsCharacter) sign->PlaceAwatar(character);
    }
  for (const std::shared_ptr<bg::FriendData>& f : FacebookManager::Friends) {
    // The player stands on the map as the character, with the picture over it.
    if (NetworkManager::IsYou(f->FacebookID)) continue;
    // A repeated load finds the avatar on the friend's record and makes no second one.
    if (!f->avatar) {
      GameObject* avatar = Instantiate(kAvatarTemplate, {}, 0, gameObject());
      if (!avatar) {
        Debug::LogError(std::string("no friend avatar template \"") + kAvatarTemplate + "\"");
        // The template is the same for every friend, so the loop ends here instead of failing
        // again for each.
        return;
      }
      avatars.push_back(avatar);
      f->avatar = avatar;
    }
    // Reused avatars get their data again too, which restarts their wait and places them anew
    // after the reset.
    if (auto* a = f->avatar->GetComponent<FriendAvatar>()) a->FriendData(f);
  }
}

// ---- the player's picture

// Without a picture the image (and its frame) stay off.
void PlayerAvatar::Start() { ShowPicture(); }

void PlayerAvatar::OnEnable() {
  Ref<PlayerAvatar> self(this);
  NetworkManager::OnPlayerPictureLoaded.Subscribe(
      [self] {
        if (self) self->ShowPicture();
      },
      this);
}

void PlayerAvatar::OnDisable() { NetworkManager::OnPlayerPictureLoaded.UnsubscribeOwner(this); }

void PlayerAvatar::ShowPicture() {
  // Start and the event both come here, so the picture may arrive before or after this component
  // starts.
  const bool shown = InitScript::profilePic != nullptr;
  if (image) {
    image->sprite = InitScript::profilePic;
    image->SetEnabled(shown);
  }
  if (frame) frame->SetEnabled(shown);
}

}  // namespace bg
