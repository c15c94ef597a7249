#pragma once
// The level controller as the player state, the boost buttons and the shops ask after it. The
// controller stands above them (game/level/level_manager.h) and answers here while one lives.
#include "game/types.h"

namespace bg {

class BoostIcon;

class PlayedLevel {
 public:
  virtual ~PlayedLevel() = default;

  // The controller of the game scene; null when there is none.
  static PlayedLevel* Get() { return find_ ? find_() : nullptr; }
  // How the controller is found: set by the controller when it starts.
  static void Register(PlayedLevel* (*find)()) { find_ = find; }

  virtual GameState gameStatus() const = 0;
  // The shops and the continue buttons that take gems are offered.
  virtual bool enableInApps() const = 0;
  // A swap, a settling or a refill is running: no boost is armed meanwhile.
  virtual bool DragBlocked() const = 0;
  // The armed boost, or the empty icon, so that a caller can always read a type.
  virtual BoostIcon* ActivatedBoost() const = 0;
  virtual void ActivatedBoost(BoostIcon* boost) = 0;
  // Puts the armed boost away unused.
  virtual void DisarmBoost() = 0;
  // How many pieces a pre-level boost (colour bombs, packages or stripes) converts on the next fresh
  // board; 0 takes it back.
  virtual void PreLevelBoost(BoostType type, int count) = 0;
  // A level was chosen on the map: its play window is coming, and the level is read for it.
  virtual void MenuPlayEvent() = 0;
  virtual bool LoadLevel() = 0;

 private:
  static inline PlayedLevel* (*find_)() = nullptr;
};

}  // namespace bg
