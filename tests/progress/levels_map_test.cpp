// The level map's rules on the game scene's own map of twelve groups, with level files of the
// test's own for the first 40: which levels open by the stars stored, the repair of a gap in the stars, the group signs
// lighting up, completing levels, choosing a level, and where the character goes.
#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/log.h"
#include "engine/render.h"
#include "support/map_helpers.h"
#include "ui/animation_manager.h"
#include "ui/level_button.h"

namespace bg::testing {
namespace {

std::set<int> OpenLevels(const LevelsMap& map) {
  std::set<int> open;
  for (const Ref<MapLevel>& l : map.mapLevels())
    if (!l->IsLocked) open.insert(l->Number);
  return open;
}

std::vector<bool> GroupsLit() {
  std::vector<bool> lit;
  for (int g = 0; g < 4; ++g) lit.push_back(GroupSign(g)->interactable && GroupSign(g)->Active->activeSelf());
  return lit;
}

std::map<int, int> Stars(int from, int to, int count = 1) {
  std::map<int, int> s;
  for (int n = from; n <= to; ++n) s[n] = count;
  return s;
}

struct UnlockCase {
  const char* what;
  std::map<int, int> stars;
  std::set<int> open;
  int latest;
  std::vector<bool> groups;
};

TEST(LevelsMap, LevelsOpenByTheStarsOfTheLevelBeforeAndGroupsLightUpWithTheirFirstLevel) {
  std::map<int, int> gap = Stars(1, 4);
  gap[6] = 2;  // level 5 never won, level 6 won anyway (progress from elsewhere)
  std::map<int, int> ten = Stars(1, 10);
  ten[5] = 3;
  const UnlockCase cases[] = {
      {"nothing won", {}, {1}, 1, {true, false, false, false}},
      {"the first ten won", ten, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}, 11, {true, true, false, false}},
      {"a gap at level 5", gap, {1, 2, 3, 4, 5, 6, 7}, 7, {true, false, false, false}},
      {"every level won", Stars(1, 40, 2), {}, 40, {true, true, true, true}},
  };
  for (const UnlockCase& c : cases) {
    SCOPED_TRACE(c.what);
    MapGame g(c.stars);
    std::set<int> open = c.open;
    if (open.empty())
      for (int n = 1; n <= 40; ++n) open.insert(n);
    EXPECT_EQ(OpenLevels(g.map()), open);
    EXPECT_EQ(g.map().GetLastestReachedLevel(), c.latest);
    EXPECT_EQ(GroupsLit(), c.groups);
  }
}

TEST(LevelsMap, TheRepairOpensALevelTheRuleLocksButKeepsItsStars) {
  std::map<int, int> stars = Stars(1, 4);
  stars[6] = 2;
  MapGame g(stars);
  EXPECT_TRUE(LevelsMap::IsLevelLocked(6));  // the rule alone
  MapLevel* six = g.map().GetLevel(6);
  EXPECT_FALSE(six->IsLocked);
  EXPECT_EQ(six->StarsCount, 2);
  EXPECT_TRUE(six->separateStars->activeSelf());
  EXPECT_TRUE(g.map().GetLevel(8)->IsLocked);

  // Chosen on the map, the repaired level opens its play window like any other.
  int selected = 0;
  LevelsMap::LevelSelected.Subscribe([&](const LevelReachedEventArgs& a) { selected = a.Number; }, &selected);
  LevelsMap::OnLevelSelected(6);
  EXPECT_EQ(selected, 6);
  // A locked level beyond the latest reached one is not chosen.
  selected = 0;
  LevelsMap::OnLevelSelected(8);
  EXPECT_EQ(selected, 0);
  LevelsMap::LevelSelected.UnsubscribeOwner(&selected);

  // The mini-map agrees with the map.
  MiniMap::Instance->ShowMiniMap(0);
  EXPECT_FALSE(MiniMap::Instance->LevelButtons[5]->Locked->activeSelf());
  EXPECT_TRUE(MiniMap::Instance->LevelButtons[7]->Locked->activeSelf());
}

TEST(LevelsMap, StarsShowSeparatelyOrAsOnePictureOrNotAtAll) {
  MapGame g(std::map<int, int>{{1, 2}});
  LevelsMap& map = g.map();
  const MapLevel& one = *map.GetLevel(1);
  auto shown = [](const Ref<GameObject>& o) { return o && o->activeSelf(); };
  EXPECT_TRUE(shown(one.separateStars));
  EXPECT_TRUE(one.separateStars->Find("Star2")->activeSelf());
  EXPECT_FALSE(one.separateStars->Find("Star3")->activeSelf());
  EXPECT_FALSE(one.solidStars->gameObject()->activeSelf());
  map.SetStarsType(StarsType::Solid);
  EXPECT_FALSE(shown(one.separateStars));
  EXPECT_TRUE(one.solidStars->gameObject()->activeSelf());
  EXPECT_EQ(one.solidStars->sprite, one.solidStarSprites[1]);
  map.SetStarsEnabled(false);
  EXPECT_FALSE(shown(one.separateStars) || one.solidStars->gameObject()->activeSelf());
  // A level without stars shows none either way.
  map.SetStarsEnabled(true);
  EXPECT_FALSE(map.GetLevel(2)->solidStars->gameObject()->activeSelf());
}

TEST(LevelsMap, CompletingALevelStoresTheBestStarsAndOpensTheNextOrSaysWhyNot) {
  MapGame g(Stars(1, 2, 3));
  struct Case {
    int level, stars;
    const char* logged;  // empty: stored
    int stored;
  };
  const Case cases[] = {
      {3, 4, "Can't complete level 3. Invalid stars count 4.", 0},
      {3, 0, "Can't complete level 3. Invalid stars count 0.", 0},
      {5, 2, "Can't complete locked level 5.", 0},
      {2, 1, "", 3},  // a worse result keeps the better one
      {3, 2, "", 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.level) + " with " + std::to_string(c.stars));
    LogCapture log;
    LevelsMap::CompleteLevel(c.level, c.stars);
    if (*c.logged) {
      EXPECT_TRUE(log.Contains(c.logged));
    }
    EXPECT_EQ(PlayerPrefs::GetInt(InitScript::GetLevelKey(c.level), 0), c.stored);
  }
  // The map follows at once: level 4 opened with the completion of level 3.
  EXPECT_FALSE(g.map().GetLevel(4)->IsLocked);
  EXPECT_EQ(g.map().GetLevel(3)->StarsCount, 2);
  LevelsMap::CompleteLevel(4);
  EXPECT_EQ(PlayerPrefs::GetInt(InitScript::GetLevelKey(4), 0), 1);
}

// A store that takes nothing.
class RefusingStore : public IMapProgressManager {
 public:
  int LoadLevelStarsCount(int) override { return 0; }
  void SaveLevelStarsCount(int, int) override { throw MapProgressError("Could not store preference value"); }
  void ClearLevelProgress(int) override {}
};

TEST(LevelsMap, AStoreThatRefusesTheStarsIsLoggedAndTheGameGoesOn) {
  MapGame g;
  LevelsMap::OverrideMapProgressManager(std::make_shared<RefusingStore>());
  LogCapture log;
  LevelsMap::CompleteLevel(1, 3);
  LevelsMap::OverrideMapProgressManager(nullptr);
  EXPECT_TRUE(log.Contains("Could not store preference value"));
  EXPECT_TRUE(g.map().GetLevel(2)->IsLocked);
}

TEST(LevelsMap, ClearingAllProgressLocksEverythingButTheFirstLevel) {
  MapGame g(Stars(1, 15));
  LevelsMap::ClearAllProgress();
  EXPECT_EQ(OpenLevels(g.map()), (std::set<int>{1}));
  EXPECT_FALSE(PlayerPrefs::HasKey(InitScript::GetLevelKey(7)));
  EXPECT_EQ(GroupsLit(), (std::vector<bool>{true, false, false, false}));
}

TEST(LevelsMap, NoLevelOrGroupBeyondTheLastLevelFileOpensOrLightsUp) {
  const struct {
    int files;  // every level up to the last file won
    std::vector<bool> groups;
  } cases[] = {{12, {true, true, false, false}}, {10, {true, false, false, false}}, {25, {true, true, true, false}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.files);
    MapGame g(Stars(1, c.files), c.files);
    std::set<int> open;
    for (int n = 1; n <= c.files; ++n) open.insert(n);
    EXPECT_EQ(OpenLevels(g.map()), open);
    EXPECT_EQ(g.map().GetLastestReachedLevel(), c.files);
    EXPECT_EQ(GroupsLit(), c.groups);
    for (int group = 0; group < 4; ++group) {
      SCOPED_TRACE(group);
      MiniMap::Instance->CloseMiniMap();
      g.game().RunSeconds(0.5);
      LogCapture log;
      MiniMap::Instance->ShowMiniMap(group);
      if (group * 10 + 1 > c.files) {
        EXPECT_FALSE(MiniMap::Instance->shown());
        EXPECT_TRUE(log.Contains("no level file"));
        continue;
      }
      ASSERT_TRUE(MiniMap::Instance->shown());
      for (int i = 0; i < 10; ++i) {
        const int level = group * 10 + i + 1;
        EXPECT_EQ(MiniMap::Instance->LevelButtons[static_cast<size_t>(i)]->Locked->activeSelf(), level > c.files)
            << level;
      }
    }
  }
}

TEST(LevelsMap, ALevelWithoutItsFileIsShownLockedAndCannotBeChosen) {
  MapGame g(Stars(1, 12), 12);
  ASSERT_NE(g.map().GetLevel(13), nullptr);
  EXPECT_TRUE(g.map().GetLevel(13)->IsLocked);
  int selected = 0;
  LevelsMap::LevelSelected.Subscribe([&](const LevelReachedEventArgs& a) { selected = a.Number; }, &selected);
  LogCapture log;
  LevelsMap::OnLevelSelected(13);
  LevelsMap::LevelSelected.UnsubscribeOwner(&selected);
  EXPECT_EQ(selected, 0);
  EXPECT_TRUE(log.Contains("Level 13 is on the map but has no level file yet"));
  EXPECT_FALSE(PopupOpen("MenuPlay"));
  // The last level to be played is the last one with a file.
  EXPECT_EQ(g.game().level()->flow.lastLevelIndex(), 12);
}

// ---- group signs and their places

TEST(MapLevelButton, MarkersTakeThePlacesUpRightDownLeftAndAFifthSharesTheFourth) {
  MapGame g;
  MapLevelButton* sign = GroupSign(2);
  sign->ResetAvatars();
  const Vector2 at = sign->transform().position().xy();
  std::vector<GameObject*> markers;
  for (int i = 0; i < 5; ++i) markers.push_back(NewGameObject("Marker" + std::to_string(i)));
  for (GameObject* m : markers) sign->PlaceAwatar(m);
  const Vector2 expected[] = {at + Vector2(0, 1), at + Vector2(1, 0), at + Vector2(0, -1), at + Vector2(-1, 0),
                              at + Vector2(-1, 0)};
  for (int i = 0; i < 5; ++i) {
    SCOPED_TRACE(i);
    EXPECT_NEAR(markers[i]->transform().position().x, expected[i].x, 1e-4);
    EXPECT_NEAR(markers[i]->transform().position().y, expected[i].y, 1e-4);
  }
  EXPECT_TRUE(sign->avatar1Placed && sign->avatar2Placed && sign->avatar3Placed && sign->avatar4Placed);
  // A marker placed again keeps its place; after a reset the first place is free again.
  sign->PlaceAwatar(markers[1]);
  EXPECT_EQ(sign->SlotOf(markers[1]), 2);
  sign->ResetAvatars();
  EXPECT_FALSE(sign->avatar1Placed || sign->avatar4Placed);
  sign->PlaceAwatar(markers[4]);
  EXPECT_EQ(sign->SlotOf(markers[4]), 1);
}

TEST(MapLevelButton, ALitSignOpensItsGroupsMiniMapUnlessAWindowIsOpen) {
  MapGame g(Stars(1, 10));
  EXPECT_TRUE(OpenGroup(g.game(), 1));
  EXPECT_EQ(TextOf(FindUI(g.world(), "CanvasGlobal", "MiniMap")->Find("Image/Ribbon/Number")), "2");
  MiniMap::Instance->CloseMiniMap();
  // An unlit sign and a sign under an open window do nothing.
  EXPECT_FALSE(OpenGroup(g.game(), 2));
  ShowPopup("GemsShop");
  EXPECT_FALSE(OpenGroup(g.game(), 0));
}

// ---- the character

Vector2 CharacterAt(LevelsMap& map) { return map.WaypointsMover->transform().position().xy(); }

TEST(LevelsMap, TheCharacterWaitsAtTheSignOfTheFurthestGroupAndTheCameraShowsIt) {
  MapGame g(Stars(1, 23));
  LevelsMap& map = g.map();
  EXPECT_EQ(map.CharacterLevel->Number, 24);
  const Vector2 slot = GroupSign(2)->avatarPosiont1;
  EXPECT_NEAR((CharacterAt(map) - slot).magnitude(), 0, 1e-4);
  EXPECT_NEAR(map.MapCamera->position().y, slot.y, 1e-3);
  // Shown again and again, it keeps its place beside the sign.
  for (int i = 0; i < 3; ++i) g.game().level()->gameStatus(GameState::Map);
  EXPECT_EQ(GroupSign(2)->SlotOf(map.WaypointsMover->gameObject()), 1);
}

TEST(LevelsMap, TeleportingPutsTheCharacterBesideTheChosenLevelsSign) {
  MapGame g(Stars(1, 23));
  LevelsMap& map = g.map();
  map.TranslationType = TranslationType::Teleportation;
  LevelsMap::OnLevelSelected(12);
  EXPECT_NEAR((CharacterAt(map) - GroupSign(1)->avatarPosiont1).magnitude(), 0, 1e-4);
  EXPECT_EQ(GroupSign(2)->SlotOf(map.WaypointsMover->gameObject()), 0);  // its old place is free
  EXPECT_EQ(map.CharacterLevel->Number, 12);
  // With confirmation on, choosing leaves it where it is.
  map.IsConfirmationEnabled = true;
  LevelsMap::OnLevelSelected(3);
  EXPECT_NEAR((CharacterAt(map) - GroupSign(1)->avatarPosiont1).magnitude(), 0, 1e-4);
}

TEST(LevelsMap, WalkingFollowsTheRoadToTheChosenLevelAndArrives) {
  MapGame g(Stars(1, 9));
  LevelsMap& map = g.map();
  ASSERT_EQ(map.TranslationType, TranslationType::Walk);
  std::vector<int> reached;
  LevelsMap::LevelReached.Subscribe([&](const LevelReachedEventArgs& a) { reached.push_back(a.Number); }, &reached);

  LogCapture log;
  LevelsMap::GoToLevel(11);  // locked: it does not go
  EXPECT_TRUE(log.Contains("Can't go to locked level number 11."));
  EXPECT_FALSE(map.WaypointsMover->moving());

  // The shortest walk: onto the road where it is nearest, then along it to level 4.
  const WaypointsPath& path = *map.WaypointsMover->Path;
  int nearest = 0;
  for (int i = 0; i < static_cast<int>(path.Waypoints.size()); ++i)
    if ((path.Waypoints[i]->transform().position().xy() - CharacterAt(map)).magnitude() <
        (path.Waypoints[nearest]->transform().position().xy() - CharacterAt(map)).magnitude())
      nearest = i;
  const std::vector<Vector2> shortest = path.Route(nearest, path.IndexOf(map.GetLevel(4)->PathPivot.get()));
  float length = (shortest.front() - CharacterAt(map)).magnitude();
  for (size_t i = 1; i < shortest.size(); ++i) length += (shortest[i] - shortest[i - 1]).magnitude();

  LevelsMap::GoToLevel(4);
  ASSERT_TRUE(map.WaypointsMover->moving());
  // It steps from beside the sign onto the nearest bit of road and keeps to the road from there,
  // without first going up to the furthest level it may play.
  const std::vector<Vector2> road = path.Route(0, static_cast<int>(path.Waypoints.size()) - 1);
  float farthest = 0;
  int frames = 0;
  for (; frames < 600 && map.WaypointsMover->moving(); ++frames) {
    g.game().RunFrame();
    float offRoad = 1e9f;
    for (Vector2 p : road) offRoad = std::min(offRoad, (p - CharacterAt(map)).magnitude());
    if (frames > 30) farthest = std::max(farthest, offRoad);
  }
  EXPECT_FALSE(map.WaypointsMover->moving());
  EXPECT_LT(farthest, 0.2f);
  EXPECT_LE(frames, static_cast<int>(length / map.WaypointsMover->Speed * 60) + 2);
  EXPECT_NEAR((CharacterAt(map) - map.GetLevel(4)->PathPivot->transform().position().xy()).magnitude(), 0, 1e-3);
  EXPECT_EQ(reached, (std::vector<int>{4}));
  EXPECT_EQ(map.CharacterLevel->Number, 4);
  LevelsMap::LevelReached.UnsubscribeOwner(&reached);
}

// ---- touches on the map

TEST(LevelsMap, TappingAnOpenStoneChoosesItsLevelAndADragScrollsWithoutChoosing) {
  MapGame g(Stars(1, 3));
  HeadlessGame& game = g.game();
  LevelsMap& map = g.map();
  MapLevel* three = map.GetLevel(3);
  const Vector3 at = three->transform().position();
  ScrollTo(at);

  // A drag that starts on the stone moves the map and chooses nothing.
  const float before = map.MapCamera->position().y;
  game.PressAt(at);
  game.RunFrame();
  EXPECT_NEAR(three->transform().localScale.x, three->restingScale().x * three->ClickScale, 1e-4);
  for (int i = 1; i <= 8; ++i) {
    game.world().input.SetPointer({270, game.world().input.pointer.y - 25});
    game.RunFrame();
  }
  game.world().input.Release(game.world().input.pointer);
  game.RunFrame();
  EXPECT_GT(map.MapCamera->position().y, before + 1);
  EXPECT_FALSE(PopupOpen("MenuPlay"));
  EXPECT_NEAR(three->transform().localScale.x, three->restingScale().x, 1e-4);

  // A tap chooses it.
  game.RunSeconds(1);
  ScrollTo(at);
  game.Tap(at);
  EXPECT_TRUE(PopupOpen("MenuPlay"));
  EXPECT_EQ(PlayerPrefs::GetInt("OpenLevel"), 3);
}

// A tap on a locked stone or a locked group's sign: it shakes with the lock's sound and opens
// nothing; an open stone does not shake.
TEST(LevelsMap, LockedStonesAndSignsShakeWhenTapped) {
  MapGame g(Stars(1, 1));
  HeadlessGame& game = g.game();
  game.audio().TakeSounds();
  struct Case {
    const char* what;
    GameObject* shaken;  // what turns
    Vector3 at;          // where the finger taps
    bool locked;
  };
  GameObject* stone3 = FindObject("LevelsMap/Levels/Level3");
  GameObject* stone2 = FindObject("LevelsMap/Levels/Level2");
  MapLevelButton* sign = GroupSign(1);
  ASSERT_TRUE(stone3 && stone2 && sign && sign->Inactive);
  const Case cases[] = {
      {"locked stone", stone3, stone3->transform().position(), true},
      {"locked sign", sign->Inactive.get(), SignTouchPoint(*sign), true},
      {"open stone", stone2, stone2->transform().position(), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ScrollTo(c.at);
    game.PressAt(c.at);
    game.RunFrame();
    game.ReleaseAt(c.at);
    game.RunFrame();
    game.RunFrame();
    EXPECT_EQ(c.shaken->transform().localRotation != 0, c.locked);
    const auto sounds = game.audio().TakeSounds();
    EXPECT_EQ(std::count(sounds.begin(), sounds.end(), "locked"), c.locked ? 1 : 0);
    game.RunSeconds(0.5);
    EXPECT_EQ(c.shaken->transform().localRotation, 0);
    EXPECT_EQ(MiniMap::Instance && MiniMap::Instance->shown(), false);
  }
}

// Back on the map after a level that opened the next, the character walks the road to it.
TEST(LevelsMap, TheCharacterWalksToTheLevelJustOpened) {
  MapGame g(Stars(1, 1));
  HeadlessGame& game = g.game();
  game.RunSeconds(0.5);
  ASSERT_TRUE(g.map().CharacterLevel);
  EXPECT_EQ(g.map().CharacterLevel->Number, 2);
  GameObject* character = g.map().WaypointsMover->gameObject();
  const Vector3 start = character->transform().position();
  GameObject* mapObject = g.map().gameObject();
  mapObject->SetActive(false);
  PlayerPrefs::SetInt(InitScript::GetLevelKey(2), 1);  // level 2 won meanwhile
  mapObject->SetActive(true);
  game.RunFrames(3);
  const Vector3 early = character->transform().position();
  EXPECT_NE(early, start) << "under way";
  EXPECT_EQ(g.map().CharacterLevel->Number, 2) << "not there at once";
  game.RunSeconds(10);
  EXPECT_EQ(g.map().CharacterLevel->Number, 3);
  EXPECT_LT(
      (character->transform().position() - FindObject("LevelsMap/Levels/Level3")->transform().position()).magnitude(),
      2.0f);
}

}  // namespace
}  // namespace bg::testing
