// Boosts on the board: what a touch does with a boost armed, the boosts that act at once, the
// locking of the other buttons, the pre-level boosts on a fresh board and the colour conversion
// the colour bomb asks for.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/render.h"
#include "engine/world.h"
#include "game/board/board_art.h"
#include "game/board/item.h"
#include "game/board/square.h"
#include "game/level/boost_animation.h"
#include "game/level/level_manager.h"
#include "platform/player_prefs.h"
#include "progress/boost_icon.h"
#include "progress/init_script.h"
#include "support/board_fixture.h"

namespace bg {
namespace {

using testing::Art;
using testing::BoardFixture;
using testing::ListenTo;
using testing::PlainLevel;
using testing::Played;
using testing::RunFor;

// Row 2, counted from zero, holds the three kinds of piece that a boost treats differently: the
// colour bomb in column 2, an ordinary piece in column 3 and the ingredient in column 4. The tests
// pass kBoard and kBoard + 7 as the begin and end of the seven rows.
const char* kBoard[] = {"x x x x x x x", "x x x x x x x", "x x b 0 i1 x x", "x x x x x x x",
                        "x x x x x x x", "x x x x x x x", "x x x x x x x"};

// A 7 by 7 board with one button for each of four boosts. Each button is registered with the level
// manager and also kept in icons, so a test can arm it by type and then check the lock on every
// button.
class BoardBoosts : public ::testing::Test {
 protected:
  // The level text is a parameter so that a derived fixture can open the same board under another
  // kind of limit.
  explicit BoardBoosts(const std::string& level = PlainLevel(7, 7, 5)) : f(level) {
    // InitScript is reached through a single Instance, so one is created only when none exists
    // yet.
    if (!InitScript::Instance) f.world().CreateGameObject("InitScript")->AddComponent<InitScript>();
    ListenTo({"boostBomb", "boostColorReplace"});
    f.lm()->blinking.blinkTimer = 1e9f;
    for (BoostType t : {BoostType::ExtraMoves, BoostType::Bomb, BoostType::Hand, BoostType::Random_color}) {
      auto* icon = f.world().CreateGameObject("Boost")->AddComponent<BoostIcon>();
      icon->type = t;
      icons.push_back(icon);
      f.lm()->boosts.InGameBoosts.emplace_back(icon);
    }
  }
  // Gives nullptr for a type without a button here, such as BoostType::None, so callers must ask
  // for one of the four created above.
  BoostIcon* Icon(BoostType t) {
    for (auto& i : icons)
      if (i->type == t) return i.get();
    return nullptr;
  }

  // Must stay declared before icons: the constructor body needs its world to create the buttons,
  // and members are destroyed in reverse order, so the references go before the world they point
  // into.
  BoardFixture f;
  std::vector<Ref<BoostIcon>> icons;
};

// The cases share one fixture, so each sets up the board and the counts afresh and ends with the
// finger lifted and nothing armed. A case with an effect expects the boost to be spent; one
// without expects a normal drag and the boost still armed.
TEST_F(BoardBoosts, ArmedBoostDecidesWhatATouchDoes) {
  struct Case {
    const char* name;
    BoostType boost;
    int col;             // the touched piece in row 2: 2 colour bomb, 3 ordinary, 4 ingredient
    const char* effect;  // the effect made, or none: the touch starts a drag instead
    const char* sound;
  };
  const Case cases[] = {
      {"bomb on a piece", BoostType::Bomb, 3, "bomb", "boostBomb"},
      {"bomb on a colour bomb", BoostType::Bomb, 2, nullptr, nullptr},
      {"bomb on an ingredient", BoostType::Bomb, 4, nullptr, nullptr},
      {"new colour on a piece", BoostType::Random_color, 3, "random_color_item", "boostColorReplace"},
      {"new colour on an ingredient", BoostType::Random_color, 4, "random_color_item", "boostColorReplace"},
      {"new colour on a colour bomb", BoostType::Random_color, 2, nullptr, nullptr},
      {"hand", BoostType::Hand, 3, nullptr, nullptr},
      {"none", BoostType::None, 3, nullptr, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    f.game().Settle();
    f.SetBoard(Art({kBoard, kBoard + 7}));
    // Set again for each case, because both using a boost and putting it away lower the count.
    // Starting from 2, a used boost must leave exactly 1.
    PlayerPrefs::SetInt("Bomb", 2);
    PlayerPrefs::SetInt("Random_color", 2);
    PlayerPrefs::SetInt("Hand", 2);
    if (c.boost != BoostType::None) f.lm()->ActivatedBoost(Icon(c.boost));
    // Drops the sounds recorded so far, so that a match below comes from this touch and not from
    // arming the boost or from an earlier case.
    f.game().audio().TakeSounds();
    Item* piece = f.ItemAt(c.col, 2);
    f.game().PressAt(f.CellCenter(c.col, 2));
    f.game().RunFrame();
    GameObject* fx = c.effect ? f.world().Find(c.effect) : nullptr;
    if (c.effect) {
      ASSERT_NE(fx, nullptr);
      EXPECT_EQ(fx->transform().position().xy(), piece->transform().position().xy());
      EXPECT_EQ(fx->GetComponent<SpriteRenderer>()->sortingOrder, 4);
      EXPECT_EQ(fx->GetComponent<BoostAnimation>()->square.get(), f.SquareAt(c.col, 2));
      EXPECT_TRUE(Played(f, c.sound));
      EXPECT_TRUE(f.lm()->DragBlocked());
      EXPECT_FALSE(piece->dragThis);
      // The boost is used up: disarmed, one fewer owned, the other buttons free again.
      EXPECT_EQ(f.lm()->ActivatedBoost()->type, BoostType::None);
      EXPECT_EQ(PlayerPrefs::GetInt(c.boost == BoostType::Bomb ? "Bomb" : "Random_color"), 1);
      for (auto& i : icons) EXPECT_FALSE(i->locked);
      // The effect is removed before its animation has run out, so the test has to unblock the
      // board itself. Left blocked, the board would ignore the press of the next case.
      f.world().Destroy(fx);
      f.lm()->DragBlocked(false);
    } else {
      EXPECT_TRUE(piece->dragThis);
      // With nothing armed, ActivatedBoost() still gives an icon, one whose type is None, so the
      // same check serves the last case too.
      EXPECT_EQ(f.lm()->ActivatedBoost()->type, c.boost);
    }
    f.game().ReleaseAt(f.CellCenter(c.col, 2));
    f.game().RunFrame();
    EXPECT_FALSE(piece->dragThis);
    f.lm()->ActivatedBoost(nullptr);
  }
}

// The blocked board must refuse both things a press can do: start a drag and use the armed boost.
// The boost stays armed for a later touch.
TEST_F(BoardBoosts, NoTouchIsTakenWhileTheBoardIsBusy) {
  f.SetBoard(Art({kBoard, kBoard + 7}));
  f.lm()->ActivatedBoost(Icon(BoostType::Bomb));
  f.lm()->DragBlocked(true);
  f.game().PressAt(f.CellCenter(3, 2));
  f.game().RunFrame();
  EXPECT_FALSE(f.ItemAt(3, 2)->dragThis);
  EXPECT_EQ(f.world().Find("bomb"), nullptr);
  EXPECT_EQ(f.lm()->ActivatedBoost()->type, BoostType::Bomb);
  f.game().ReleaseAt(f.CellCenter(3, 2));
  f.lm()->DragBlocked(false);
}

TEST_F(BoardBoosts, AFingerOnAWindowOverTheBoardDoesNotTouchThePiecesBeneath) {
  f.SetBoard(Art({kBoard, kBoard + 7}));
  f.world().Find("CanvasGlobal")->Find("BoostShop")->SetActive(true);
  // Gives the window time to open before the press. No boost is armed, so on an uncovered board
  // this press would start a drag.
  f.game().RunSeconds(0.5);
  f.game().PressAt(f.CellCenter(3, 3));
  f.game().RunFrame();
  EXPECT_FALSE(f.ItemAt(3, 3)->dragThis);
  f.game().ReleaseAt(f.CellCenter(3, 3));
}

// Puts the boost away through the manager, by arming nullptr, which charges for it: the count goes
// from 1 to 0. Tapping the button a second time, as in the next test, is the free way out.
TEST_F(BoardBoosts, ArmedBoostLocksTheOtherButtonsUntilPutAway) {
  PlayerPrefs::SetInt("Hand", 1);
  f.lm()->ActivatedBoost(Icon(BoostType::Hand));
  for (auto& i : icons) EXPECT_EQ(i->locked, i->type != BoostType::Hand);
  f.lm()->ActivatedBoost(nullptr);
  for (auto& i : icons) EXPECT_FALSE(i->locked);
  EXPECT_EQ(PlayerPrefs::GetInt("Hand"), 0);  // put away during play counts as used
}

TEST_F(BoardBoosts, TappingTheArmedBoostAgainPutsItAwayUnused) {
  PlayerPrefs::SetInt("Bomb", 1);
  BoostIcon* bomb = Icon(BoostType::Bomb);
  // The button's own ActivateBoost works as a toggle: the first call arms the boost, the second
  // disarms it and frees the other buttons while the count stays at 1.
  bomb->ActivateBoost();
  ASSERT_EQ(f.lm()->ActivatedBoost(), bomb);
  bomb->ActivateBoost();
  EXPECT_EQ(f.lm()->ActivatedBoost()->type, BoostType::None);
  for (auto& i : icons) EXPECT_FALSE(i->locked);
  EXPECT_EQ(PlayerPrefs::GetInt("Bomb"), 1) << "a change of mind costs nothing";
}

// The board with the touched piece at (3, 3) and what stands around it.
const char* kAround[] = {"0 1 2 0 1 2 0", "1 2 0 1 2 0 1", "2 0 1h b 0 1 2", "0 1 2 0 i1 2 0",
                         "1 2 0 1 2 0 1", "2 0 1 2 0 1 2", "0 1 2 0 1 2 0"};

// Runs until the effect has acted and gone (the board starts looking for lines a moment later).
void RunUntilActed(BoardFixture& f, const char* effect) {
  // The cap of 120 frames turns an effect that never ends into a failed check instead of an
  // endless loop.
  for (int i = 0; i < 120 && f.world().Find(effect); ++i) f.game().RunFrame();
  // A failed ASSERT leaves this helper but not the test that called it, so the caller's later
  // checks still run.
  ASSERT_EQ(f.world().Find(effect), nullptr);
}

TEST_F(BoardBoosts, TheBombTakesTheTouchedPieceAndTheBoardSettles) {
  f.SetBoard(Art({kAround, kAround + 7}));
  PlayerPrefs::SetInt("Bomb", 1);
  f.lm()->ActivatedBoost(Icon(BoostType::Bomb));
  // Held as a Ref because the piece is destroyed during the test: the reference then tests as
  // false, where a raw pointer would dangle.
  Ref<Item> target = f.ItemAt(3, 3);
  const int score = LevelManager::Score;
  f.game().PressAt(f.CellCenter(3, 3));
  f.game().RunFrame();
  f.game().ReleaseAt(f.CellCenter(3, 3));
  RunUntilActed(f, "bomb");
  f.game().RunFrame();
  // One frame after the effect has gone, the piece may still exist while it is being destroyed, so
  // either state passes. Once the board has settled it must be gone.
  EXPECT_TRUE(!target || target->destroying);
  ASSERT_TRUE(f.game().Settle());
  EXPECT_FALSE(target);
  EXPECT_GT(LevelManager::Score, score);
  EXPECT_FALSE(f.lm()->DragBlocked());
  EXPECT_EQ(PlayerPrefs::GetInt("Bomb"), 0);
  EXPECT_NE(f.ItemAt(3, 3), nullptr) << "a new piece fell into its place";
}

// The nine cells in columns 2 to 4 and rows 2 to 4 hold six ordinary pieces, a striped one, a
// colour bomb and an ingredient, so one touch covers both the pieces that change and those that
// must not.
TEST_F(BoardBoosts, TheColourChangeRecoloursOnlyTheOrdinaryPiecesAroundTheTouchedOne) {
  f.SetBoard(Art({kAround, kAround + 7}));
  const auto before = f.Board();
  PlayerPrefs::SetInt("Random_color", 1);
  f.lm()->ActivatedBoost(Icon(BoostType::Random_color));
  std::vector<int> colours;
  // Filled row by row, and the check below walks the cells in the same order with k. The colour
  // bomb at (3, 2) is entry 1 and the ingredient at (4, 3) is entry 5.
  for (int r = 2; r <= 4; ++r)
    for (int c = 2; c <= 4; ++c) colours.push_back(f.ItemAt(c, r)->COLOR);
  f.game().PressAt(f.CellCenter(3, 3));
  f.game().RunFrame();
  f.game().ReleaseAt(f.CellCenter(3, 3));
  // The colours have to be compared at this point, before the board settles: lines formed by the
  // new colours would remove pieces and change cells outside the neighbourhood as well.
  RunUntilActed(f, "random_color_item");
  EXPECT_TRUE(f.lm()->DragBlocked()) << "the board is busy until it has looked for lines";
  size_t k = 0;
  for (int r = 2; r <= 4; ++r)
    for (int c = 2; c <= 4; ++c, ++k) {
      SCOPED_TRACE(std::to_string(c) + " " + std::to_string(r));
      const Item* it = f.ItemAt(c, r);
      if (it->currentType == ItemsTypes::NONE)
        EXPECT_NE(it->COLOR, colours[k]);
      else
        EXPECT_EQ(it->COLOR, colours[k]);  // the striped piece, the colour bomb and the ingredient keep theirs
    }
  // Outside the touched piece's neighbourhood nothing changed.
  const auto was = testing::SplitBoard(before), is = testing::SplitBoard(f.Board());
  for (size_t r = 0; r < 7; ++r)
    for (size_t c = 0; c < 7; ++c)
      if (r < 2 || r > 4 || c < 2 || c > 4) {
        EXPECT_EQ(is[r][c], was[r][c]) << c << " " << r;
      }
  EXPECT_EQ(PlayerPrefs::GetInt("Random_color"), 0);
  ASSERT_TRUE(f.game().Settle());
  EXPECT_FALSE(f.lm()->DragBlocked());
}

// This boost needs no touch. Arming it adds five moves, 3 + 5 = 8, takes one from the count and
// leaves nothing armed and no button locked.
TEST_F(BoardBoosts, ExtraMovesActAtOnce) {
  PlayerPrefs::SetInt("ExtraMoves", 2);
  f.lm()->level.Limit = 3;
  f.lm()->ActivatedBoost(Icon(BoostType::ExtraMoves));
  EXPECT_EQ(f.lm()->level.Limit, 8);
  EXPECT_EQ(f.lm()->ActivatedBoost()->type, BoostType::None);
  EXPECT_EQ(PlayerPrefs::GetInt("ExtraMoves"), 1);
  for (auto& i : icons) EXPECT_FALSE(i->locked);
}

class TimedBoardBoosts : public BoardBoosts {
 protected:
  TimedBoardBoosts() : BoardBoosts(Timed(PlainLevel(7, 7, 5))) {}
  // Static because it runs before the base class is constructed. Both texts are ten characters
  // long, so the rest of the level is untouched. If PlainLevel stopped writing "LIMIT 0/30", find
  // would return npos and replace would throw.
  static std::string Timed(std::string level) { return level.replace(level.find("LIMIT 0/30"), 10, "LIMIT 1/60"); }
};

TEST_F(TimedBoardBoosts, ExtraMovesOnATimedLevelGiveThirtySeconds) {
  ASSERT_EQ(f.lm()->level.limitType, LIMIT::TIME);
  PlayerPrefs::SetInt("ExtraMoves", 1);
  // Read just before arming, so the check holds even if the clock has already moved since the
  // level opened.
  const int limit = f.lm()->level.Limit;
  f.lm()->ActivatedBoost(Icon(BoostType::ExtraMoves));
  EXPECT_EQ(f.lm()->level.Limit, limit + 30);
}

// The stored counts say how many boosts are owned, the Boost fields how many pieces to convert:
// one owned package boost makes five packages. The exact totals of 5, 1 and 5 also show that no
// conversion overwrote another among the 49 pieces.
TEST_F(BoardBoosts, PreLevelBoostsConvertRandomPiecesOnceAndAreSpent) {
  f.SetBoard(Art({"x x x x x x x", "x x x x x x x", "x x x x x x x", "x x x x x x x", "x x x x x x x", "x x x x x x x",
                  "x x x x x x x"}));
  RunFor(f, 0.3);
  PlayerPrefs::SetInt("Packages", 1);
  PlayerPrefs::SetInt("Colorful_bomb", 1);
  PlayerPrefs::SetInt("Stripes", 1);
  f.lm()->boosts.BoostPackage = 5;
  f.lm()->boosts.BoostColorfullBomb = 1;
  f.lm()->boosts.BoostStriped = 5;
  f.lm()->SetPreBoosts();
  f.lm()->SetPreBoosts();  // a later filling of the same level converts nothing more
  RunFor(f, 0.1);
  int packages = 0, bombs = 0, stripes = 0;
  for (Item* it : f.lm()->board.GetItems()) {
    packages += it->currentType == ItemsTypes::PACKAGE;
    bombs += it->currentType == ItemsTypes::BOMB && it->COLOR == kColorBombColor;
    // Either direction counts, since the boost asks for striped pieces without naming one.
    stripes += it->currentType == ItemsTypes::VERTICAL_STRIPPED || it->currentType == ItemsTypes::HORIZONTAL_STRIPPED;
  }
  EXPECT_EQ(packages, 5);
  EXPECT_EQ(bombs, 1);
  EXPECT_EQ(stripes, 5);
  EXPECT_EQ(PlayerPrefs::GetInt("Packages"), 0);
  EXPECT_EQ(PlayerPrefs::GetInt("Colorful_bomb"), 0);
  EXPECT_EQ(PlayerPrefs::GetInt("Stripes"), 0);
  EXPECT_EQ(f.lm()->boosts.BoostPackage + f.lm()->boosts.BoostColorfullBomb + f.lm()->boosts.BoostStriped, 0);
}

// Colour 0 stands at (0, 0), (4, 1) and (5, 5). Converting to NONE puts these three pieces on the
// destroyAnyway list, which is cleared first so that the size counts this call alone.
TEST_F(BoardBoosts, ColourConversionToPlainPiecesQueuesThemForTheNextPass) {
  f.SetBoard(Art({"0 x x x x x x", "x x x x 0 x x", "x x x x x x x", "x x x x x x x", "x x x x x x x", "x x x x x 0 x",
                  "x x x x x x x"}));
  RunFor(f, 0.3);
  f.lm()->resolution.destroyAnyway.clear();
  f.lm()->SetTypeByColor(0, ItemsTypes::NONE);
  ASSERT_EQ(f.lm()->resolution.destroyAnyway.size(), 3u);
  for (auto& it : f.lm()->resolution.destroyAnyway) EXPECT_EQ(it->COLOR, 0);
  // Striped conversion draws a direction per piece; a colour that is not on the board changes nothing.
  f.lm()->resolution.destroyAnyway.clear();
  f.lm()->SetTypeByColor(4, ItemsTypes::HORIZONTAL_STRIPPED);
  RunFor(f, 0.05);
  for (Item* it : f.lm()->board.GetItems()) EXPECT_EQ(it->currentType, ItemsTypes::NONE);
  EXPECT_TRUE(f.lm()->resolution.destroyAnyway.empty());
}

}  // namespace
}  // namespace bg
