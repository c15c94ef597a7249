// Building the board from a level file: cells and their kinds, layers, the checkerboard, the
// outline around holes, the slide-in, the first pieces and the board queries.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "engine/animation.h"
#include "engine/camera.h"
#include "engine/drawn_transform.h"
#include "engine/raster.h"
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
  EXPECT_EQ(lm->level.TargetBlocks(), 1 + 2 + 1);  // jelly under the wire counts too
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

// The frame alone: the pixels its pieces change on a board with every piece hidden.
struct FrameOnScreen {
  int w = 0, h = 0;
  std::vector<bool> lit;
  float cellPx = 0;
  Vector2 origin;  // the screen centre of cell (0, 0)
  bool At(int x, int y) const { return x >= 0 && y >= 0 && x < w && y < h && lit[static_cast<size_t>(y) * w + x]; }
};

FrameOnScreen DrawFrame(BoardFixture& f) {
  World& world = f.world();
  LevelManager* lm = f.lm();
  std::vector<GameObject*> frame;
  for (int r = 0; r < lm->level.maxRows; ++r)
    for (int c = 0; c < lm->level.maxCols; ++c) {
      Square* sq = f.SquareAt(c, r);
      if (sq->item) sq->item->sprRenderer->SetEnabled(false);
      for (GameObject* ch : sq->gameObject()->children())
        if (ch->name == "outline") frame.push_back(ch);
    }
  const CameraView view = ViewOf(world);
  Framebuffer with(view.w, view.h), without(view.w, view.h);
  RenderWorld(world, with);
  for (GameObject* g : frame) g->SetActive(false);
  RenderWorld(world, without);
  for (GameObject* g : frame) g->SetActive(true);
  FrameOnScreen out;
  out.w = view.w;
  out.h = view.h;
  out.lit.resize(with.px.size());
  for (size_t i = 0; i < with.px.size(); ++i) {
    int most = 0;
    for (int shift = 0; shift < 24; shift += 8)
      most = std::max(most, std::abs(static_cast<int>((with.px[i] >> shift) & 0xff) -
                                     static_cast<int>((without.px[i] >> shift) & 0xff)));
    out.lit[i] = most > 40;
  }
  out.origin = view.ToScreen(DrawnTransformOf(f.SquareAt(0, 0)->gameObject()).pos);
  out.cellPx = lm->board.squareWidth * DrawnTransformOf(lm->board.GameField.get()).scale.x * view.ppu;
  return out;
}

int Pieces(const FrameOnScreen& s) {
  std::vector<bool> seen(s.lit.size());
  int n = 0;
  for (int y = 0; y < s.h; ++y)
    for (int x = 0; x < s.w; ++x) {
      if (!s.At(x, y) || seen[static_cast<size_t>(y) * s.w + x]) continue;
      ++n;
      std::vector<std::pair<int, int>> todo{{x, y}};
      seen[static_cast<size_t>(y) * s.w + x] = true;
      while (!todo.empty()) {
        auto [px, py] = todo.back();
        todo.pop_back();
        for (int dy = -1; dy <= 1; ++dy)
          for (int dx = -1; dx <= 1; ++dx)
            if (s.At(px + dx, py + dy) && !seen[static_cast<size_t>(py + dy) * s.w + px + dx]) {
              seen[static_cast<size_t>(py + dy) * s.w + px + dx] = true;
              todo.push_back({px + dx, py + dy});
            }
      }
    }
  return n;
}

// Shaped boards: the frame runs inside the cells that play, in one unbroken line round each border
// (the outer one and each island of holes inside), along every edge where a cell meets a hole or
// the board's side.
TEST(BoardFrame, FollowsTheCellsInOneUnbrokenLineRoundEachBorder) {
  struct Case {
    const char* name;
    std::string size;
    std::vector<std::string> grid;
    int borders;
  } cases[] = {
      {"one cell", "1/1", {"10"}, 1},
      {"plain", "4/3", {"10 10 10 10", "10 10 10 10", "10 10 10 10"}, 1},
      {"stepped corners",
       "6/6",
       {"00 00 10 10 00 00", "00 10 10 10 10 00", "10 10 10 10 10 10", "10 10 10 10 10 10", "00 10 10 10 10 00",
        "00 00 10 10 00 00"},
       1},
      {"a hole inside",
       "5/5",
       {"10 10 10 10 10", "10 10 10 10 10", "10 10 00 10 10", "10 10 10 10 10", "10 10 10 10 10"},
       2},
      {"notched sides and an island",
       "7/6",
       {"10 10 10 10 10 10 10", "00 10 10 10 10 10 00", "00 00 10 10 10 00 00", "10 10 10 00 10 10 10",
        "10 10 10 10 10 10 10", "10 10 10 10 10 10 10"},
       2},
      {"cells touching at a corner", "3/3", {"10 10 00", "10 10 00", "00 00 10"}, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    BoardFixture f(Level(c.size, c.grid));
    LevelManager* lm = f.lm();
    const FrameOnScreen s = DrawFrame(f);
    ASSERT_GT(s.cellPx, 10.0f);
    auto plays = [&](int col, int row) {
      Square* sq = lm->GetSquare(col, row, false);
      return sq && sq->type != SquareTypes::NONE;
    };
    // Every lit pixel lies in a cell that plays, give or take the antialiased edge.
    int astray = 0;
    for (int y = 0; y < s.h; ++y)
      for (int x = 0; x < s.w; ++x) {
        if (!s.At(x, y)) continue;
        bool near = false;
        for (float dy : {-1.5f, 0.0f, 1.5f})
          for (float dx : {-1.5f, 0.0f, 1.5f}) {
            const int col = static_cast<int>(std::floor((x + dx - s.origin.x) / s.cellPx + 0.5f));
            const int row = static_cast<int>(std::floor((y + dy - s.origin.y) / s.cellPx + 0.5f));
            near = near || plays(col, row);
          }
        astray += !near;
      }
    EXPECT_EQ(astray, 0);
    EXPECT_EQ(Pieces(s), c.borders);
    // The line passes a fifth of a cell inside the middle of every edge of the playing area.
    for (int row = 0; row < lm->level.maxRows; ++row)
      for (int col = 0; col < lm->level.maxCols; ++col) {
        if (!plays(col, row)) continue;
        const Vector2 mid = s.origin + Vector2(col * s.cellPx, row * s.cellPx);
        const int sides[4][2] = {{-1, 0}, {1, 0}, {0, -1}, {0, 1}};
        for (const auto& d : sides) {
          if (plays(col + d[0], row + d[1])) continue;
          const float in = 0.5f - 0.175f / 1.2f;
          const int x = static_cast<int>(mid.x + d[0] * in * s.cellPx),
                    y = static_cast<int>(mid.y + d[1] * in * s.cellPx);
          EXPECT_TRUE(s.At(x, y)) << "cell " << col << "," << row << " side " << d[0] << "," << d[1];
        }
      }
  }
}

TEST(BoardBuild, BoardSlidesInAndPlayStartsWhenItArrives) {
  BoardFixture f(PlainLevel(9, 9, 5));
  LevelManager* lm = f.lm();
  EXPECT_EQ(lm->gameStatus(), GameState::Playing);
  const Vector3 p = lm->board.GameField->transform().localPosition;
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
  auto around = lm->board.GetItemsAround(corner);
  ASSERT_EQ(around.size(), 9u);
  EXPECT_EQ(std::count(around.begin(), around.end(), corner->item.get()), 4);
  EXPECT_EQ(corner->GetNeighborLeft(true), corner);
  EXPECT_EQ(corner->GetNeighborLeft(false), nullptr);
  auto neighbours = f.SquareAt(1, 1)->GetAllNeghbors();
  ASSERT_EQ(neighbours.size(), 4u);
  EXPECT_EQ(neighbours[0], f.SquareAt(1, 2));  // bottom, top, left, right
  EXPECT_EQ(neighbours[3], f.SquareAt(2, 1));
  EXPECT_EQ(lm->board.GetRow(1).size(), 4u);
  EXPECT_EQ(lm->board.GetColumn(1).size(), 3u);
}

TEST(BoardBuild, BottomRowSkipsHolesAndEmptyColumns) {
  BoardFixture f(Level("3/3", {"10 10 00", "10 10 00", "10 00 00"}));
  auto bottom = f.lm()->board.GetBottomRow();
  ASSERT_EQ(bottom.size(), 2u);
  EXPECT_EQ(bottom[0], f.SquareAt(0, 2));
  EXPECT_EQ(bottom[1], f.SquareAt(1, 1));
}

TEST(Cells, ObstacleHitsFollowTheirKinds) {
  BoardFixture f(Level("4/3", {"50 10 14 14", "10 10 10 10", "16 10 10 10"}));
  LevelManager* lm = f.lm();
  // Double jelly: two hits to clear, each counted once.
  Square* dbl = f.SquareAt(0, 0);
  const int blocks = lm->level.TargetBlocks();
  dbl->DestroyBlock();
  EXPECT_EQ(dbl->type, SquareTypes::BLOCK);
  EXPECT_EQ(lm->level.TargetBlocks(), blocks - 1);
  dbl->DestroyBlock();
  EXPECT_EQ(dbl->type, SquareTypes::EMPTY);
  EXPECT_EQ(lm->level.TargetBlocks(), blocks - 2);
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
