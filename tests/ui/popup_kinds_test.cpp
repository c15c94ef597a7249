// What a window's name makes of it: the kind its AnimationManager acts as, whether the back key
// closes it and whether it hides itself at the end of its animation.
#include <string>

#include "engine/animation.h"
#include "engine/game_object.h"
#include "engine/input.h"
#include "support/board_fixture.h"
#include "support/goal_levels.h"
#include "ui/animation_manager.h"
#include "ui/popup_kinds.h"

namespace bg::testing {
namespace {

TEST(PopupKinds, NamesGiveTheirKindAndOnlyTheListedWindowsCloseOnTheBackKey) {
  const struct {
    const char* name;
    PopupKind kind;
    bool backKey, hidesAtEnd;
  } cases[] = {
      {"MenuPlay", PopupKind::MenuPlay, true, false},
      {"Settings", PopupKind::Settings, true, false},
      {"BoostInfo", PopupKind::BoostInfo, true, false},
      {"GemsShop", PopupKind::GemsShop, true, false},
      {"LiveShop", PopupKind::LiveShop, true, false},
      {"BoostShop", PopupKind::BoostShop, true, false},
      {"Reward", PopupKind::Reward, true, false},
      {"FacebookInfoMessage", PopupKind::FacebookInfoMessage, true, false},
      {"SocialLogin", PopupKind::SocialLogin, true, false},
      // Put away like the play window over it, so a press does not leave the map under it.
      {"MiniMap", PopupKind::MiniMap, true, false},
      {"PurchaseConfirm", PopupKind::PurchaseConfirm, true, false},
      {"NoVideo", PopupKind::NoVideo, true, false},
      // Windows that hold the game until the player chooses are not waved away.
      {"MenuPause", PopupKind::MenuPause, false, false},
      {"PreFailed", PopupKind::PreFailed, false, false},
      {"MenuComplete", PopupKind::MenuComplete, false, false},
      {"ConflictDataMessage", PopupKind::ConflictDataMessage, false, false},
      {"Tutorial", PopupKind::Tutorial, false, false},
      {"MenuGameOver", PopupKind::MenuGameOver, false, false},
      {"CompleteLabel", PopupKind::CompleteLabel, false, true},
      {"NoMoreMatches", PopupKind::NoMoreMatches, false, true},
      {"gratzWord3", PopupKind::GratzWord, false, true},
      {"bonus_gratzWord", PopupKind::GratzWord, false, true},
      // The win banner stays until the win sequence takes it away.
      {"PreCompleteBanner", PopupKind::PreCompleteBanner, false, false},
      // Only the praise words match on part of the name.
      {"MenuPlay2", PopupKind::Other, false, false},
      {"menuplay", PopupKind::Other, false, false},
      {"MyGemsShop", PopupKind::Other, false, false},
      {"", PopupKind::Other, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const PopupFacts f = PopupFactsOf(c.name);
    EXPECT_EQ(f.kind, c.kind);
    EXPECT_EQ(f.closedByBackKey, c.backKey);
    EXPECT_EQ(f.hidesAtEnd, c.hidesAtEnd);
  }
}

// A shown window of "CanvasGlobal" with only its manager, named as the test needs.
GameObject* BareWindow(World& w, const std::string& name) {
  GameObject* g = NewGameObject(name, w.Find("CanvasGlobal"));
  g->AddComponent<Animator>();
  g->AddComponent<AnimationManager>();
  return g;
}

TEST(PopupKinds, AWindowActsAsTheKindItsNameTellsWhenItWakes) {
  BoardFixture f(PlainLevel());
  World& w = f.world();
  // The settings in front, where the back key is for them.
  GameObject* stranger = BareWindow(w, "Scoreboard");
  GameObject* settings = BareWindow(w, "Settings");
  EXPECT_EQ(settings->GetComponent<AnimationManager>()->kind(), PopupKind::Settings);
  EXPECT_EQ(stranger->GetComponent<AnimationManager>()->kind(), PopupKind::Other);
  AnimationManager::PopupClosedByEscape = false;
  f.game().PressKey(KeyCode::Escape);
  f.game().RunFrame();
  EXPECT_FALSE(settings->activeSelf());
  EXPECT_TRUE(stranger->activeSelf());
  // The window took the press, so the level in play does not pause on it too.
  const GameObject* pause = w.Find("CanvasGlobal")->Find("MenuPause");
  EXPECT_FALSE(pause && pause->activeSelf());
  EXPECT_EQ(f.lm()->gameStatus(), GameState::Playing);
  EXPECT_FALSE(AnimationManager::PopupClosedByEscape);

  // At the end of its animation a praise word puts itself away; a window of no known kind stays.
  GameObject* word = BareWindow(w, "gratzWord2");
  word->GetComponent<AnimationManager>()->OnFinished();
  stranger->GetComponent<AnimationManager>()->OnFinished();
  EXPECT_FALSE(word->activeSelf());
  EXPECT_TRUE(stranger->activeSelf());
}

}  // namespace
}  // namespace bg::testing
