// The windows under "CanvasGlobal" that inform rather than sell: the settings, the help book, the
// social login's information and the waiting picture shown while the next level is on its way.
#include <memory>
#include <string>

#include "art/sprites.h"
#include "engine/animation.h"
#include "engine/game_object.h"
#include "engine/ui.h"
#include "scenes/popup_kit.h"
#include "scenes/scenes.h"
#include "scenes/ui_kit.h"
#include "ui/animation_manager.h"
#include "ui/tutorial.h"

namespace bg::Scenes {
namespace {

using PopupKit::CloseButton;
using PopupKit::DarkLabel;
using PopupKit::kSoftText;
using PopupKit::On;
using PopupKit::Window;
using UiKit::Image;
using UiKit::Label;

void BuildSettings(GameObject* layer) {
  GameObject* w = Window(layer, "Settings", PopupKit::WindowAnimations());
  const Vector2 size{440, 420};
  GameObject* panel = UiKit::Panel(w, "Image", {0, 0}, size, "Settings");
  PopupKit::SettingsButtons(w, panel, 60);
  PopupKit::OkButton(w, panel, -118);
  PopupKit::CornerClose(w, panel, size);
}

// The help book: a page picture with its text, paged with the two arrows; "Ok" goes back to what
// the player was doing (play, in a level).
void BuildTutorial(GameObject* layer) {
  GameObject* w = Window(layer, "Tutorial", PopupKit::WindowAnimations());
  const Vector2 size{480, 620};
  GameObject* panel = UiKit::Panel(w, "Image", {0, 0}, size, "HowToPlay");
  UIImage* page = Image(panel, "Page", Art::HelpPageSprite(0), {0, 122},
                        {static_cast<float>(Art::kHelpPageWidth), static_cast<float>(Art::kHelpPageHeight)});
  page->raycastTarget = false;
  // Four lines: the longer pages take them in German, Russian and Spanish.
  Text* text = DarkLabel(panel, "Text", "", {0, -40}, {410, 116}, 21, false);
  text->style.wrap = true;
  Text* number = DarkLabel(panel, "PageNumber", "", {0, -146}, {140, 34}, 22, false, kSoftText);

  auto* book = w->AddComponent<Tutorial>();
  for (int i = 0; i < Art::kHelpPages; ++i) {
    book->sprites.push_back(Art::HelpPageSprite(i));
    book->texts.emplace_back(Art::HelpPageTextKey(i));
  }
  book->image = page;
  book->text = text;
  book->pageNumber = number;
  Ref<Tutorial> b = book;
  UiKit::IconButton(panel, "Back", Art::UiIcon::Back, {-150, -146}, 74, [b] {
    if (b) b->Back();
  });
  UiKit::IconButton(panel, "Next", Art::UiIcon::Forward, {150, -146}, 74, [b] {
    if (b) b->Next();
  });
  UiKit::TextButton(panel, "Ok", "Ok", Art::ButtonColor::Green, {0, -236}, {220, 80}, On(w, [](AnimationManager& m) {
                      m.CloseMenu();
                      m.PlayTutorial();
                    }));
}

// What logging in with the social account is for; the login itself is the online save's.
void BuildFacebookInfo(GameObject* layer) {
  GameObject* panel = PopupKit::MessageWindow(layer, "FacebookInfoMessage", "Friends", "FacebookInfo", 470);
  GameObject* w = panel->parent();
  UIImage* icon = Image(panel, "Icon", Art::IconButtonSprite(Art::UiIcon::Friends), {0, 120}, {96, 96});
  icon->preserveAspect = true;
  icon->raycastTarget = false;
  panel->Find("Text")->transform().localPosition = {0, -6, 0};
  PopupKit::OkButton(w, panel, -160);
  CloseButton(w, panel, {194, 213});
}

}  // namespace

void BuildSettingsAndHelp(GameObject* canvasGlobal) {
  BuildSettings(canvasGlobal);
  BuildTutorial(canvasGlobal);
}

void BuildInfoPopups(GameObject* canvasGlobal) {
  BuildSettingsAndHelp(canvasGlobal);
  BuildFacebookInfo(canvasGlobal);
}

// A berry turning over a dark veil, with the word under it.
void BuildLoadingPopup(GameObject* canvasGlobal) {
  GameObject* w = Window(canvasGlobal, "Loading", PopupKit::WindowAnimations());
  w->Find("Veil")->GetComponent<UIImage>()->color = Color(0.08f, 0.0f, 0.1f, 0.85f);
  UIImage* berry = Image(w, "Spinner", Art::PieceSprite(0), {0, 40}, {110, 110});
  berry->preserveAspect = true;
  static const AnimatorControllerPtr spin = [] {
    auto c = std::make_shared<AnimatorController>();
    c->idle = ClipBuilder("spin").Rotation({{0, 0}, {1.2f, -360}}).Loop().Build();
    return c;
  }();
  berry->gameObject()->AddComponent<Animator>()->controller = spin;
  Label(w, "Text", "Loading", {0, -60}, {360, 56}, 38, Color::white(), true)->style.outline = 3;
  PopupKit::ManagerOf(w)->PlayOnEnable = false;
}

}  // namespace bg::Scenes
