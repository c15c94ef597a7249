#pragma once
// The leaderboard strip of a level: the best scores of the player and the friends on the level in
// "OpenLevel", five at most, best first. Its rows come from the friends' progress the backend
// sends when a level is picked on the map or won; the strip waits for them each time it is shown
// and then shows them. Without a login, `Offlineleadboard` shows the player's own best score.
#include <memory>
#include <string>
#include <vector>

#include "engine/component.h"
#include "engine/math.h"
#include "engine/object.h"
#include "engine/routine.h"
#include "services/backend/friend_data.h"

namespace bg {

class Text;
class UIImage;

class LeadboardObject : public Component {
 public:
  Ref<UIImage> icon;
  Ref<Text> place, playerName, score;

  const std::shared_ptr<LeadboardPlayerData>& PlayerData() const { return playerData; }
  void PlayerData(std::shared_ptr<LeadboardPlayerData> data) { playerData = std::move(data); }
  // Fills the labels; the picture follows once the friend's picture is there.
  void SetupIcon();

 private:
  Routine ShowFriendPicture();
  std::shared_ptr<LeadboardPlayerData> playerData;
};

class LeadboardManager : public Component {
 public:
  // The template of one row (an object carrying a LeadboardObject).
  std::string rowTemplate = "Prefabs/LeadboardPlayer";
  std::vector<Ref<LeadboardObject>> playerIconsList;
  // Where the strip waits out of sight, and where it slides to when its rows are shown.
  Vector3 restPosition{0, -40, 0};
  Vector3 shownPosition{0, 0, 0};
  static constexpr int kMaxRows = 5;

  void OnEnable() override;
  void OnDisable() override;
  void ResetLeadboard();
  void ShowLeadboard();
  // Higher scores first: -1 when x comes before y, 1 after, 0 for equal scores.
  static int CompareByScore(const LeadboardPlayerData& x, const LeadboardPlayerData& y);

 private:
  Routine WaitForRows();
  Routine SlideIn();
};

class Offlineleadboard : public Component {
 public:
  Ref<Text> label;
  void OnEnable() override;
  void OnDisable() override;
};

}  // namespace bg
