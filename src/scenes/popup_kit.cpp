/*
 * Builds the parts that the game's windows and banners are assembled from, and ties their
 * animations and buttons to the manager on each window's root. Window makes the hidden root with
 * its Animator and AnimationManager; callers then hang panels, labels and buttons under it. Button
 * helpers wrap their actions in On, which looks the manager up while the button is being built, so
 * the root must come from Window first. Clips and controllers that take no parameters are built
 * once and shared by their users.
 */
#include "scenes/popup_kit.h"

#include <initializer_list>
#include <memory>

#include "art/sprites.h"
#include "engine/game_object.h"
#include "engine/ui.h"
#include "engine/world.h"
#include "scenes/ui_kit.h"
#include "services/ads/rewarded_video_button.h"
#include "ui/animation_manager.h"
#include "ui/pop_in.h"

namespace bg::PopupKit {
namespace {

// Both tints are white and differ only in alpha, so a clip that runs between them changes opacity
// and leaves the hue alone.
constexpr Color kClear{1, 1, 1, 0};
constexpr Color kOpaque{1, 1, 1, 1};

// Grows from 0.72 past full size to 1.05 at 0.2 s and settles at 0.3 s, the moment "OnFinished" is
// sent. The fade ends earlier, at 0.16 s, so the overshoot is seen at full opacity.
AnimClipPtr ShowClip() {
  static const AnimClipPtr clip = ClipBuilder(AnimationManager::kShowClip)
                                      .Scale({{0, {0.72f, 0.72f}}, {0.2f, {1.05f, 1.05f}}, {0.3f, {1, 1}}})
                                      .Tint({{0, kClear}, {0.16f, kOpaque}})
                                      .Event(0.3f, "OnFinished")
                                      .Build();
  return clip;
}

// Starts from full size and opacity, the pose in which ShowClip ends, so the change from one to
// the other has no jump.
AnimClipPtr HideClip() {
  static const AnimClipPtr clip = ClipBuilder(AnimationManager::kHideClip)
                                      .Scale({{0, {1, 1}}, {0.18f, {0.82f, 0.82f}}})
                                      .Tint({{0, kOpaque}, {0.18f, kClear}})
                                      .Event(0.18f, "Hidden")
                                      .Build();
  return clip;
}

// A controller whose triggers are the clips' names.
AnimatorControllerPtr Triggers(std::initializer_list<AnimClipPtr> clips) {
  auto ctl = std::make_shared<AnimatorController>();
  // Keyed by clip name, so of two clips with the same name the later one would replace the
  // earlier.
  for (const AnimClipPtr& c : clips) ctl->triggers[c->name] = c;
  return ctl;
}

}  // namespace

AnimatorControllerPtr WindowAnimations() {
  static const AnimatorControllerPtr c = Triggers({ShowClip(), HideClip()});
  return c;
}

// Offset, scale and tint all hold still between 0.48 s and 0.55 s, and "WaitForGiveUp" at 0.5 s
// falls inside that stretch, so the window rests in place while it waits. Keep the event there if
// the times change. "OnFinished" comes at 0.86 s, just after the last keys at 0.85 s.
AnimatorControllerPtr FailedOfferAnimations() {
  // In from above with a small bounce, held at 0.5 s for the player's choice, then away.
  static const AnimatorControllerPtr c = Triggers(
      {ClipBuilder(AnimationManager::kFailedBannerClip)
           .Offset(
               {{0, {0, 320, 0}}, {0.35f, {0, -14, 0}}, {0.48f, {0, 0, 0}}, {0.55f, {0, 0, 0}}, {0.85f, {0, -260, 0}}})
           .Scale({{0, {0.9f, 0.9f}}, {0.35f, {1, 1}}, {0.55f, {1, 1}}, {0.85f, {0.9f, 0.9f}}})
           .Tint({{0, kClear}, {0.2f, kOpaque}, {0.6f, kOpaque}, {0.85f, kClear}})
           .Event(0.5f, "WaitForGiveUp")
           .Event(0.86f, "OnFinished")
           .Build()});
  return c;
}

// Stands still from 0.5 s to 1.9 s and begins to fade at 2.0 s, when it is already moving off.
AnimatorControllerPtr GoalBannerAnimations() {
  static const AnimatorControllerPtr c = Triggers(
      {ClipBuilder(AnimationManager::kShowClip)
           .Offset({{0, {-620, 0, 0}}, {0.4f, {12, 0, 0}}, {0.5f, {0, 0, 0}}, {1.9f, {0, 0, 0}}, {2.3f, {640, 0, 0}}})
           .Tint({{0, kClear}, {0.25f, kOpaque}, {2.0f, kOpaque}, {2.3f, kClear}})
           .Event(2.3f, "OnFinished")
           .Build()});
  return c;
}

// Built anew on each call because the keys depend on `seconds`. The last 0.3 s are the exit: 1.1 s
// gives out = 0.8, so the word rests from 0.32 s to 0.8 s, then swells and fades. Below 0.62 s the
// `out` key would fall before the one at 0.32 s and the keys would be out of order.
AnimatorControllerPtr WordAnimations(float seconds) {
  const float out = seconds - 0.3f;
  return Triggers(
      {ClipBuilder(AnimationManager::kShowClip)
           .Scale({{0, {0.3f, 0.3f}}, {0.2f, {1.18f, 1.18f}}, {0.32f, {1, 1}}, {out, {1, 1}}, {seconds, {1.3f, 1.3f}}})
           .Tint({{0, kClear}, {0.12f, kOpaque}, {out, kOpaque}, {seconds, kClear}})
           .Event(seconds, "OnFinished")
           .Build()});
}

// Needs a current world, whose screen size is read once, here. `layer` may be null, as for the
// rate prompt, which is built as a prefab.
GameObject* Window(GameObject* layer, const std::string& name, AnimatorControllerPtr animations, bool veil) {
  World* w = World::Current();
  GameObject* root =
      UiKit::Element(layer, name, {0, 0}, {static_cast<float>(w->screenWidth), static_cast<float>(w->screenHeight)});
  // Added before the caller's content, so that it lies behind it.
  if (veil) UiKit::Veil(root);
  auto* anim = root->AddComponent<Animator>();
  anim->controller = std::move(animations);
  root->AddComponent<AnimationManager>();
  root->SetActive(false);
  return root;
}

// Null for a null window. On and OnWith keep the result in a Ref and test it at each press.
AnimationManager* ManagerOf(GameObject* window) { return window ? window->GetComponent<AnimationManager>() : nullptr; }

Text* DarkLabel(GameObject* parent, const std::string& name, const std::string& text, Vector2 pos, Vector2 size,
                float fontSize, bool localised, Color color) {
  Text* t = UiKit::Label(parent, name, text, pos, size, fontSize, color, localised);
  t->style.outline = 0;
  return t;
}

// `panel` carries the button, while `window` is the root whose manager closes.
void CloseButton(GameObject* window, GameObject* panel, Vector2 pos) {
  UiKit::IconButton(panel, "Close", Art::UiIcon::Close, pos, 66,
                    On(window, [](AnimationManager& m) { m.CloseMenu(); }));
}

// Positions count from the panel's centre: a 470 by 730 panel puts the button at {209, 343}, a
// little over the corner.
void CornerClose(GameObject* window, GameObject* panel, Vector2 size) {
  CloseButton(window, panel, {size.x / 2 - 26, size.y / 2 - 22});
}

Button* OkButton(GameObject* window, GameObject* panel, float y, Vector2 size) {
  return UiKit::TextButton(panel, "Ok", "Ok", Art::ButtonColor::Green, {0, y}, size,
                           On(window, [](AnimationManager& m) { m.CloseMenu(); }));
}

// The text box is what remains after fixed margins: 440 by 460 leaves 370 by 230, so `height` has
// to be well above 230. The window itself is the returned panel's parent.
GameObject* MessageWindow(GameObject* layer, const char* name, const char* titleKey, const char* textKey, float height,
                          float width) {
  GameObject* w = Window(layer, name, WindowAnimations());
  GameObject* panel = UiKit::Panel(w, "Image", {0, 0}, {width, height}, titleKey);
  Text* t = DarkLabel(panel, "Text", textKey, {0, 30}, {width - 70, height - 230}, 24, true);
  t->style.wrap = true;
  return panel;
}

namespace {

// The three buttons stand this far apart, and their captions stay a little narrower, so that
// long words ("Музыка" beside "Как играть") shrink instead of running into each other.
constexpr float kToggleSpacing = 136;
constexpr float kToggleCaptionWidth = 128;

// A round toggle with the "off" bar over it, named as the settings expect ("Sound/SoundOff").
void Toggle(GameObject* window, GameObject* panel, const std::string& name, Art::UiIcon icon, Vector2 pos, bool music) {
  // No handler yet: the press needs the "off" mark, which is made as this button's child and so
  // comes after it.
  Button* b = UiKit::IconButton(panel, name, icon, pos, 104, nullptr);
  GameObject* off =
      UiKit::Image(b->gameObject(), name + "Off", Art::IconSprite(Art::Icon::OffMark), {0, 0}, {92, 92})->gameObject();
  // The mark lies over the button and would otherwise take its touches.
  off->GetComponent<UIImage>()->raycastTarget = false;
  off->SetActive(false);
  // On guards only the manager, so the mark is held by its own Ref and checked at the press.
  Ref<GameObject> mark = off;
  b->onClick.Subscribe(On(window, [mark, music](AnimationManager& m) {
    if (!mark) return;
    if (music)
      m.MusicOff(mark.get());
    else
      m.SoundOff(mark.get());
  }));
  // `name` serves as the caption's string key too.
  DarkLabel(panel, name + "Caption", name, {pos.x, pos.y - 72}, {kToggleCaptionWidth, 30}, 22, true, kSoftText);
}

}  // namespace

void SettingsButtons(GameObject* window, GameObject* panel, float y) {
  Toggle(window, panel, "Sound", Art::UiIcon::Sound, {-kToggleSpacing, y}, false);
  Toggle(window, panel, "Music", Art::UiIcon::Music, {0, y}, true);
  // Help has no "off" state, so it is a plain button, and its caption key differs from its name.
  UiKit::IconButton(panel, "Help", Art::UiIcon::Help, {kToggleSpacing, y}, 104,
                    On(window, [](AnimationManager& m) { m.Info(); }));
  DarkLabel(panel, "HelpCaption", "HowToPlay", {kToggleSpacing, y - 72}, {kToggleCaptionWidth, 30}, 22, true,
            kSoftText);
}

GameObject* VideoButton(GameObject* parent, const std::string& name, const std::string& captionKey, Vector2 pos,
                        std::function<void()> onClick, Vector2 size) {
  GameObject* b =
      UiKit::TextButton(parent, name, "", Art::ButtonColor::Blue, pos, size, std::move(onClick))->gameObject();
  // Glyph and caption are placed in proportion to the button. At 320 by 76 the glyph spans about
  // -149 to -88 and the caption starts near -81, so they stay apart.
  UIImage* glyph = UiKit::Image(b, "Icon", Art::IconButtonSprite(Art::UiIcon::Video), {-size.x / 2 + size.y * 0.55f, 3},
                                {size.y * 0.8f, size.y * 0.8f});
  glyph->preserveAspect = true;
  glyph->raycastTarget = false;
  Text* t = UiKit::Label(b, "Text", captionKey, {size.y * 0.42f, 3}, {size.x - size.y * 1.25f, size.y - 16},
                         size.y * 0.36f, Color::white(), true);
  t->style.outline = 2;
  // After a video has paid, the button rests for a few minutes under a cover that takes the press.
  UIImage* cover = UiKit::Image(b, "NotActive", Art::ButtonSprite(Art::ButtonColor::Blue), {0, 0}, size, true);
  // Unlike the glyph and the clock, the cover keeps its raycastTarget, which is how it stops the
  // press.
  cover->color = Color(0.35f, 0.35f, 0.45f, 0.85f);
  // A child of the cover, so it appears and disappears with it.
  UIImage* clock = UiKit::Image(cover->gameObject(), "Clock", Art::IconSprite(Art::Icon::Clock), {0, 3},
                                {size.y * 0.6f, size.y * 0.6f});
  clock->preserveAspect = true;
  clock->raycastTarget = false;
  cover->gameObject()->SetActive(false);
  b->AddComponent<RewardedVideoButton>()->NotActive = cover->gameObject();
  return b;
}

// `pos` lies between gem and price. With x = 106 and size 42 the gem ends at 103.9 and the label's
// box begins at 108.1. The label is returned so that a caller can pass an empty price and fill it
// in later.
Text* GemPrice(GameObject* parent, Vector2 pos, float size, const std::string& price) {
  UiKit::Image(parent, "Gem", Art::IconSprite(Art::Icon::Gem), {pos.x - size * 0.55f, pos.y}, {size, size})
      ->preserveAspect = true;
  // The label's box starts just right of the gem, so the price's outline stays off the gem.
  Text* t = UiKit::Label(parent, "Price", price, {pos.x + size * 0.95f, pos.y + 1}, {size * 1.8f, size * 1.1f},
                         size * 0.78f, Color::white(), false, TextAnchor::MiddleLeft);
  t->style.outline = 2;
  return t;
}

// Sends no event, unlike the window clips, so nothing can wait on its end.
AnimClipPtr StarPopClip() {
  static const AnimClipPtr clip = ClipBuilder("pop")
                                      .Scale({{0, {0.2f, 0.2f}}, {0.2f, {1.3f, 1.3f}}, {0.34f, {1, 1}}})
                                      .Rotation({{0, -50}, {0.34f, 0}})
                                      .Build();
  return clip;
}

// The animator is left without a controller; the clip goes to PopIn instead.
void AddPopIn(GameObject* g, AnimClipPtr clip) {
  g->AddComponent<Animator>();
  g->AddComponent<PopIn>()->clip = std::move(clip);
}

// The side stars stand 1.1 sizes from the middle, which is half a side star (0.5) plus half the
// middle one (0.6), so neighbouring boxes just touch. Changing the 1.2 scale means changing the
// 1.1 as well.
void StarRow(GameObject* parent, Vector2 center, float size) {
  const Vector2 places[3] = {{center.x - size * 1.1f, center.y - size * 0.18f},
                             {center.x, center.y + size * 0.1f},
                             {center.x + size * 1.1f, center.y - size * 0.18f}};
  for (int k = 0; k < 3; ++k) {
    const float s = k == 1 ? size * 1.2f : size;
    UIImage* slot = UiKit::Image(parent, "StarSlot" + std::to_string(k + 1), Art::StarSprite(false), places[k], {s, s});
    slot->preserveAspect = true;
    slot->raycastTarget = false;
  }
  // A second pass, so that the filled stars come after all the slots and are drawn over them.
  // Places and sizes must match the first loop for each star to cover its slot.
  for (int k = 0; k < 3; ++k) {
    const float s = k == 1 ? size * 1.2f : size;
    UIImage* star = UiKit::Image(parent, "Star" + std::to_string(k + 1), Art::StarSprite(true), places[k], {s, s});
    star->preserveAspect = true;
    star->raycastTarget = false;
    AddPopIn(star->gameObject(), StarPopClip());
    // Hidden last, once its pop is attached; only the empty slots show until a star is activated.
    star->gameObject()->SetActive(false);
  }
}

}  // namespace bg::PopupKit
