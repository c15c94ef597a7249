#pragma once
// Friends on the level map: an avatar with the friend's picture beside the group sign of the level
// each friend has reached, made when the friends' progress arrives; and the player's own picture
// over the map's character.
#include <memory>
#include <string>
#include <vector>

#include "engine/component.h"
#include "engine/object.h"
#include "engine/routine.h"
#include "services/backend/friend_data.h"

namespace bg {

class GameObject;
class SpriteRenderer;

class FriendAvatar : public Component {
 public:
  Ref<SpriteRenderer> image;  // the friend's picture, inside the frame of the object's own sprite

  const std::shared_ptr<bg::FriendData>& FriendData() const { return friendData; }
  // Takes the friend and waits for its picture.
  void FriendData(std::shared_ptr<bg::FriendData> data);

  void OnEnable() override;
  // Waits (again) for the picture, then shows it and takes a place on the map.
  void ShowPicture();
  void EnablePicture();
  void Hide();
  // Beside the group sign of the friend's level, in the first free of its four places.
  void SetPosition();

 private:
  Routine WaitForPicture();
  std::shared_ptr<bg::FriendData> friendData;
};

class AvatarManager : public Component {
 public:
  static constexpr const char* kAvatarTemplate = "Prefabs/FriendAvatar";
  std::vector<Ref<GameObject>> avatars;

  void OnEnable() override;
  void OnDisable() override;
  // An avatar for every friend of the last download, each placed once its picture is there.
  void CheckFriendsList();
};

class PlayerAvatar : public Component {
 public:
  Ref<SpriteRenderer> image;
  Ref<SpriteRenderer> frame;  // shown with the picture

  void Start() override;
  void OnEnable() override;
  void OnDisable() override;
  void ShowPicture();
};

}  // namespace bg
