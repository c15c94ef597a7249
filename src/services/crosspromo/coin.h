#pragma once
// The spinning coin that opens the cross-links panel. Its spin is an animation whose speed the
// coin changes: fast when tapped or when a push offer has flown into it, slowing back to normal.
#include <string>

#include "engine/component.h"
#include "engine/math.h"
#include "engine/object.h"
#include "engine/routine.h"

namespace bg {
class Animator;
class Camera;
}  // namespace bg

namespace bg::Crosspromo {

enum class CoinState { Idle = 0, QuickTurn = 1, TurnDown = 2, OpenPanel = 3 };
const char* CoinStateName(CoinState state);

class Coin : public Component {
 public:
  std::string storeLink = "market://search?q=pub:Berry%20Grove%20Games";
  CoinState CurrentState = CoinState::Idle;
  Ref<Camera> MainCamera;
  Ref<Animator> spin;  // the spin animation whose speed is changed

  void Start() override;
  void Update() override;
  void QuickTurnBehaviour();

  // The coin's tap: opens the portrait or landscape panel (while idle).
  void OpenCrosslinksPanel();
  // Holding the coin stops its spin for ten seconds (while idle).
  void SetZeroSpeed();
  // A long press opens the maker's page in the store.
  void OpenStorePage();

  // The screen position of the coin's centre, in pixels from the lower-left corner.
  Vector2 ScreenPosition() const;

 private:
  Routine TurnDown();
  Routine PauseSpin();
  void SetSpeed(float speed);
  Coroutine pause_;
  bool wasPressed_ = false;
};

}  // namespace bg::Crosspromo
