#pragma once
// Building blocks of the game's windows and banners: their animations (the clips the window's
// AnimationManager plays and the events those clips send) and the window roots themselves.
#include <functional>
#include <string>

#include "art/sprites.h"
#include "engine/animation.h"
#include "engine/math.h"
#include "engine/object.h"
#include "scenes/ui_kit.h"
#include "ui/animation_manager.h"

namespace bg {
class GameObject;
class Text;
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

// A button press that reaches the window's manager, if the window still exists.
template <typename F>
std::function<void()> On(GameObject* window, F action) {
  Ref<AnimationManager> am = ManagerOf(window);
  return [am, action] {
    if (am) action(*am);
  };
}
// A press that hands the pressed object itself to the window's manager (Buy(pack), BuyLife(button)).
template <typename F>
std::function<void()> OnWith(GameObject* window, GameObject* pressed, F action) {
  Ref<AnimationManager> am = ManagerOf(window);
  Ref<GameObject> what = pressed;
  return [am, what, action] {
    if (am && what) action(*am, what.get());
  };
}

// Texts on the light panels: dark, without an outline.
constexpr Color kSoftText{0.45f, 0.2f, 0.36f, 1};
Text* DarkLabel(GameObject* parent, const std::string& name, const std::string& text, Vector2 pos, Vector2 size,
                float fontSize, bool localised, Color color = UiKit::kTextDark);
// The round close button at `pos` of a panel, or in the top right corner of a panel of `size`.
void CloseButton(GameObject* window, GameObject* panel, Vector2 pos);
void CornerClose(GameObject* window, GameObject* panel, Vector2 size);
// A green "Ok" that closes the window.
Button* OkButton(GameObject* window, GameObject* panel, float y, Vector2 size = {220, 80});
// A window with a rounded panel "Image" of `height`, its title and a wrapped text "Text" (keys of
// the string table); returns the panel.
GameObject* MessageWindow(GameObject* layer, const char* name, const char* titleKey, const char* textKey, float height,
                          float width = 440);
// The round sound, music and help buttons of the pause and settings windows, in a row at height
// `y`: "Sound" and "Music" with their "off" marks "SoundOff" and "MusicOff", and "Help".
void SettingsButtons(GameObject* window, GameObject* panel, float y);
// A blue button with the video glyph and a caption, for a reward paid by a video.
GameObject* VideoButton(GameObject* parent, const std::string& name, const std::string& captionKey, Vector2 pos,
                        std::function<void()> onClick, Vector2 size = {320, 76});
// A gem icon followed by a price label "Price", as on the buttons that take gems.
Text* GemPrice(GameObject* parent, Vector2 pos, float size, const std::string& price);

// The star of the windows popping in as it is shown.
AnimClipPtr StarPopClip();
// Adds an animator and a PopIn with `clip` to an object.
void AddPopIn(GameObject* g, AnimClipPtr clip);

// A row of three star places with the filled stars "Star1".."Star3" on top (hidden), under `parent`,
// centred at `center`; the middle star stands higher and larger.
void StarRow(GameObject* parent, Vector2 center, float size);

}  // namespace bg::PopupKit
