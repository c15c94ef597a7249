// Building the board: cells, jelly layers and obstacles, the frame, the slide-in, the first
// pieces, the explosion pool; and the grid of cells (BoardGeometry) with the lookups the
// mechanics use.
#include <algorithm>

#include "engine/animation.h"
#include "engine/log.h"
#include "engine/render.h"
#include "engine/world.h"
#include "game/board/item.h"
#include "game/board/live_board.h"
#include "game/core/blasts.h"
#include "game/core/fall.h"
#include "game/level/level_manager.h"
#include "game/level/level_settling.h"

namespace bg {
namespace {
// Upper limit on explosions shown at once; when all are in use GetExplFromPool gives null.
constexpr int kExplosionPoolSize = 20;

SpriteRenderer* RendererOf(GameObject* g) { return g ? g->GetComponent<SpriteRenderer>() : nullptr; }
}  // namespace

void LevelManager::InitLevel() {
  GenerateLevel();
  GenerateOutline();
  ReGenLevel();
  if (level.limitType == LIMIT::TIME) {
    if (timeTick_.running()) StopCoroutine(timeTick_);
    timeTick_ = StartCoroutine(TimeTick());
  }
  InitTargets();
  World* w = gameObject()->world();
  if (Camera* cam = Camera::main())
    cam->orthographicSize = 6.0f + static_cast<float>(w->screenHeight / std::max(1, w->screenWidth));
  if (board.GameField) board.GameField->SetActive(true);
}

void LevelManager::GenerateLevel() {
  // The root object stays from level to level; the settlings of this board run on an object of
  // its own among the cells, which goes when they go.
  if (board.GameField) {
    GameObject* owner = gameObject()->world()->CreateGameObject("Settling", board.GameField.get());
    boardSettling_ = owner->AddComponent<BoardSettling>();
  }
  const Vector3 target(-level.maxCols / 2.75f, level.maxRows / 2.75f, -10);
  bool chess = false;
  for (int row = 0; row < level.maxRows; ++row) {
    if (level.maxCols % 2 == 0) chess = !chess;
    for (int col = 0; col < level.maxCols; ++col) {
      CreateSquare(col, row, chess);
      chess = !chess;
    }
  }
  auto clip = std::make_shared<SpriteClip>();
  clip->frame = board.GameField;
  const Vector2 origin = board.firstSquarePosition();
  clip->left = origin.x - board.squareWidth / 2;
  clip->columnWidth = board.squareWidth;
  clip->bottom = origin.y - board.squareHeight * (static_cast<float>(level.maxRows) - 0.5f);
  clip->tops.assign(static_cast<size_t>(std::max(level.maxCols, 0)), clip->bottom);
  for (int col = 0; col < level.maxCols; ++col)
    for (int row = 0; row < level.maxRows; ++row)
      if (Square* sq = GetSquare(col, row); sq && !sq->IsNone()) {
        clip->tops[static_cast<size_t>(col)] = origin.y - board.squareHeight * (static_cast<float>(row) - 0.5f);
        break;
      }
  pieceClip_ = std::move(clip);
  AnimateField(target);
}

void LevelManager::CreateSquare(int col, int row, bool chessColor) {
  if (!board.GameField) return;
  const Vector2 origin = board.firstSquarePosition();
  const Vector3 p(origin.x + board.squareWidth * col, origin.y - board.squareHeight * row, 0);
  GameObject* cell = Instantiate(templates.squarePrefab);
  if (!cell) return;
  cell->name = "Square";
  if (chessColor)
    if (auto* sr = RendererOf(cell)) sr->sprite = templates.squareSprite1;
  cell->SetParent(board.GameField.get());
  cell->transform().localPosition = p;
  Square* sq = cell->GetComponent<Square>();
  board.PlaceSquare(col, row, sq);
  sq->context = boardContext_;
  sq->row = row;
  sq->col = col;
  sq->type = SquareTypes::EMPTY;
  const SquareBlocks* rec = level.BlockAt(col, row);
  const SquareTypes kind = rec ? rec->block : SquareTypes::EMPTY;
  auto addJelly = [&](bool upper) {
    GameObject* layer = Instantiate(templates.blockPrefab);
    if (!layer) return;
    layer->name = "Block(Clone)";
    layer->SetParent(cell);
    layer->transform().localPosition = {0, 0, -0.01f};
    if (upper)
      if (auto* sr = RendererOf(layer)) {
        sr->sprite = templates.doubleBlock;
        sr->sortingOrder = 1;
      }
    sq->block.push_back(layer);
  };
  switch (kind) {
    case SquareTypes::EMPTY: break;
    case SquareTypes::NONE:
      if (auto* sr = RendererOf(cell)) sr->SetEnabled(false);
      sq->type = SquareTypes::NONE;
      return;
    case SquareTypes::BLOCK:
      addJelly(false);
      sq->type = SquareTypes::BLOCK;
      break;
    case SquareTypes::DOUBLEBLOCK:
      addJelly(false);
      addJelly(true);
      sq->type = SquareTypes::BLOCK;
      break;
    default: return;  // any other digit: a plain cell without obstacle
  }
  CreateObstacles(col, row, cell, SquareTypes::NONE);
}

void LevelManager::CreateObstacles(int col, int row, GameObject* cell, SquareTypes type) {
  if (!cell) return;
  SquareTypes kind = type;
  if (kind == SquareTypes::NONE) {
    const SquareBlocks* rec = level.BlockAt(col, row);
    kind = rec ? rec->obstacle : SquareTypes::NONE;
  }
  const std::string* prefab = nullptr;
  switch (kind) {
    case SquareTypes::WIREBLOCK: prefab = &templates.wireBlockPrefab; break;
    case SquareTypes::SOLIDBLOCK: prefab = &templates.solidBlockPrefab; break;
    case SquareTypes::UNDESTROYABLE: prefab = &templates.undesroyableBlockPrefab; break;
    case SquareTypes::THRIVING: prefab = &templates.thrivingBlockPrefab; break;
    default: return;
  }
  Square* sq = cell->GetComponent<Square>();
  if (kind == SquareTypes::THRIVING && sq->item) {
    // A thriving block that spreads overgrows the piece standing there.
    Destroy(sq->item->gameObject());
    sq->item.reset();
  }
  GameObject* ob = Instantiate(*prefab);
  if (!ob) return;
  ob->SetParent(cell);
  ob->transform().localPosition = {0, 0, -0.5f};
  if (kind != SquareTypes::UNDESTROYABLE)
    if (auto* sr = RendererOf(ob)) sr->sortingOrder = 3;
  sq->block.push_back(ob);
  sq->type = kind;
}

void LevelManager::GenerateOutline() {
  // The frame is traced round the cells that play rather than pieced together edge by edge: each
  // such cell takes its share of the line from which of its eight neighbours play, so the line
  // turns round every hole and step of the shape without a gap or a doubled run.
  if (!templates.outlinePiece) return;
  auto plays = [this](int col, int row) {
    const Square* s = GetSquare(col, row, false);
    return s && s->type != SquareTypes::NONE;
  };
  for (int row = 0; row < level.maxRows; ++row)
    for (int col = 0; col < level.maxCols; ++col) {
      Square* sq = GetSquare(col, row, false);
      if (!plays(col, row)) continue;
      unsigned around = 0;
      int bit = 0;
      for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx) {
          if (dx == 0 && dy == 0) continue;
          if (plays(col + dx, row + dy)) around |= 1u << bit;
          ++bit;
        }
      if (around != LevelTemplates::kAllNeighboursPlay) CreateOutline(sq, around);
    }
}

GameObject* LevelManager::CreateOutline(Square* square, unsigned neighbours) {
  GameObject* g = gameObject()->world()->CreateGameObject("outline", square->gameObject());
  auto* sr = g->AddComponent<SpriteRenderer>();
  sr->sprite = templates.outlinePiece(neighbours);
  sr->sortingOrder = 1;
  g->transform().localPosition = {0, 0, 0};
  return g;
}

void LevelManager::AnimateField(Vector3 pos) {
  if (!board.GameField) return;
  const float h = level.target == Target::INGREDIENT ? 0.3f : 0;
  auto* anim = board.GameField->GetComponent<PositionAnimation>();
  if (!anim) anim = board.GameField->AddComponent<PositionAnimation>();
  anim->clipName = "appear";
  anim->x = {{0, pos.x + 15}, {0.7f, pos.x - 0.2f}, {0.8f, pos.x}};
  anim->y = {{0, pos.y + h}, {1, pos.y + h}};
  anim->z.clear();
  anim->events.clear();
  auto* end = board.GameField->GetComponent<GameFieldAnim>();
  if (!end) end = board.GameField->AddComponent<GameFieldAnim>();
  Ref<GameFieldAnim> handler = end;
  anim->events.push_back({1.0f, [handler] {
                            if (handler) handler->EndAnimGamField();
                          }});
  board.GameField->transform().localPosition = {pos.x + 15, pos.y + h, pos.z};
  anim->Play();
}

// Blocks dragging until RegenMatches has finished, since that routine runs over several frames and
// the pieces may still change colour.
void LevelManager::ReGenLevel() {
  DragBlocked(true);
  if (gameStatus() != GameState::Playing) DestroyItems(gameStatus() == GameState::RegenLevel);
  OnLevelLoaded.Invoke();
  StartCoroutine(RegenMatches(false));
  OnLevelLoaded.Invoke();
}

void LevelManager::GenerateNewItems(bool falling) {
  for (int col = 0; col < level.maxCols; ++col)
    for (int row = level.maxRows - 1; row >= 0; --row) {
      // Looked at cell by cell: a piece just made fills its cell before the next is asked.
      if (!TakesRefill(LiveBoard(board), col, row, falling)) continue;
      GetSquare(col, row, false)->GenItem(falling);
    }
}

Routine LevelManager::RegenMatches(bool onlyFallingPass) {
  // The board being coloured is known by its settling, which goes at once when the map opens or
  // another board is made: a recolouring still waiting then has no board left (its pieces are
  // hidden and go at the end of the frame) and stops, rather than recolouring them.
  const Ref<BoardSettling> settling = boardSettling_;
  const bool hadBoard = settling.get() != nullptr;
  auto boardGone = [this, settling, hadBoard] { return !(settling == boardSettling_) || (hadBoard && !settling); };
  if (gameStatus() == GameState::RegenLevel) co_await WaitForSeconds(0.5);
  if (boardGone()) co_return;
  if (!onlyFallingPass)
    GenerateNewItems(false);
  else
    resolution.onlyFalling = true;
  co_await WaitForFixedUpdate();
  if (boardGone()) {
    resolution.onlyFalling = false;
    co_return;
  }
  // Recolour ready-made lines until none is left. Every round changes colours at random, so a
  // board that cannot be coloured without lines (too few colours) would never end: stop then.
  constexpr int kMaxRounds = 500;
  int rounds = 0;
  for (;;) {
    auto groups = GetMatches(FindSeparating::NONE, 3);
    if (groups.empty()) break;
    if (++rounds > kMaxRounds) {
      Debug::LogError("cannot colour the board without ready-made lines; the level has too few colours");
      break;
    }
    for (auto& g : groups)
      for (size_t j = 0; j < g.size(); ++j)
        if (g[j]) g[j]->GenColor(g[j]->COLOR + static_cast<int>(j), false);
  }
  co_await WaitForFixedUpdate();
  if (boardGone()) {
    resolution.onlyFalling = false;
    co_return;
  }
  SetPreBoosts();
  if (!onlyFallingPass) dragBlocked = false;
  resolution.onlyFalling = false;
  if (gameStatus() == GameState::RegenLevel) gameStatus(GameState::Playing);
}

void LevelManager::MakeExplosionPool() {
  std::vector<Ref<GameObject>> pool;
  for (int i = 0; i < kExplosionPoolSize; ++i) {
    GameObject* e = Instantiate("Prefabs/Effects/ItemExpl", transform().position());
    if (!e) break;
    if (auto* sr = RendererOf(e)) sr->SetEnabled(false);
    pool.push_back(e);
  }
  templates.itemExplPool(std::move(pool));
}

GameObject* LevelManager::GetExplFromPool() {
  for (const Ref<GameObject>& r : templates.itemExplPool()) {
    GameObject* e = r.get();
    if (!e) continue;
    auto* sr = RendererOf(e);
    if (sr && !sr->enabled()) {
      sr->SetEnabled(true);
      StartCoroutine(HideDelayed(e));
      return e;
    }
  }
  return nullptr;
}

// Returns an explosion to the pool after one second. The Ref is tested after the wait because the
// object can be destroyed in the meantime.
Routine LevelManager::HideDelayed(Ref<GameObject> gm) {
  co_await WaitForSeconds(1.0);
  if (!gm) co_return;
  if (auto* a = gm->GetComponent<Animator>()) {
    a->SetTrigger("stop");
    a->SetInteger("color", 10);
  }
  // Disabled last, after the animator is reset, because from here on the entry can be handed out
  // again.
  if (auto* sr = RendererOf(gm.get())) sr->SetEnabled(false);
}

// ---- pieces in the scene

std::vector<Item*> LevelManager::AllItemsInScene() const {
  std::vector<Item*> out;
  for (GameObject* g : gameObject()->world()->FindGameObjectsWithTag("Item"))
    if (auto* it = g->GetComponent<Item>()) out.push_back(it);
  return out;
}

std::vector<Item*> LevelManager::GetIngredients(int i) const {
  std::vector<Item*> out;
  if (i < 0 || i > 1) return out;
  for (Item* it : AllItemsInScene())
    if (it->currentType == ItemsTypes::INGREDIENT &&
        it->COLOR == kIngredientColorBase + static_cast<int>(level.ingrTarget[i]))
      out.push_back(it);
  return out;
}

// Everything that is not a plain piece counts, ingredients included.
std::vector<Item*> LevelManager::GetAllExtaItems() const {
  std::vector<Item*> out;
  for (Item* it : AllItemsInScene())
    if (it->currentType != ItemsTypes::NONE) out.push_back(it);
  return out;
}

}  // namespace bg
