#pragma once
// A friend (or the player) as the map and the leaderboard show them, and one row of the leaderboard.
// Both are shared: the avatar on the map and the row wait on the same friend for a picture that
// arrives later.
#include <memory>
#include <optional>
#include <string>

#include "engine/image.h"
#include "engine/object.h"

namespace bg {

class GameObject;

struct FriendData {
  std::optional<std::string> Name;  // absent when the social login gave no name
  std::string userID;
  std::string FacebookID;
  SpritePtr picture;
  int level = 0;  // the highest level reached
  Ref<GameObject> avatar;
};

struct LeadboardPlayerData {
  std::optional<std::string> Name;
  std::string userID;
  int position = 0;  // 1-based place, set when shown
  int score = 0;
  SpritePtr picture;
  std::shared_ptr<FriendData> friendData;
};

}  // namespace bg
