#include "game/level/level_manager.h"

#include "engine/input.h"
#include "engine/world.h"
#include "game/board/item.h"
#include "game/level/level_settling.h"

namespace bg {

LevelManager* LevelManager::THIS = nullptr;
LevelManager* LevelManager::Instance = nullptr;
GameStateEvents GameFlowState::OnMapState, GameFlowState::OnEnterGame, GameFlowState::OnLevelLoaded,
    GameFlowState::OnMenuPlay, GameFlowState::OnMenuComplete, GameFlowState::OnStartPlay, GameFlowState::OnWin,
    GameFlowState::OnLose;

void GameFieldAnim::EndAnimGamField() {
  if (LevelManager::THIS) LevelManager::THIS->gameStatus(GameState::Playing);
}

LevelManager::LevelManager() : BoardGeometry(static_cast<const LevelDefinition&>(*this)) {}

void LevelManager::Awake() {
  if (squaresArray().empty()) ClearSquares();
}

void LevelManager::Start() {
  MakeCombineManager();
  THIS = Instance = this;
  gameStatus(GameState::Map);
  MakeExplosionPool();
  passLevelCounter(0);
  lastLevelIndex(getLastLevelIndex());
}

void LevelManager::Update() {
  HandleKeys();
  if (gameStatus() == GameState::Playing) {
    BlinkAnimationUpdate();
    HandleTouches();
  } else if (gameStatus() == GameState::PreWinAnimations && Input::GetMouseButtonDown(0)) {
    SkipWinAnimations();
  }
}

void LevelManager::OnDestroy() {
  // The settlings of the board hold this controller.
  if (boardSettling_) boardSettling_->StopAllCoroutines();
  if (THIS == this) THIS = nullptr;
  if (Instance == this) Instance = nullptr;
}

void LevelManager::OnBoardResized() { ClearSquares(); }

}  // namespace bg
