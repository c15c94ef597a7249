#pragma once
// A window (or banner) of the interface layers as the game outside the screens sees it: the player
// state, the level and the online save open windows, close them and ask after them by name, while
// the screens give each window its behaviour (ui/animation_manager.h).
#include <utility>

#include "engine/component.h"
#include "game/types.h"

namespace bg {

class GameObject;

class PopupWindow : public Component {
 public:
  // The last back-key press closed a window (so the map does not also act on it).
  static bool PopupClosedByEscape;
  // Whether a window took this frame's back-key press, clearing the mark: asked once the frame's
  // updates are over, by whatever would otherwise act on the press.
  static bool TakeClosedByEscape() { return std::exchange(PopupClosedByEscape, false); }

  // Closes the window as its own close button does.
  virtual void CloseMenu() = 0;
  // The failure offer's continue.
  virtual void GoOnFailed() = 0;
  // A boost shop's pack bought with gems.
  virtual void BuyBoost(BoostType boostType, int price, int count) = 0;
};

// A window (or banner) of an interface layer, found whether it is shown or not; null when the
// scene has none of that name.
GameObject* FindPopup(const char* layer, const char* name);
// Makes a window of "CanvasGlobal" visible, which opens it. False when there is no such window.
bool ShowPopup(const char* name);
bool PopupOpen(const char* name);
// Some window of "CanvasGlobal" is open: the map and the board under it take no touches.
bool AnyPopupOpen();
// A shop, the store's question, or an ad (the question before a video, its loading screen, the ad
// itself) stands open: the player is busy there, and the level's clocks (a timed level's seconds,
// the failure offer's countdown) wait for them.
bool ShopOpen();

}  // namespace bg
