#pragma once
// The level controller: the level being shown or played, its board, the game state, score and
// goals, the resolution of moves, boosts on the board and reshuffles. One per game scene, reached
// through LevelManager::THIS. Its operations are split over level_*.cpp files by concern.
//
// Its state is made of named parts, each in its own header and owned by the file named below.
// The controller holds them as members (lm->flow.currentLevel, lm->goals.stars). State that only
// its owner writes is private to the part: others read it through an accessor of the field's
// name, and it changes only through the part's protected setters and operations, which the
// controller (a friend of each part) calls from the owning file; the settling, a friend of its
// part, fills the groups of a pass. Public fields are written from outside too: by the scene that
// sets them up, the board mechanics that report into them, or tests that put the game in a state.
// The score and the eight game-flow events are the controller's statics.
//   level       LevelDefinition  level_definition.h  the level file (parsed in level_definition.cpp,
//                                loaded by level_loading.cpp); the limit and the goals count down
//   board       BoardGeometry    board_geometry.h    board root, cell spacing and origin, the cells
//                                and their lookups (level_board.cpp)
//   templates   LevelTemplates   level_templates.h   templates, cell and outline pictures, explosion
//                                pool (level_board.cpp)
//   goals       ScoreAndGoals    score_and_goals.h   stars, points per thing, star marks, goal
//                                panels, the flight of collected pieces (level_goals.cpp)
//   resolution  ResolutionState  resolution_state.h  the last move, the pieces queued to go, the
//                                match scan, the combine builder (level_settling.cpp,
//                                level_resolution.cpp, level_matches.cpp)
//   boosts      BoostState       boost_state.h       boost buttons, the armed boost, pre-level
//                                counts (level_boosts.cpp)
//   flow        GameFlowState    game_flow_state.h   the state, the level chosen, continues,
//                                screens (level_state.cpp)
//   blinking    IdleBlinking     idle_blinking.h     the pauses between idle blinks
//                                (level_reshuffle.cpp)
// The controller itself keeps the drag block and the bookkeeping of its countdown and settlings.
#include <memory>
#include <vector>

#include "engine/component.h"
#include "engine/math.h"
#include "engine/object.h"
#include "engine/routine.h"
#include "engine/sprite_renderer.h"
#include "game/board/board_geometry.h"
#include "game/board/level_definition.h"
#include "game/board/level_templates.h"
#include "game/board/resolution_state.h"
#include "game/board/score_and_goals.h"
#include "game/board/square.h"
#include "game/core/goals.h"
#include "game/level/boost_state.h"
#include "game/level/game_flow_state.h"
#include "game/level/idle_blinking.h"
#include "game/types.h"

namespace bg {

class Item;
class GameObject;
class BoostIcon;
class BoardSettling;
class BoardContext;

// On the board root: the end of its slide-in starts play.
class GameFieldAnim : public Component {
 public:
  void EndAnimGamField();
};

class LevelManager : public Component {
 public:
  static LevelManager* THIS;
  static LevelManager* Instance;
  static int Score;  // points in the level in play
  // The eight game-flow events the screens follow.
  static GameStateEvents OnMapState, OnEnterGame, OnLevelLoaded, OnMenuPlay, OnMenuComplete, OnStartPlay, OnWin, OnLose;

  // The level file; a SIZE line that resizes it makes the board's grid over.
  class BoardLevel final : public LevelDefinition {
   public:
    explicit BoardLevel(LevelManager& lm) : lm_(lm) {}
    BoardLevel(const BoardLevel&) = delete;
    BoardLevel& operator=(const BoardLevel&) = delete;

   protected:
    void OnBoardResized() override;

   private:
    LevelManager& lm_;
  };

  // ---- the level's state, part by part
  BoardLevel level;
  BoardGeometry board;
  GameFlowState flow;
  ResolutionState resolution;
  ScoreAndGoals goals;
  BoostState boosts;
  LevelTemplates templates;
  IdleBlinking blinking;

  // The board's lookups follow the level's size.
  LevelManager();

  // The one lookup of a cell: with `safe` false a position off the grid gives no cell, with
  // `safe` true the coordinates are clamped into the grid.
  Square* GetSquare(int col, int row, bool safe = false) const { return board.GetSquare(col, row, safe); }

  // ==== level file and loading (level_loading.cpp)
  bool LoadLevel();
  int getLastLevelIndex();
  void MenuPlayEvent();

  // ==== board construction (level_board.cpp)
  void InitLevel();
  void GenerateLevel();
  void CreateSquare(int col, int row, bool chessColor);
  void CreateObstacles(int col, int row, GameObject* square, SquareTypes type);
  void GenerateOutline();
  GameObject* CreateOutline(Square* square, unsigned neighbours);
  void AnimateField(Vector3 pos);
  void ReGenLevel();
  void GenerateNewItems(bool falling);
  Routine RegenMatches(bool onlyFalling);
  GameObject* GetExplFromPool();
  // Where the pieces of this board may be drawn: its columns, each from its first cell down, so
  // a new piece shows only as it slides in over the top edge of its column. Made with the cells.
  const std::shared_ptr<const SpriteClip>& pieceClip() const { return pieceClip_; }
  Routine HideDelayed(Ref<GameObject> gm);
  void MakeExplosionPool();

  std::vector<Item*> GetIngredients(int i) const;
  std::vector<Item*> GetAllExtaItems() const;
  // What the cells and pieces of this level are handed when they are made.
  BoardContext* boardContext() const;
  // Every piece in the scene (objects tagged "Item"), in the order the scene returns them.
  std::vector<Item*> AllItemsInScene() const;

  // While set the player cannot start a swap: a swap, a settling or a refill is under way.
  bool DragBlocked() const { return dragBlocked; }
  void DragBlocked(bool v) { dragBlocked = v; }

  // ==== game state (level_state.cpp)
  GameState gameStatus() const { return flow.GameStatus; }
  void gameStatus(GameState value);
  void PrepareGame();
  void EnableMap(bool enable);
  Routine PreWinAnimationsCor();
  // A tap during the win sequence: its remaining steps run at once, to the same score and stars.
  void SkipWinAnimations();
  // The level's stars and best score into the preferences, where they are higher than stored,
  // written through to the file.
  void StoreLevelResult();
  // Whether a line may make the special piece it earned: always in play; during the win sequence
  // only while its allowance lasts (each true answer spends one).
  bool MayMakeSpecial();
  void HandleKeys();

  // ==== score, goals, limits (level_goals.cpp)
  void PopupScore(int value, Vector3 pos, int color);
  // What a whole move scored, once, larger, where the move was made (shown as its settling ends).
  void ShowMoveScore(int total, Vector3 pos);
  void UpdateBar();
  void CheckStars();
  void CheckCollectedTarget(GameObject* _item);
  Routine StartAnimateIngredient(Ref<GameObject> item, int i);
  void InitTargets();
  Routine TimeTick();
  void CheckWinLose();
  // The goal as it stands, for the rules that judge it.
  GoalProgress goalProgress() const;

  // ==== resolution cycle (level_resolution.cpp, its phases in level_settling.cpp)
  Routine FallingDown();
  Routine FindMatchDelay();
  // Starts FallingDown as a routine of the board in play, which ends it if the board goes first.
  void FindMatches();
  std::vector<std::vector<Item*>> GetMatches(FindSeparating separating = FindSeparating::NONE, int matches = 3);
  void DestroyItems(bool withoutEffects);
  bool IsAllDestoyFinished() const;
  bool IsAllItemsFallDown() const;
  bool IsIngredientFalling() const;
  void CheckIngredient();
  void CheckItemsPositions();
  // True while a settling (FallingDown) runs.
  bool resolving() const { return resolving_ > 0; }
  // The hint search's side of a settling: no hint while pieces move, a fresh search once still.
  void PauseHints();
  void RestartHints();

  // ==== boosts on the board and touches (level_boosts.cpp)
  // The armed boost, or the empty icon, so that a caller can always read a type.
  BoostIcon* ActivatedBoost() const { return boosts.ActivatedBoost(); }
  // Arms a boost (none disarms, spending the one put away during play); an extra-moves or
  // extra-time boost is used at once.
  void ActivatedBoost(BoostIcon* value);
  // Puts the armed boost away unused (its button tapped again).
  void DisarmBoost();
  void SetPreBoosts();
  void SetTypeByColor(int p, ItemsTypes nextType);
  void DestroyDoubleBomb(int col);
  Routine DestroyDoubleBombCor(int col);
  Routine DestroyDoubleBombCorBack(int col);
  void DestroyColumnWithEffects(int col);  // one column step of the double colour bomb
  void StrippedShow(GameObject* obj, bool horrizontal);
  void HandleTouches();

  // ==== reshuffle, random pieces, blinking (level_reshuffle.cpp)
  void NoMatches();
  Routine NoMatchesCor();
  std::vector<Item*> GetRandomItems(int count);
  void BlinkAnimationUpdate();

  // ==== lifecycle
  void Awake() override;
  void Start() override;
  void Update() override;
  long QuietFrames(const QuietSpan& span) override;
  void CatchUp(const QuietSpan& span) override;
  void OnDestroy() override;

 private:
  std::shared_ptr<const SpriteClip> pieceClip_;
  // The floating numbers still shown, so that a new one is put where it overlaps none of them.
  struct ScoreLabel {
    Ref<GameObject> label;
    Vector2 at;
    Vector2 half;  // half its width and height, in world units
  };
  std::vector<ScoreLabel> scoreLabels_;
  // Puts a floating number of `digits` digits at `scale` near `at`, clear of those shown.
  Vector3 PlaceScoreLabel(GameObject* label, Vector3 at, size_t digits, float scale);
  bool dragBlocked = false;
  Coroutine timeTick_;
  int timeTickRun_ = 0;  // which countdown is the live one
  // The live countdown's seconds of the clock since its last tick, counted each frame while it
  // waits for the next one (`tickWaiting_`).
  double ticking_ = 0;
  // Frames add up to a second with a rounding error either way; a second short by less than this
  // is a second.
  static constexpr double kTickSlack = 1e-4;
  bool tickWaiting_ = false;
  bool TickRuns() const;  // the level's clock runs this frame
  int resolving_ = 0;
  Ref<BoardSettling> boardSettling_;
  Ref<BoardContext>
      boardContext_;  // handed to every cell and piece (made in Awake)  // made with each board (level_board.cpp)
};

}  // namespace bg
