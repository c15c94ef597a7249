// The first-move lesson of level 1: the darkening with the move's pieces lifted above it, the hand
// gliding along the hint's swap, the first touch that ends it for the visit, and no lesson on
// other levels.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/common/board_notation.h"
#include "app/common/game_session.h"
#include "engine/game_object.h"
#include "engine/sprite_renderer.h"
#include "game/board/ai.h"
#include "game/board/item.h"
#include "game/level/level_manager.h"
#include "support/board_fixture.h"
#include "ui/tutorial_manager.h"

namespace bg::testing {
namespace {

// Only the top row has a move: (3,0) going left lines up three 0s with (0,0) and (1,0).
const std::vector<std::string> kBoard = {"0 0 1 0 2", "1 2 3 1 3", "2 3 1 2 1", "3 1 2 3 2", "1 2 3 1 3"};

class Lesson : public ::testing::Test {
 protected:
  void SetUp() override {
    data_.UseAsDataPath();
    for (int n = 1; n <= 2; ++n) WriteLevel(data_, n, PlainLevel(5, 5, 4));
    game_ = std::make_unique<HeadlessGame>(GameSetup{});
  }

  // Level n from its number, with the board above set as soon as it is played.
  void Open(int n) {
    game_->session().StartGameScene();
    game_->RunFrame();
    game_->session().OpenLevelDirect(n);
    PlayOn();
  }
  // Back to the map and into level n again, in the same visit of the scene.
  void Reopen(int n) {
    lm()->gameStatus(GameState::Map);
    game_->RunFrame();
    game_->session().OpenLevelDirect(n);
    PlayOn();
  }
  void PlayOn() {
    for (int i = 0; i < 600 && !game_->ReadyForMove(); ++i) game_->RunFrame();
    ASSERT_TRUE(game_->ReadyForMove());
    std::string error;
    ASSERT_TRUE(ApplyBoard(game_->world(), *lm(), SplitBoard(kBoard), error)) << error;
    lm()->RestartHints();
  }

  LevelManager* lm() const { return game_->level(); }
  TutorialManager& manager() const { return *game_->world().FindObjectOfType<TutorialManager>(true); }
  bool LessonShown() const { return manager().tutorial && manager().tutorial->activeSelf(); }
  GameObject* Hand() const { return manager().tutorial->Find("Hand"); }
  static int Order(const Component* c) { return c->GetComponent<SpriteRenderer>()->sortingOrder; }
  Item* ItemAt(int col, int row) const { return lm()->GetSquare(col, row, false)->item.get(); }
  Square* SquareAt(int col, int row) const { return lm()->GetSquare(col, row, false); }

  TempDir data_{"bg_lesson"};
  std::unique_ptr<HeadlessGame> game_;
};

TEST_F(Lesson, LevelOneDarkensTheBoardAndLiftsTheMovesPiecesAboveIt) {
  Open(1);
  game_->RunSeconds(1.5);  // the hint search has found the move
  ASSERT_TRUE(LessonShown());
  EXPECT_FALSE(manager().showed);
  const int darkening = Order(manager().tutorial->Find("Darkening")->GetComponent<SpriteRenderer>());
  for (int row = 0; row < 5; ++row)
    for (int col = 0; col < 5; ++col) {
      SCOPED_TRACE(std::to_string(col) + " " + std::to_string(row));
      const bool lifted = row == 0 && (col == 0 || col == 1 || col == 3);
      EXPECT_EQ(Order(SquareAt(col, row)) > darkening, lifted);
      EXPECT_EQ(Order(ItemAt(col, row)) > darkening, lifted);
      if (lifted) {
        EXPECT_EQ(Order(SquareAt(col, row)), TutorialManager::kLiftedCellOrder);
        EXPECT_EQ(Order(ItemAt(col, row)), TutorialManager::kLiftedPieceOrder);
      }
    }
  // Sorted farthest first from the piece the hint named first, the moving one: (0,0), (1,0), (3,0).
  ASSERT_EQ(manager().items.size(), 3u);
  const std::vector<Vector3> at = manager().GetItemsPositions();
  ASSERT_EQ(at.size(), 3u);
  EXPECT_EQ(at[0], ItemAt(0, 0)->transform().position());
  EXPECT_EQ(at[1], ItemAt(1, 0)->transform().position());
  EXPECT_EQ(at[2], ItemAt(3, 0)->transform().position());
}

TEST_F(Lesson, TheHandGlidesFromTheMovingPieceToTheCellItSwapsIntoAndStartsOver) {
  Open(1);
  game_->RunSeconds(1.5);
  ASSERT_TRUE(LessonShown());
  const Vector3 from = SquareAt(3, 0)->transform().position();
  const Vector3 to = SquareAt(2, 0)->transform().position();
  const float width = from.x - to.x;
  ASSERT_GT(width, 0.5f);
  // Over two seconds the hand stays on the top row between the two cells, never past them, and
  // both ends are reached; moving left except when it starts over.
  float least = 1e9f, most = -1e9f;
  int restarts = 0;
  float last = Hand()->transform().position().x;
  for (int frame = 0; frame < 120; ++frame) {
    game_->RunFrame();
    const Vector3 at = Hand()->transform().position();
    EXPECT_NEAR(at.y, from.y, 1e-3f);
    least = std::min(least, at.x);
    most = std::max(most, at.x);
    if (at.x > last + 1e-4f) ++restarts;
    last = at.x;
  }
  EXPECT_NEAR(least, to.x, 0.02f);
  EXPECT_NEAR(most, from.x, 0.02f);
  // One cell at one unit a second, then a step's pause: about two glides in two seconds.
  EXPECT_GE(restarts, 1);
  EXPECT_LE(restarts, 3);
}

TEST_F(Lesson, TheFirstTouchEndsItForTheRestOfTheVisit) {
  Open(1);
  game_->RunSeconds(1.5);
  ASSERT_TRUE(LessonShown());
  game_->Tap(SquareAt(4, 4)->transform().position());
  EXPECT_FALSE(LessonShown());
  EXPECT_TRUE(manager().showed);
  for (const auto& [col, row] : std::vector<std::pair<int, int>>{{0, 0}, {1, 0}, {3, 0}}) {
    EXPECT_EQ(Order(SquareAt(col, row)), 0);
    EXPECT_EQ(Order(ItemAt(col, row)), 2);
  }
  Reopen(1);
  game_->RunSeconds(2);
  EXPECT_FALSE(LessonShown()) << "once per visit of the scene";
}

TEST_F(Lesson, ATouchBeforeTheMoveIsFoundMeansNoLessonAndOtherLevelsHaveNone) {
  Open(1);
  game_->Tap(SquareAt(4, 4)->transform().position());
  game_->RunSeconds(2);
  EXPECT_FALSE(LessonShown());

  game_.reset();  // a new start: the scene is visited afresh
  game_ = std::make_unique<HeadlessGame>(GameSetup{});
  Open(2);
  game_->RunSeconds(2);
  EXPECT_FALSE(LessonShown());
  EXPECT_FALSE(manager().showed);
  EXPECT_TRUE(manager().items.empty());
}

}  // namespace
}  // namespace bg::testing
