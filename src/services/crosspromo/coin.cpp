/*
 * Drives the coin's spin by changing its speed, and opens the panel of games. CurrentState decides
 * what may begin: pausing and opening start from Idle, while QuickTurn is a request that the next
 * Update takes up by starting the slow-down. TurnDown brings the state back to Idle at its end.
 * Start also publishes the coin and its screen point in Main.
 */
#include "services/crosspromo/coin.h"

#include "engine/animation.h"
#include "engine/button.h"
#include "engine/game_object.h"
#include "engine/ui_layout.h"
#include "engine/world.h"
#include "platform/links.h"
#include "services/crosspromo/crosslinks.h"
#include "services/crosspromo/crosspromo.h"

namespace bg::Crosspromo {

const char* CoinStateName(CoinState state) {
  switch (state) {
    case CoinState::Idle: return "Idle";
    case CoinState::QuickTurn: return "QuickTurn";
    case CoinState::TurnDown: return "TurnDown";
    case CoinState::OpenPanel: return "OpenPanel";
  }
  return "Idle";
}

Vector2 Coin::ScreenPosition() const {
  World* w = gameObject()->world();
  UIRect rect;
  if (!w || !ComputeUIRect(*w, gameObject(), rect)) return {};
  // The layout's rectangles run down from the top; screen positions run up from the bottom.
  return {(rect.x0 + rect.x1) * 0.5f, w->screenHeight - (rect.y0 + rect.y1) * 0.5f};
}

void Coin::Start() {
  Main::TandelCoin = this;
  const Vector2 at = ScreenPosition();
  Debugger::Log("Позиция монетки:(" + std::to_string(at.x) + ", " + std::to_string(at.y) + ")");
  // An interface coin's screen point is the same with the camera or without one.
  Main::TandelCoinScreenPosition = at;
}

void Coin::Update() {
  // A finger resting on the coin stops its spin; lifting it there is the tap.
  const auto* button = GetComponent<Button>();
  const bool pressed = button && button->pressed();
  // Acts on the frame the press begins, so a held finger does not restart the pause every frame.
  if (pressed && !wasPressed_) SetZeroSpeed();
  wasPressed_ = pressed;
  QuickTurnBehaviour();
}

void Coin::QuickTurnBehaviour() {
  if (CurrentState != CoinState::QuickTurn) return;
  // The state moves on before the next Update, which would otherwise start a second slow-down.
  CurrentState = CoinState::TurnDown;
  StartCoroutine(TurnDown());
}

void Coin::SetSpeed(float speed) {
  if (spin) spin->speed = speed;
}

Routine Coin::TurnDown() {
  // Four steps of 0.2 seconds each: normal speed is back after about 0.8 seconds.
  for (const float speed : {5.0f, 4.0f, 3.0f, 2.0f}) {
    SetSpeed(speed);
    co_await WaitForSeconds(0.2);
  }
  SetSpeed(1);
  CurrentState = CoinState::Idle;
}

void Coin::OpenCrosslinksPanel() {
  if (CurrentState != CoinState::Idle) return;
  CurrentState = CoinState::OpenPanel;
  const Ref<GameObject> panel = CrosspromoCanvas::ScreenIsLandscape() ? Main::CrosslinksHorizontal
                                                                      : Main::CrosslinksVertical;
  if (panel) panel->SetActive(true);
  // A pause left running would set the speed on its own schedule and cut into the slow-down.
  StopCoroutine(pause_);
  StartCoroutine(TurnDown());
}

Routine Coin::PauseSpin() {
  SetSpeed(0);
  co_await WaitForSeconds(10);
  SetSpeed(1);
}

void Coin::SetZeroSpeed() {
  if (CurrentState != CoinState::Idle) return;
  // One pause at a time: an older one would end the newer one early.
  StopCoroutine(pause_);
  pause_ = StartCoroutine(PauseSpin());
}

void Coin::OpenStorePage() { Links::OpenURL(storeLink); }

}  // namespace bg::Crosspromo
