#pragma once
// Building blocks of the game's windows and banners: their animations (the clips the window's
// AnimationManager plays and the events those clips send) and the window roots themselves.
#include <string>

#include "engine/animation.h"
#include "engine/math.h"

namespace bg {
class GameObject;
class AnimationManager;
}  // namespace bg

namespace bg::PopupKit {

// A window: "show" pops it in and sends "OnFinished" once it stands; "hide" shrinks and fades
// it and sends "Hidden" at its end.
AnimatorControllerPtr WindowAnimations();
// The failure offer: "bannerFailed" brings the window in and sends "WaitForGiveUp" (the offer
// waits there), then takes it away and sends "OnFinished".
AnimatorControllerPtr FailedOfferAnimations();
// The goal banner before a level: slides in from the left, stays, leaves to the right and sends
// "OnFinished".
AnimatorControllerPtr GoalBannerAnimations();
// A short word over the board: pops in, stays `seconds` in all and fades, "OnFinished" at the end.
AnimatorControllerPtr WordAnimations(float seconds);

// A window root under `layer`: full screen, with the dark veil behind its content (when `veil`),
// an animator playing `animations` and the AnimationManager that runs it. It starts hidden.
GameObject* Window(GameObject* layer, const std::string& name, AnimatorControllerPtr animations, bool veil = true);
AnimationManager* ManagerOf(GameObject* window);

// The star of the windows popping in as it is shown.
AnimClipPtr StarPopClip();
// Adds an animator and a PopIn with `clip` to an object.
void AddPopIn(GameObject* g, AnimClipPtr clip);

// A row of three star places with the filled stars "Star1".."Star3" on top (hidden), under `parent`,
// centred at `center`; the middle star stands higher and larger.
void StarRow(GameObject* parent, Vector2 center, float size);

}  // namespace bg::PopupKit
