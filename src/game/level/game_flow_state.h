#pragma once
// Where the game stands: the state of the state machine, the level chosen and the last one that
// exists, the levels started since the controller started, the price and the extra moves or
// seconds of a continue and the screens switched between (the eight game-flow events are the
// controller's statics). Owned by
// the state machine (level_state.cpp): it alone counts the levels started; the last level is
// found once when the controller starts. Tests and tools may put the game in a state directly.
#include "engine/event.h"
#include "engine/object.h"
#include "game/types.h"

namespace bg {

class Camera;
class GameObject;

using GameStateEvents = Event<>;

class GameFlowState {
 public:
  GameState GameStatus = GameState::Map;  // set through gameStatus(value), which acts on it
  int currentLevel = 1;                   // the level shown or played

  // ---- continuing a failed level
  int FailedCost = 12;  // gems
  int ExtraFailedMoves = 5;
  int ExtraFailedSecs = 30;

  // ---- screens (set by the scene)
  Ref<GameObject> Level;        // the level screen: board and in-game interface
  Ref<GameObject> LevelsMap;    // the level map
  Ref<Camera> ownCamera;        // the controller's own camera (often the main one)
  bool FacebookEnable = false;  // the social login is offered (its global buttons show)

  // The highest level number there is.
  int lastLevelIndex() const { return lastLevelIndex_; }
  // Levels started since the controller started; drives the rate prompt.
  int passLevelCounter() const { return passLevelCounter_; }
  // Special pieces the lines of the win sequence under way may still make.
  int winSpecialsLeft() const { return winSpecialsLeft_; }
  // The player tapped during the win sequence under way: the rest of it passes at once.
  bool winSkipped() const { return winSkipped_; }
  // The win sequence under way has scored all it scores; what is left is the celebration.
  bool winScored() const { return winScored_; }
  // The level's best score as it stood before the win under way or just ended stored its own.
  int bestBeforeWin() const { return bestBeforeWin_; }

 protected:
  void lastLevelIndex(int level) { lastLevelIndex_ = level; }
  void passLevelCounter(int count) { passLevelCounter_ = count; }
  void winSpecialsLeft(int count) { winSpecialsLeft_ = count; }
  void winSkipped(bool skipped) { winSkipped_ = skipped; }
  void winScored(bool scored) { winScored_ = scored; }
  void bestBeforeWin(int best) { bestBeforeWin_ = best; }

 private:
  friend class LevelManager;  // the state machine

  int lastLevelIndex_ = 0;
  int passLevelCounter_ = 0;
  int winSpecialsLeft_ = 0;
  bool winSkipped_ = false;
  bool winScored_ = false;
  int bestBeforeWin_ = 0;
};

}  // namespace bg
