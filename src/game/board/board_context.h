#pragma once
// What the cells and pieces of a board ask of the level they stand in: the level file, the grid,
// the goals, what the settling works with, and the level's own operations on the board (score
// numbers, goal counting, special effects, reshuffles). The level puts one on its own object and
// hands it to every cell and piece it makes, so they hold it as a live handle that goes with the
// level, and reach nothing of the level controller itself.
#include <memory>
#include <vector>

#include "engine/component.h"
#include "engine/math.h"
#include "engine/object.h"
#include "game/board/board_geometry.h"
#include "game/board/level_definition.h"
#include "game/board/level_templates.h"
#include "game/board/resolution_state.h"
#include "game/board/score_and_goals.h"
#include "game/types.h"

namespace bg {

class BoostIcon;
class GameObject;
class Item;
class Square;
struct SpriteClip;

class BoardContext : public Component {
 public:
  // ---- the level's state the board reads and reports into
  // The level file; the board spends its moves and gives back seconds.
  LevelDefinition& level() const { return *level_; }
  BoardGeometry& board() const { return *board_; }
  ScoreAndGoals& goals() const { return *goals_; }
  ResolutionState& resolution() const { return *resolution_; }
  const LevelTemplates& templates() const { return *templates_; }
  Square* GetSquare(int col, int row, bool safe = false) const { return board_->GetSquare(col, row, safe); }
  virtual int currentLevel() const = 0;

  // ---- where the game stands
  virtual GameState gameStatus() const = 0;
  virtual bool DragBlocked() const = 0;
  virtual void DragBlocked(bool blocked) = 0;
  virtual bool resolving() const = 0;
  virtual BoostIcon* ActivatedBoost() const = 0;
  virtual void ActivatedBoost(BoostIcon* boost) = 0;
  virtual bool MayMakeSpecial() = 0;
  virtual const std::shared_ptr<const SpriteClip>& pieceClip() const = 0;

  // ---- the level's operations on the board
  virtual void PopupScore(int value, Vector3 pos, int color) = 0;
  virtual void CheckCollectedTarget(GameObject* item) = 0;
  virtual void StrippedShow(GameObject* obj, bool horrizontal) = 0;
  virtual void SetTypeByColor(int color, ItemsTypes nextType) = 0;
  virtual void DestroyDoubleBomb(int col) = 0;
  virtual void NoMatches() = 0;
  // Starts the settling of a kept move.
  virtual void FindMatches() = 0;
  virtual GameObject* GetExplFromPool() = 0;
  virtual std::vector<Item*> GetRandomItems(int count) = 0;
  virtual std::vector<Item*> GetIngredients(int i) const = 0;
  virtual std::vector<Item*> AllItemsInScene() const = 0;

 protected:
  // The parts of the level this context stands for; they live as long as the level does.
  void Attach(LevelDefinition& level, BoardGeometry& board, ScoreAndGoals& goals, ResolutionState& resolution,
              const LevelTemplates& templates) {
    level_ = &level;
    board_ = &board;
    goals_ = &goals;
    resolution_ = &resolution;
    templates_ = &templates;
  }

 private:
  LevelDefinition* level_ = nullptr;
  BoardGeometry* board_ = nullptr;
  ScoreAndGoals* goals_ = nullptr;
  ResolutionState* resolution_ = nullptr;
  const LevelTemplates* templates_ = nullptr;
};

}  // namespace bg
