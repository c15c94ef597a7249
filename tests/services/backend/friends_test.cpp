// Friends in the game: the rows the leaderboard builds from the friends' progress and the strip
// that shows the five best, the player's own best score without a login, and the friends' avatars
// beside the group signs of the map.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/game_object.h"
#include "engine/log.h"
#include "engine/sprite_renderer.h"
#include "engine/ui.h"
#include "localisation/localisation.h"
#include "platform/player_prefs.h"
#include "progress/init_script.h"
#include "progress/levels_map.h"
#include "services/backend/avatars.h"
#include "services/backend/data.h"
#include "services/backend/facebook_manager.h"
#include "services/backend/game_data_manager.h"
#include "services/backend/leadboard.h"
#include "services/backend/network_manager.h"
#include "support/board_fixture.h"
#include "ui/animation_manager.h"
#include "ui/map_level_button.h"

namespace bg::testing {
namespace {

using GameBackend::LevelData;
using GameBackend::UserProgress;

UserProgress Scores(const std::vector<int>& scores) {
  UserProgress p;
  int n = 0;
  for (int s : scores) p.levels.Add(LevelData{++n, s, 1});
  p.lastOpenLevel = n > 0 ? n : 1;
  return p;
}

SpritePtr Picture(const std::string& name) { return MakeSprite(name, Image(4, 4, Rgba8{200, 80, 80, 255})); }

std::shared_ptr<FriendData> Friend(const std::string& id, const std::string& name, int level, bool picture = true) {
  auto f = std::make_shared<FriendData>();
  f->FacebookID = f->userID = id;
  f->Name = name;
  f->level = level;
  if (picture) f->picture = Picture(id);
  return f;
}

// The game on its map, "me" logged in as far as the friends are concerned.
class Friends : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    ASSERT_TRUE(game_.OpenMap(error)) << error;
    NetworkManager::facebookUserID = "me";
    GameDataManager::FacebookId("me");
  }

  // What a leaderboard download of these friends' progress makes of them.
  void Leaderboard(const std::map<std::string, UserProgress>& progress) {
    GameBackend::Data::Instance()->friendsProgress = progress;
    GameDataManager::GetLeadboardCallback(GameBackend::LoadingError::none);
  }

  // The strip of the play window, shown as it is with a login, after its rows are in.
  LeadboardManager& ShowStrip() {
    GameObject* strip = FindPopup("CanvasGlobal", "MenuPlay")->Find("Leadboard/Strip");
    EXPECT_NE(strip, nullptr);
    auto rows = NetworkManager::leadboardList;  // the strip empties the list when it opens
    strip->SetActive(true);
    ShowPopup("MenuPlay");
    game_.RunFrame();
    NetworkManager::leadboardList = rows;  // as if the answer came now
    game_.RunSeconds(1);
    return *strip->GetComponent<LeadboardManager>();
  }

  HeadlessGame game_{GameSetup{}};
  LogCapture log_;
};

TEST_F(Friends, TheStripShowsTheBestScoresOfTheChosenLevelBestFirst) {
  PlayerPrefs::SetInt("OpenLevel", 2);
  PlayerPrefs::SetInt("Score2", 200);
  InitScript::profilePic = Picture("me");
  FacebookManager::Friends = {FacebookManager::GetCurrentUserAsFriend(),
                              Friend("a", "Ann", 2),
                              Friend("b", "Ben", 2),
                              Friend("c", "Cleo", 2),
                              Friend("d", "Dan", 1),
                              Friend("e", "Eve", 2, false)};
  Leaderboard({{"a", Scores({10, 300})},
               {"b", Scores({10, 0})},
               {"c", Scores({10, 120})},
               {"d", Scores({999})},
               {"e", Scores({1, 50})}});
  // One row per friend downloaded, and the player's own from the device's best score.
  ASSERT_EQ(NetworkManager::leadboardList.size(), 6u);
  EXPECT_TRUE(log_.Contains("Plyer not in leaderboard list"));
  const auto blank = std::find_if(NetworkManager::leadboardList.begin(), NetworkManager::leadboardList.end(),
                                  [](const auto& r) { return r->userID.empty(); });
  ASSERT_NE(blank, NetworkManager::leadboardList.end()) << "Dan's progress stops before level 2";
  EXPECT_EQ((*blank)->score, 0);

  LeadboardManager& strip = ShowStrip();
  ASSERT_EQ(strip.playerIconsList.size(), 4u);
  const std::vector<std::pair<std::string, int>> expected{{"Ann", 300}, {"You", 200}, {"Cleo", 120}, {"Eve", 50}};
  for (size_t k = 0; k < expected.size(); ++k) {
    const LeadboardObject& row = *strip.playerIconsList[k];
    EXPECT_EQ(row.place->text, std::to_string(k + 1));
    EXPECT_EQ(row.playerName->text, expected[k].first);
    EXPECT_EQ(row.score->text, std::to_string(expected[k].second));
    EXPECT_FLOAT_EQ(row.transform().localPosition.x, -238.0f + 158.0f * k);
    EXPECT_FLOAT_EQ(row.transform().localPosition.y, -2.0f);
    EXPECT_EQ(row.transform().localScale.x, 1.0f);
  }
  // Pictures: the player's own at once, a friend's when there is one, none for Eve yet.
  EXPECT_EQ(strip.playerIconsList[1]->icon->sprite, InitScript::profilePic);
  EXPECT_EQ(strip.playerIconsList[1]->playerName->color.g, 0.0f) << "the player's name is red";
  EXPECT_EQ(strip.playerIconsList[0]->icon->sprite, FacebookManager::Friends[1]->picture);
  const SpritePtr waiting = strip.playerIconsList[3]->icon->sprite;
  FacebookManager::Friends[5]->picture = Picture("eve");
  game_.RunFrames(2);
  EXPECT_NE(strip.playerIconsList[3]->icon->sprite, waiting);
  EXPECT_EQ(strip.playerIconsList[3]->icon->sprite, FacebookManager::Friends[5]->picture);
  EXPECT_TRUE(log_.Contains("leadboard player data. Name: Ann, position: 1, score: 300 "));
  EXPECT_TRUE(log_.Contains("Changes commited. Namr: 1, position: Ann, score: 300"));

  // Closing the window takes the rows away and the strip back to its resting place.
  FindPopup("CanvasGlobal", "MenuPlay")->SetActive(false);
  EXPECT_TRUE(strip.playerIconsList.empty());
  EXPECT_FLOAT_EQ(strip.transform().localPosition.y, strip.restPosition.y);
}

TEST_F(Friends, OnlyTheFiveBestAreShown) {
  PlayerPrefs::SetInt("OpenLevel", 1);
  std::map<std::string, UserProgress> progress;
  FacebookManager::Friends = {FacebookManager::GetCurrentUserAsFriend()};
  for (int k = 1; k <= 7; ++k) {
    const std::string id = "f" + std::to_string(k);
    FacebookManager::Friends.push_back(Friend(id, id, 1));
    progress[id] = Scores({100 * k});
  }
  progress["me"] = Scores({250});  // the player's own progress on the backend
  Leaderboard(progress);
  EXPECT_FALSE(log_.Contains("Plyer not in leaderboard list"));
  LeadboardManager& strip = ShowStrip();
  ASSERT_EQ(strip.playerIconsList.size(), 5u);
  std::vector<std::string> scores;
  for (const auto& row : strip.playerIconsList) scores.push_back(row->score->text);
  EXPECT_EQ(scores, (std::vector<std::string>{"700", "600", "500", "400", "300"}));
  const float xs[] = {-238, -80, 78, 236, 394};
  for (size_t k = 0; k < 5; ++k) EXPECT_FLOAT_EQ(strip.playerIconsList[k]->transform().localPosition.x, xs[k]);
}

// The texts on screen in a window that read the player's best score.
int BestScoresShown(const char* window) {
  const std::string caption = Localisation::GetString("BestScore");
  int shown = 0;
  for (const Text* t : FindPopup("CanvasGlobal", window)->GetComponentsInChildren<Text>())
    if (t->enabled() && t->text.rfind(caption, 0) == 0) ++shown;
  return shown;
}

TEST_F(Friends, WithoutALoginTheBestScoreShowsOnceUnderTheCompletionWindowAndInThePlayWindow) {
  // The play window names the best score in its panel: the strip under it is the friends' alone.
  PlayerPrefs::SetInt("OpenLevel", 3);
  ShowPopup("MenuPlay");
  game_.RunFrame();
  EXPECT_EQ(BestScoresShown("MenuPlay"), 1);
  EXPECT_FALSE(FindPopup("CanvasGlobal", "MenuPlay")->Find("Leadboard/Strip")->activeSelf());
  FindPopup("CanvasGlobal", "MenuPlay")->SetActive(false);

  // The completion window names only the score just made: the player's own best stands under it.
  GameObject* offline = FindPopup("CanvasGlobal", "MenuComplete")->Find("Offlineleadboard");
  ASSERT_NE(offline, nullptr);
  EXPECT_FALSE(FindPopup("CanvasGlobal", "MenuComplete")->Find("Leadboard/Strip")->activeSelf());
  Text* label = offline->Find("Slot/Score")->GetComponent<Text>();
  for (const auto& [stored, shown] : std::vector<std::pair<int, std::string>>{{0, "0"}, {4321, "4321"}}) {
    if (stored) PlayerPrefs::SetInt("Score3", stored);
    ShowPopup("MenuComplete");
    game_.RunFrame();
    EXPECT_EQ(label->text, shown);
    EXPECT_EQ(BestScoresShown("MenuComplete"), 1);
    FindPopup("CanvasGlobal", "MenuComplete")->SetActive(false);
    EXPECT_EQ(label->text, "");
  }
}

TEST_F(Friends, FriendsStandBesideTheSignOfTheirLevelOncePictured) {
  // Level 15 is in the second group, whose sign the character is not at.
  FacebookManager::Friends = {FacebookManager::GetCurrentUserAsFriend()};
  for (int k = 1; k <= 5; ++k) FacebookManager::Friends.push_back(Friend("f" + std::to_string(k), "F", 15));
  FacebookManager::Friends.push_back(Friend("late", "Late", 15, false));
  NetworkManager::FriendsOnMapLoaded();
  game_.RunFrame();

  MapSign* sign = LevelsMap::_instance->GetMapLevelButton(15);
  ASSERT_NE(sign, nullptr);
  const Vector2 slots[] = {sign->avatarPosiont1, sign->avatarPosiont2, sign->avatarPosiont3, sign->avatarPosiont4,
                           sign->avatarPosiont4};
  for (int k = 0; k < 5; ++k) {
    const auto& f = FacebookManager::Friends[static_cast<size_t>(k + 1)];
    ASSERT_TRUE(f->avatar) << k;
    EXPECT_EQ(f->avatar->transform().position().xy(), slots[k]) << "friend " << k + 1;
    EXPECT_TRUE(f->avatar->GetComponent<SpriteRenderer>()->enabled());
    EXPECT_EQ(f->avatar->GetComponent<FriendAvatar>()->image->sprite, f->picture);
  }
  EXPECT_TRUE(sign->avatar4Placed);
  EXPECT_FALSE(FacebookManager::Friends[0]->avatar) << "the player is the character";
  // A friend without a picture waits, hidden, and shows once it comes.
  auto& late = FacebookManager::Friends.back();
  ASSERT_TRUE(late->avatar);
  EXPECT_FALSE(late->avatar->GetComponent<SpriteRenderer>()->enabled());
  late->picture = Picture("late");
  game_.RunFrames(2);
  EXPECT_TRUE(late->avatar->GetComponent<SpriteRenderer>()->enabled());
  EXPECT_EQ(late->avatar->transform().position().xy(), sign->avatarPosiont4);
  EXPECT_TRUE(log_.Contains("friend avatar"));

  // A second download keeps the avatars (one each) and places them again.
  const size_t made =
      LevelsMap::_instance->gameObject()->Find("Avatars")->GetComponent<AvatarManager>()->avatars.size();
  NetworkManager::FriendsOnMapLoaded();
  game_.RunFrame();
  EXPECT_EQ(LevelsMap::_instance->gameObject()->Find("Avatars")->GetComponent<AvatarManager>()->avatars.size(), made);
  EXPECT_EQ(FacebookManager::Friends[1]->avatar->transform().position().xy(), sign->avatarPosiont1);
}

TEST_F(Friends, TheFriendsDownloadAddsThePlayerAndEveryFriendWithTheirLevel) {
  FacebookManager::FriendNames = {{"a", "Ann"}};
  GameBackend::Data::Instance()->friendsProgress = {{"a", Scores({1, 2, 3})}, {"z", Scores({})}};
  GameDataManager::GetFriendsCallback(GameBackend::LoadingError::none);
  ASSERT_EQ(FacebookManager::Friends.size(), 3u);
  EXPECT_EQ(FacebookManager::Friends[0]->FacebookID, "me");
  EXPECT_EQ(FacebookManager::Friends[1]->Name, "Ann");
  EXPECT_EQ(FacebookManager::Friends[1]->level, 3);
  EXPECT_FALSE(FacebookManager::Friends[2]->Name.has_value());
  EXPECT_EQ(FacebookManager::Friends[2]->level, 1);
  GameDataManager::GetFriendsCallback(GameBackend::LoadingError::serverError);
  EXPECT_TRUE(log_.Contains("Get friends Error: serverError"));
  EXPECT_EQ(FacebookManager::Friends.size(), 3u);
}

}  // namespace
}  // namespace bg::testing
