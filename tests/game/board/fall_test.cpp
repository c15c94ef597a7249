// Falling in the model and on screen, diagonal slides, the colour a new piece takes (and when it
// becomes an ingredient), and the idle breathing and blink of resting pieces.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "engine/animation.h"
#include "engine/audio_clip.h"
#include "engine/drawn_transform.h"
#include "engine/log.h"
#include "engine/raster.h"
#include "engine/render.h"
#include "engine/world.h"
#include "game/board/item.h"
#include "game/board/square.h"
#include "game/level/level_manager.h"
#include "progress/sound_base.h"
#include "support/board_fixture.h"

namespace bg {
namespace {

using testing::BoardFixture;

// A level with the given header lines and board rows of "BO" tokens.
std::string LevelText(const std::string& header, const std::vector<std::string>& grid) {
  std::string s = header;
  for (const auto& r : grid) s += r + "\n";
  return s;
}

std::string Header(int cols, int rows, int colors = 4, const std::string& extra = "") {
  return "MODE 0\nSIZE " + std::to_string(cols) + "/" + std::to_string(rows) + "\nLIMIT 0/30\nCOLOR LIMIT " +
         std::to_string(colors) + "\nSTARS 100/200/300\n" + extra;
}

// Idle blinking picks random pieces; keep it away from pieces a test watches.
void NoIdleBlinks(LevelManager* lm) { lm->blinking.blinkTimer = 1e9f; }

TEST(FallingModel, PiecesDropThroughHolesAndStopAtObstacles) {
  // Column 0 has a cage at row 3, column 1 a hole at row 2, column 2 a solid block at row 2.
  BoardFixture f(LevelText(Header(3, 5), {"10 10 10", "10 10 10", "10 00 14", "13 10 10", "10 10 10"}));
  NoIdleBlinks(f.lm());
  f.SetBoard({"0 1 2", "3 4 0", "1 . .", "2 3 4", "- - -"});

  for (int sweep = 0; sweep < 20; ++sweep)
    for (int col = 0; col < 3; ++col)
      for (int row = 4; row >= 0; --row) f.SquareAt(col, row)->FallOut();

  // The caged piece drops out of its cage; the piece above the hole lands below it; nothing
  // passes the solid block.
  EXPECT_EQ(f.Board(), (std::vector<std::string>{"- - 2", "0 1 0", "3 - -", "1 4 -", "2 3 4"}));
  for (int col = 0; col < 3; ++col) {
    for (int row = 0; row < 5; ++row) {
      if (Item* it = f.ItemAt(col, row)) {
        EXPECT_EQ(it->square.get(), f.SquareAt(col, row)) << col << "," << row;
      }
    }
  }
}

TEST(FallingMotion, LongFallsLandWithASquashAndSoundShortOnesSnap) {
  struct Case {
    float lift;  // world units above the resting place
    bool animated;
  };
  for (const Case c : {Case{3.0f, true}, Case{0.6f, true}, Case{0.4f, false}}) {
    SCOPED_TRACE(c.lift);
    BoardFixture f(testing::PlainLevel(3, 3, 4));
    NoIdleBlinks(f.lm());
    auto& drops = SoundBase::Instance->clips["drop"];
    if (drops.empty()) drops.push_back(std::make_shared<AudioClip>("drop", std::vector<int16_t>(10)));
    std::set<std::string> dropNames;
    for (auto& clip : drops) dropNames.insert(clip->name());
    auto countDrops = [&] {
      auto played = f.game().audio().TakeSounds();
      return std::count_if(played.begin(), played.end(), [&](const std::string& n) { return dropNames.count(n) > 0; });
    };
    countDrops();

    Item* it = f.ItemAt(1, 1);
    const Vector3 rest = Item::RestPosition(it->square.get());
    it->transform().SetPosition(rest + Vector3(0, c.lift, 0));
    it->StartFalling();
    if (!c.animated) {
      EXPECT_FALSE(it->falling);
      EXPECT_EQ(it->transform().position(), rest);
      f.game().RunFrames(3);
      EXPECT_EQ(countDrops(), 0);
      const AnimClip* clip = it->anim->current();
      EXPECT_TRUE(clip == nullptr || clip->name != "stop");
      continue;
    }
    EXPECT_TRUE(it->falling);
    // Speed starts at 10 units a second and grows each physics step: three units take ~0.24 s.
    const double start = f.world().time.time;
    float lastY = it->transform().position().y;
    while (it->falling && f.world().time.time - start < 1.0) {
      f.game().RunFrame();
      const float y = it->transform().position().y;
      EXPECT_LE(y, lastY + 1e-5f);
      EXPECT_GE(y, rest.y - 1e-5f);
      lastY = y;
    }
    ASSERT_FALSE(it->falling);
    const double took = f.world().time.time - start;
    if (c.lift > 2) {
      EXPECT_GT(took, 0.2);
      EXPECT_LT(took, 0.3);
    }
    EXPECT_EQ(it->transform().position(), rest);
    ASSERT_NE(it->anim->current(), nullptr);
    EXPECT_EQ(it->anim->current()->name, "stop");
    EXPECT_EQ(countDrops(), 1);
  }
}

TEST(FallingMotion, ANewerFallTakesOverFromARunningOne) {
  BoardFixture f(testing::PlainLevel(3, 4, 4));
  NoIdleBlinks(f.lm());
  f.SetBoard({"0 1 2", "3 0 1", "2 - 3", "1 - 2"});
  Item* it = f.ItemAt(1, 1);
  it->transform().SetPosition(it->transform().position() + Vector3(0, 3, 0));
  it->StartFalling();
  f.game().RunFrames(3);
  ASSERT_TRUE(it->falling);
  // The model moves the piece on while it is still in the air: it must end in its new cell.
  it->CheckNeedToFall(f.SquareAt(1, 3));
  it->StartFalling();
  f.game().RunSeconds(1.0);
  EXPECT_FALSE(it->falling);
  EXPECT_EQ(it->transform().position(), Item::RestPosition(f.SquareAt(1, 3)));
}

// A new piece comes in from above its column's first cell: wherever it is held above that cell
// (half over its edge, or wholly above it, in a plain column and in one that starts a row lower
// under a hole) the frame shows it only inside the column's cells.
TEST(FallingOnScreen, APieceAboveItsColumnDrawsNoPixelOutsideTheBoard) {
  BoardFixture f(LevelText(Header(4, 4), {"10 00 10 10", "10 10 10 10", "10 10 10 10", "10 10 10 10"}));
  NoIdleBlinks(f.lm());
  World& w = f.world();
  const CameraView view = ViewOf(w);
  auto screenOf = [&](int col, int row) {
    return view.ToScreen(DrawnTransformOf(f.SquareAt(col, row)->gameObject()).pos);
  };
  const float cellPx = screenOf(1, 1).x - screenOf(0, 1).x;
  const float boardBottom = screenOf(0, 3).y + cellPx / 2;
  struct Case {
    int col, topRow;
    float cellsAbove;
    bool showsInside;
  };
  const Case cases[] = {{0, 0, 0.5f, true}, {0, 0, 1.5f, false}, {1, 1, 0.5f, true}, {1, 1, 1.5f, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "column " << c.col << ", " << c.cellsAbove << " cells above");
    Item* it = f.ItemAt(c.col, c.topRow);
    ASSERT_NE(it, nullptr);
    const Vector3 home = it->transform().position();
    const float cellWorld = cellPx / view.ppu;
    it->transform().SetPosition(home + Vector3(0, c.cellsAbove * cellWorld, 0));
    Framebuffer with(view.w, view.h), without(view.w, view.h);
    RenderWorld(w, with);
    it->sprRenderer->SetEnabled(false);
    RenderWorld(w, without);
    it->sprRenderer->SetEnabled(true);
    it->transform().SetPosition(home);
    const Vector2 cell = screenOf(c.col, c.topRow);
    // A pixel's worth of slack for where the edges round to.
    const float x0 = cell.x - cellPx / 2 - 1, x1 = cell.x + cellPx / 2 + 1, y0 = cell.y - cellPx / 2 - 1;
    int inside = 0, outside = 0;
    for (int y = 0; y < view.h; ++y)
      for (int x = 0; x < view.w; ++x) {
        const size_t i = static_cast<size_t>(y) * view.w + x;
        if (with.px[i] == without.px[i]) continue;
        const bool in = x >= x0 && x < x1 && y >= y0 && y < boardBottom + 1;
        (in ? inside : outside)++;
      }
    EXPECT_EQ(outside, 0);
    if (c.showsInside)
      EXPECT_GT(inside, 50);
    else
      EXPECT_EQ(inside, 0);
  }
}

TEST(FallingSlide, DiagonalSlidesPreferDownRightAndRespectEdges) {
  struct Case {
    const char* name;
    std::vector<std::string> board;
    int col, row;
    int toCol, toRow;  // -1: no slide
  };
  const Case cases[] = {
      {"leftmost column slides down-right", {"0 1 2", "3 4 0", "1 - 2"}, 0, 1, 1, 2},
      {"rightmost column slides down-left", {"0 1 2", "3 4 0", "1 - 2"}, 2, 1, 1, 2},
      {"both free: down-right wins", {"0 1 2", "3 4 0", "- 3 -"}, 1, 1, 2, 2},
      {"only down-left free", {"0 1 2", "3 4 0", "- 3 1"}, 1, 1, 0, 2},
      {"bottom row never slides", {"0 1 2", "3 4 0", "1 3 -"}, 1, 2, -1, -1},
      {"nothing free", {"0 1 2", "3 4 0", "1 3 2"}, 1, 1, -1, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    BoardFixture f(testing::PlainLevel(3, 3, 5));
    NoIdleBlinks(f.lm());
    f.SetBoard(c.board);
    Item* it = f.ItemAt(c.col, c.row);
    ASSERT_NE(it, nullptr);
    const bool moved = it->GetNearEmptySquares();
    EXPECT_EQ(moved, c.toCol >= 0);
    if (c.toCol < 0) {
      EXPECT_EQ(f.ItemAt(c.col, c.row), it);
      EXPECT_EQ(f.Board(), c.board);
      continue;
    }
    EXPECT_EQ(f.ItemAt(c.toCol, c.toRow), it);
    EXPECT_EQ(it->square.get(), f.SquareAt(c.toCol, c.toRow));
    EXPECT_EQ(f.ItemAt(c.col, c.row), nullptr);
    EXPECT_TRUE(it->falling);
    // Only one slide per call, even with both diagonals free.
    int pieces = 0;
    for (const auto& r : f.Board())
      pieces += static_cast<int>(std::count_if(r.begin(), r.end(), [](char ch) { return ch >= '0' && ch <= '5'; }));
    int before = 0;
    for (const auto& r : c.board)
      before += static_cast<int>(std::count_if(r.begin(), r.end(), [](char ch) { return ch >= '0' && ch <= '5'; }));
    EXPECT_EQ(pieces, before);
    f.game().RunSeconds(0.5);
    EXPECT_FALSE(it->falling);
    EXPECT_EQ(it->transform().position(), Item::RestPosition(f.SquareAt(c.toCol, c.toRow)));
  }
}

TEST(RefillColor, NewColourAvoidsTheNeighboursThatCount) {
  // Rows 2 and 3 carry a cage at (3, 2): a caged piece cannot leave, so its colour is no threat.
  const std::string level =
      LevelText(Header(5, 4, 4), {"10 10 10 10 10", "10 10 10 10 10", "10 10 10 13 10", "10 10 10 10 10"});
  struct Case {
    const char* name;
    std::vector<std::string> board;
    int col, row, except;
    std::set<int> expected;
  };
  const Case cases[] = {
      {"three neighbours leave the fourth colour", {"3 0 0 1 3", "3 3 2 3 3", "3 3 3 3 3", "0 0 0 0 0"}, 2, 0, -1, {3}},
      {"excepting the only candidate draws from all",
       {"3 0 0 1 3", "3 3 2 3 3", "3 3 3 3 3", "0 0 0 0 0"},
       2,
       0,
       3,
       {0, 1, 2, 3}},
      {"the left neighbour counts from column 2 on",
       {"0 0 1 3 3", "3 2 3 3 3", "3 3 3 3 3", "0 0 0 0 0"},
       1,
       0,
       -1,
       {0, 3}},
      {"nothing to the right of the last column",
       {"3 3 3 0 1", "3 3 3 3 2", "3 3 3 3 3", "0 0 0 0 0"},
       4,
       0,
       -1,
       {1, 3}},
      {"a caged right neighbour does not count",
       {"3 3 3 3 3", "3 3 3 3 3", "3 0 0 1 3", "3 3 2 3 3"},
       2,
       2,
       -1,
       {1, 3}},
      {"the excepted colour is never drawn while others remain",
       {"3 3 3 3 3", "3 3 3 3 3", "3 3 0 3 3", "3 3 3 3 3"},
       2,
       2,
       0,
       {1, 2}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    BoardFixture f(level);
    NoIdleBlinks(f.lm());
    f.SetBoard(c.board);
    Item* it = f.ItemAt(c.col, c.row);
    std::set<int> seen;
    for (int i = 0; i < 200; ++i) {
      it->GenColor(c.except, false);
      seen.insert(it->COLOR);
      EXPECT_EQ(f.lm()->resolution.lastRandColor, it->COLOR);
      EXPECT_EQ(it->sprRenderer->sprite, it->items[it->COLOR]);
    }
    EXPECT_EQ(seen, c.expected);
  }
}

TEST(RefillColor, UnusableColourLimitFallsBackToTheOrdinaryColoursAndSaysSoOnce) {
  for (const std::string& colourLine : {std::string(), std::string("COLOR LIMIT 9\n")}) {
    SCOPED_TRACE(colourLine);
    LogCapture log;
    const std::string text = "MODE 0\nSIZE 6/6\nLIMIT 0/30\n" + colourLine + "STARS 100/200/300\n" +
                             "10 10 10 10 10 10\n10 10 10 10 10 10\n10 10 10 10 10 10\n"
                             "10 10 10 10 10 10\n10 10 10 10 10 10\n10 10 10 10 10 10\n";
    BoardFixture f(text);
    std::set<int> colours;
    for (Item* it : f.lm()->board.GetItems()) {
      ASSERT_NE(it, nullptr);
      colours.insert(it->COLOR);
    }
    EXPECT_GE(*colours.begin(), 0);
    EXPECT_LE(*colours.rbegin(), 5);
    EXPECT_GE(colours.size(), 5u);
    EXPECT_THAT(log.texts(), ::testing::Contains(::testing::HasSubstr("COLOR LIMIT")).Times(1));
  }
}

TEST(RefillColor, IngredientsSpawnUpToWhatIsStillNeeded) {
  struct Case {
    const char* counts;
    const char* kinds;
    int wanted1, wanted2;
  };
  for (const Case c : {Case{"3/0", "1/0", 3, 0}, Case{"1/2", "1/2", 1, 2}}) {
    SCOPED_TRACE(c.counts);
    // With one move left every new piece is a candidate.
    const std::string header =
        std::string("MODE 2\nSIZE 5/5\nLIMIT 0/1\nCOLOR LIMIT 4\nSTARS 100/200/300\nCOLLECT COUNT ") + c.counts +
        "\nCOLLECT ITEMS " + c.kinds + "\n";
    BoardFixture f(LevelText(header, std::vector<std::string>(5, "10 10 10 10 10")));
    NoIdleBlinks(f.lm());
    auto onBoard = [&](int slot) { return static_cast<int>(f.lm()->GetIngredients(slot).size()); };
    EXPECT_EQ(onBoard(0), c.wanted1);
    EXPECT_EQ(onBoard(1), c.wanted2);
    for (Item* it : f.lm()->AllItemsInScene()) {
      if (it->currentType != ItemsTypes::INGREDIENT) continue;
      EXPECT_LT(it->square->row, 4) << "no ingredient is made where it would leave at once";
      EXPECT_EQ(it->gameObject()->name, "ingredient_" + std::to_string(it->COLOR));
      EXPECT_EQ(it->sprRenderer->sprite, it->ingredientItems[it->COLOR - 1001]);
    }

    // Recolouring by the boost never makes ingredients.
    f.SetBoard(std::vector<std::string>(5, "0 1 2 3 0"));
    for (Item* it : f.lm()->board.GetItems()) it->GenColor(-1, true);
    EXPECT_EQ(onBoard(0) + onBoard(1), 0);

    // A piece in the exit row stays ordinary; elsewhere one becomes the ingredient still needed.
    f.ItemAt(2, 4)->GenColor(-1, false);
    EXPECT_EQ(f.ItemAt(2, 4)->currentType, ItemsTypes::NONE);
    int made = 0;
    for (int row = 0; row < 4; ++row)
      for (int col = 0; col < 5; ++col) {
        f.ItemAt(col, row)->GenColor(-1, false);
        made += f.ItemAt(col, row)->currentType == ItemsTypes::INGREDIENT;
      }
    EXPECT_EQ(made, c.wanted1 + c.wanted2);
    EXPECT_EQ(onBoard(0), c.wanted1);
    EXPECT_EQ(onBoard(1), c.wanted2);
  }
}

TEST(RefillColor, PresetSpecialKindKeepsItsColourAndStandsInItsCell) {
  BoardFixture f(testing::PlainLevel(3, 3, 4));
  NoIdleBlinks(f.lm());
  f.SetBoard({"0 1 2", "3 - 1", "2 0 3"});
  Square* sq = f.SquareAt(1, 1);
  Item* it = sq->GenItem(true);
  it->NextType(ItemsTypes::VERTICAL_STRIPPED);
  it->SetColor(2);
  f.game().RunFrame();
  EXPECT_EQ(it->currentType, ItemsTypes::VERTICAL_STRIPPED);
  EXPECT_EQ(it->COLOR, 2);
  EXPECT_EQ(it->sprRenderer->sprite, it->stripedItems[2].vertical);
  EXPECT_FALSE(it->falling);
  EXPECT_EQ(it->transform().position(), sq->transform().position());
}

TEST(FallingIdle, RestingPiecesBreatheWithinTheirScale) {
  BoardFixture f(testing::PlainLevel(4, 4, 4));
  NoIdleBlinks(f.lm());
  std::vector<Ref<Item>> pieces;
  for (Item* it : f.lm()->board.GetItems()) pieces.push_back(it);
  std::vector<float> minX(pieces.size(), 10), maxXAfterMin(pieces.size(), 0);
  for (int frame = 0; frame < 60 * 6; ++frame) {
    f.game().RunFrame();
    for (size_t i = 0; i < pieces.size(); ++i) {
      const Vector3 s = pieces[i]->transform().localScale;
      ASSERT_GE(s.x, 0.55f - 0.002f);
      ASSERT_LE(s.x, 0.6f + 0.002f);
      ASSERT_NEAR(s.x + s.y, 1.2f, 1e-4f);
      if (s.x < minX[i]) {
        minX[i] = s.x;
        maxXAfterMin[i] = 0;
      }
      maxXAfterMin[i] = std::max(maxXAfterMin[i], s.x);
    }
  }
  // Every piece went down towards 0.55 and at least part of the way back.
  for (size_t i = 0; i < pieces.size(); ++i) {
    EXPECT_LT(minX[i], 0.575f) << i;
    EXPECT_GT(maxXAfterMin[i], minX[i] + 0.005f) << i;
  }
}

// Every start of the breathing adds one more instance on top of those running; each takes a
// step per physics step (and one at once), and all of them end when the piece is deactivated.
TEST(FallingIdle, EveryStartAddsABreathingInstanceUntilThePieceIsDeactivated) {
  BoardFixture f(testing::PlainLevel(3, 3, 4));
  NoIdleBlinks(f.lm());
  Item* it = f.ItemAt(1, 1);
  GameObject* g = it->gameObject();
  g->SetActive(false);
  g->SetActive(true);
  const Vector3 still = g->transform().localScale;
  f.game().RunSeconds(0.5);
  EXPECT_EQ(g->transform().localScale, still) << "deactivation stops the breathing";

  struct Case {
    int starts;
    float minSpeed, maxSpeed;  // summed speeds of the instances
  };
  for (const Case c : {Case{1, 0.02f, 0.07f}, Case{4, 0.08f, 0.28f}}) {
    SCOPED_TRACE(c.starts);
    g->SetActive(false);
    g->SetActive(true);
    const float x0 = it->transform().localScale.x, y0 = it->transform().localScale.y;
    const double frameDt = f.world().time.deltaTime;
    it->StartIdleAnim();
    for (int i = 1; i < c.starts; ++i) it->SetAppeared();
    const uint64_t steps0 = f.world().time.fixedStepCount;
    f.game().RunFrames(6);
    const double steps = static_cast<double>(f.world().time.fixedStepCount - steps0);
    ASSERT_GT(steps, 2);
    // All went down together: one step at the start with the frame time, then one per physics step.
    const double span = frameDt + steps * f.world().time.fixedDeltaTime;
    const Vector3 s = it->transform().localScale;
    EXPECT_GE(x0 - s.x, span * c.minSpeed - 1e-6);
    EXPECT_LE(x0 - s.x, span * c.maxSpeed + 1e-6);
    EXPECT_NEAR(s.y - y0, x0 - s.x, 1e-6);
  }
}

TEST(FallingIdle, BlinkShowsFramesTwoFourTwoAndEndsOnOne) {
  BoardFixture f(testing::PlainLevel(3, 3, 4));
  NoIdleBlinks(f.lm());
  f.SetBoard({"0 1 2", "3 2 1", "2 0 3"});
  Item* it = f.ItemAt(1, 1);
  const auto& frames = it->blinkFrames[2];
  it->StartBlinkAnimation();
  // Frames change every 0.1 s; look half-way between the changes.
  std::vector<SpritePtr> shown;
  f.game().RunSeconds(0.05);
  for (int i = 0; i < 4; ++i) {
    shown.push_back(it->sprRenderer->sprite);
    f.game().RunSeconds(0.1);
  }
  EXPECT_EQ(shown, (std::vector<SpritePtr>{frames[1], frames[3], frames[1], frames[0]}));

  // Stopped half-way, the blink leaves the last frame it showed.
  it->StartBlinkAnimation();
  f.game().RunSeconds(0.05);
  it->stopBlink = true;
  f.game().RunSeconds(0.4);
  EXPECT_EQ(it->sprRenderer->sprite, frames[1]);

  // No blink for a piece whose colour was just set, nor for a colour bomb.
  Item* other = f.ItemAt(0, 0);
  other->color(0);
  const SpritePtr before = other->sprRenderer->sprite;
  other->StartBlinkAnimation();
  f.game().RunSeconds(0.05);
  EXPECT_EQ(other->sprRenderer->sprite, before);
  other->stopBlink = false;
  other->COLOR = kColorBombColor;
  other->StartBlinkAnimation();
  f.game().RunSeconds(0.05);
  EXPECT_EQ(other->sprRenderer->sprite, before);
}

}  // namespace
}  // namespace bg
