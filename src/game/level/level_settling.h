#pragma once
// The settling of a board after a move, in its steps. LevelManager::FallingDown
// (level_resolution.cpp) runs the passes: destroy what matched, let the pieces fall, refill,
// slide; and, once the board is still, what follows.
#include "engine/component.h"
#include "engine/math.h"
#include "engine/routine.h"

namespace bg {

class LevelManager;

// On an object among the cells of the board in play, made with them and sent away with them.
// The board's settlings run as routines of this component, so the engine ends them with the
// board; the controller ends them too when it goes.
class BoardSettling : public Component {};

// One settling, from the move to the still board. The cycle awaits the phases one after the
// other; a phase is a part of the cycle, so ending the cycle ends the phase first.
class Settling {
 public:
  explicit Settling(LevelManager& lm) : lm_(lm) {}

  // No hint while pieces move; animations cut short so that every piece rests where it stands.
  void Begin();
  // The groups found: each piece destroyed, special pieces one after another.
  Routine DestroyMatched();
  // What was queued to go whatever its matches: ingredients at the bottom, pieces of effects.
  void DestroyQueued();
  // The dragged piece's change into a special piece, then every destroy animation.
  Routine WaitForDestroyAnimations();
  // Gravity, then every piece falls to its cell.
  Routine Fall();
  // New pieces drop in, recoloured where they line up among themselves.
  Routine Refill();
  // Pieces slide sideways into cells that nothing can fill from above.
  Routine Slide();
  // Whether the board needs another pass.
  bool AnotherPass();
  // Stray pieces, the thriving spread, the win or loss, the praise word, the board handed back.
  void AfterStill();

 private:
  template <typename Visit>
  void EachPieceBottomUp(Visit visit);
  void RemoveStrayPieces();
  void SpreadThriving();
  void PraiseLongChain();

  // Stays valid while the settling runs: the controller's end ends it.
  LevelManager& lm_;
  bool nearEmptySquareDetected_ = false;  // a piece slid sideways in the last pass
  int combo_ = 0;                         // passes that found at least one group
  int idlePasses_ = 0;                    // passes in a row that found a line and changed nothing
  bool destroyedAny_ = false;             // in this pass
  bool fellAny_ = false;                  // in this pass
  int scoreAtStart_ = 0;                  // the score when the move began
  bool fromMove_ = false;                 // a player's swap started it
  Vector3 moveAt_{};                      // where the swap was made
};

}  // namespace bg
