// PROVISIONAL game state setter: the states the board needs (map, preparation, building, play,
// pause). The full state machine with its windows replaces this.
#include "engine/render.h"
#include "engine/time.h"
#include "engine/world.h"
#include "game/level/level_manager.h"

namespace bg {

void LevelManager::gameStatus(GameState value) {
  GameStatus = value;
  switch (value) {
    case GameState::PrepareGame:
      ++passLevelCounter;
      PrepareGame();
      break;
    case GameState::Playing: Time::SetTimeScale(1); break;
    case GameState::Pause: Time::SetTimeScale(0); break;
    case GameState::WaitForPopup:
      InitLevel();
      OnLevelLoaded.Invoke();
      break;
    default: break;
  }
}

void LevelManager::PrepareGame() {
  Score = 0;
  stars = 0;
  ClearGoals();
  EnableMap(false);
  if (GameField) GameField->transform().localPosition = {0, 0, 0};
  firstSquarePosition = {0, 0};
  squaresArray.assign(static_cast<size_t>(maxRows) * maxCols, Ref<Square>());
  if (!LoadLevel()) return;
  CountTargetBlocks();
  OnEnterGame.Invoke();
}

void LevelManager::EnableMap(bool enable) {
  if (GameField) {
    if (enable) GameField->SetActive(false);
    for (GameObject* ch : std::vector<GameObject*>(GameField->children())) Destroy(ch);
  }
}

Routine LevelManager::PreWinAnimationsCor() { co_return; }
void LevelManager::HandleKeys() {}

}  // namespace bg
