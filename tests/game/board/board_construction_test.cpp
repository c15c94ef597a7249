// Building the board from a level file: cells and their kinds, layers, the checkerboard, the
// outline around holes, the slide-in, the first pieces and the board queries.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/animation.h"
#include "engine/render.h"
#include "support/board_fixture.h"

namespace bg::testing {
namespace {

std::string Level(const std::string& size, const std::vector<std::string>& grid, int colors = 5) {
  std::string s =
      "MODE 0\nSIZE " + size + "\nLIMIT 0/20\nCOLOR LIMIT " + std::to_string(colors) + "\nSTARS 100/200/300\n";
  for (const auto& row : grid) s += row + "\n";
  return s;
}

int Outlines(Square* sq, const Sprite* kind, float rot = 999) {
  int n = 0;
  for (GameObject* ch : sq->gameObject()->children()) {
    if (ch->name != "outline" || ch->destroyed()) continue;
    auto* sr = ch->GetComponent<SpriteRenderer>();
    if (sr->sprite.get() != kind) continue;
    if (rot != 999 && std::fabs(ch->transform().localRotation - rot) > 1e-3f) continue;
    ++n;
  }
  return n;
}

TEST(BoardBuild, CellKindsLayersAndPiecesFollowTheFile) {
  BoardFixture f(Level("5/2", {"10 20 50 13 23", "14 16 17 00 31"}));
  LevelManager* lm = f.lm();
  struct Case {
    int col, row;
    SquareTypes type;
    size_t layers;
    bool piece;
  } cases[] = {
      {0, 0, SquareTypes::EMPTY, 0, true},          {1, 0, SquareTypes::BLOCK, 1, true},
      {2, 0, SquareTypes::BLOCK, 2, true},          {3, 0, SquareTypes::WIREBLOCK, 1, true},
      {4, 0, SquareTypes::WIREBLOCK, 2, true},      {0, 1, SquareTypes::SOLIDBLOCK, 1, false},
      {1, 1, SquareTypes::UNDESTROYABLE, 1, false}, {2, 1, SquareTypes::THRIVING, 1, false},
      {3, 1, SquareTypes::NONE, 0, false},          {4, 1, SquareTypes::EMPTY, 0, true},
  };
  for (const auto& c : cases) {
    Square* sq = f.SquareAt(c.col, c.row);
    ASSERT_NE(sq, nullptr);
    EXPECT_EQ(sq->type, c.type) << c.col << "," << c.row;
    EXPECT_EQ(sq->block.size(), c.layers) << c.col << "," << c.row;
    EXPECT_EQ(sq->item.get() != nullptr, c.piece) << c.col << "," << c.row;
  }
  EXPECT_EQ(lm->TargetBlocks(), 1 + 2 + 1);  // jelly under the wire counts too
  // The upper layer of a double jelly is drawn over the lower one.
  auto* upper = f.SquareAt(2, 0)->block[1]->GetComponent<SpriteRenderer>();
  EXPECT_EQ(upper->sortingOrder, 1);
  EXPECT_EQ(f.SquareAt(1, 0)->block[0]->name, "Block(Clone)");
  EXPECT_FALSE(f.SquareAt(3, 1)->GetComponent<SpriteRenderer>()->enabled());  // a hole shows nothing
}

TEST(BoardBuild, CheckerboardStartsByWidthParity) {
  for (int cols : {3, 4}) {
    BoardFixture f(Level(std::to_string(cols) + "/2",
                         {cols == 3 ? "10 10 10" : "10 10 10 10", cols == 3 ? "10 10 10" : "10 10 10 10"}));
    const Sprite* alt = f.lm()->templates.squareSprite1.get();
    for (int r = 0; r < 2; ++r)
      for (int c = 0; c < cols; ++c) {
        const bool isAlt = f.SquareAt(c, r)->GetComponent<SpriteRenderer>()->sprite.get() == alt;
        EXPECT_EQ(isAlt, (c + r + cols) % 2 == 0) << cols << " cols at " << c << "," << r;
      }
  }
}

TEST(BoardBuild, OneByOneBoardHasOneCellWithFourCorners) {
  BoardFixture f(Level("1/1", {"10"}));
  EXPECT_EQ(f.lm()->squaresArray().size(), 1u);
  // Every pass visits the only position, which is each corner at once.
  EXPECT_EQ(Outlines(f.SquareAt(0, 0), f.lm()->templates.outline3.get()), 4);
}

TEST(BoardBuild, HolesAreFramedByInnerCornersOrStraightEdges) {
  BoardFixture f(
      Level("5/5", {"10 10 10 10 10", "10 10 00 10 10", "10 10 10 10 10", "10 00 00 00 10", "10 00 00 00 10"}));
  LevelManager* lm = f.lm();
  // (2,1) is surrounded by cells: four inner corners and no straight piece.
  Square* ringed = f.SquareAt(2, 1);
  EXPECT_EQ(Outlines(ringed, lm->templates.outline2.get()), 4);
  EXPECT_EQ(Outlines(ringed, lm->templates.outline1.get()), 0);
  // (2,3) has a cell only above: one straight piece moved 0.395 up.
  Square* below = f.SquareAt(2, 3);
  EXPECT_EQ(Outlines(below, lm->templates.outline2.get()), 0);
  ASSERT_EQ(Outlines(below, lm->templates.outline1.get(), 90), 1);
  for (GameObject* ch : below->gameObject()->children()) {
    if (ch->name == "outline") {
      EXPECT_NEAR(ch->transform().localPosition.y, 0.395f, 1e-5);
    }
  }
}

TEST(BoardBuild, BoardSlidesInAndPlayStartsWhenItArrives) {
  BoardFixture f(PlainLevel(9, 9, 5));
  LevelManager* lm = f.lm();
  EXPECT_EQ(lm->gameStatus(), GameState::Playing);
  const Vector3 p = lm->GameField->transform().localPosition;
  EXPECT_NEAR(p.x, -9 / 2.75f, 1e-4);
  EXPECT_NEAR(p.y, 9 / 2.75f, 1e-4);
  EXPECT_FALSE(lm->DragBlocked());
  // No line of three stands on a freshly filled board.
  EXPECT_TRUE(lm->GetMatches(FindSeparating::NONE, 3).empty());
}

TEST(BoardBuild, QueriesClampAtTheEdges) {
  BoardFixture f(PlainLevel(4, 3, 4));
  LevelManager* lm = f.lm();
  EXPECT_EQ(lm->GetSquare(-1, 0, false), nullptr);
  EXPECT_EQ(lm->GetSquare(9, 9, true), f.SquareAt(3, 2));
  Square* corner = f.SquareAt(0, 0);
  auto around = lm->GetItemsAround(corner);
  ASSERT_EQ(around.size(), 9u);
  EXPECT_EQ(std::count(around.begin(), around.end(), corner->item.get()), 4);
  EXPECT_EQ(corner->GetNeighborLeft(true), corner);
  EXPECT_EQ(corner->GetNeighborLeft(false), nullptr);
  auto neighbours = f.SquareAt(1, 1)->GetAllNeghbors();
  ASSERT_EQ(neighbours.size(), 4u);
  EXPECT_EQ(neighbours[0], f.SquareAt(1, 2));  // bottom, top, left, right
  EXPECT_EQ(neighbours[3], f.SquareAt(2, 1));
  EXPECT_EQ(lm->GetRow(1).size(), 4u);
  EXPECT_EQ(lm->GetColumn(1).size(), 3u);
}

TEST(BoardBuild, BottomRowSkipsHolesAndEmptyColumns) {
  BoardFixture f(Level("3/3", {"10 10 00", "10 10 00", "10 00 00"}));
  auto bottom = f.lm()->GetBottomRow();
  ASSERT_EQ(bottom.size(), 2u);
  EXPECT_EQ(bottom[0], f.SquareAt(0, 2));
  EXPECT_EQ(bottom[1], f.SquareAt(1, 1));
}

TEST(Cells, ObstacleHitsFollowTheirKinds) {
  BoardFixture f(Level("4/3", {"50 10 14 14", "10 10 10 10", "16 10 10 10"}));
  LevelManager* lm = f.lm();
  // Double jelly: two hits to clear, each counted once.
  Square* dbl = f.SquareAt(0, 0);
  const int blocks = lm->TargetBlocks();
  dbl->DestroyBlock();
  EXPECT_EQ(dbl->type, SquareTypes::BLOCK);
  EXPECT_EQ(lm->TargetBlocks(), blocks - 1);
  dbl->DestroyBlock();
  EXPECT_EQ(dbl->type, SquareTypes::EMPTY);
  EXPECT_EQ(lm->TargetBlocks(), blocks - 2);
  // A hit beside a solid breaks it; a solid does not pass the hit on to its solid neighbour.
  f.SquareAt(1, 0)->DestroyBlock();
  EXPECT_EQ(f.SquareAt(2, 0)->type, SquareTypes::EMPTY);
  EXPECT_EQ(f.SquareAt(3, 0)->type, SquareTypes::SOLIDBLOCK);
  // Undestroyable never changes, even when hit from a neighbour.
  f.SquareAt(1, 2)->DestroyBlock();
  f.SquareAt(0, 2)->DestroyBlock();
  EXPECT_EQ(f.SquareAt(0, 2)->type, SquareTypes::UNDESTROYABLE);
  // The broken layer tumbles away and is gone 1.5 s later.
  f.game().RunSeconds(1.6);
  EXPECT_TRUE(f.SquareAt(2, 0)->block.empty());
}

}  // namespace
}  // namespace bg::testing
