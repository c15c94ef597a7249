// The notice under "CanvasGlobal" that the progress could not be saved: a small panel low on the
// screen, between the board and the boost bar, over the map and the levels alike. It takes no
// touch, so the game goes on beneath it.
#include "art/sprites.h"
#include "engine/game_object.h"
#include "engine/ui.h"
#include "scenes/scenes.h"
#include "scenes/ui_kit.h"
#include "ui/save_notice.h"

namespace bg::Scenes {

void BuildSaveNotice(GameObject* canvasGlobal) {
  UIImage* panel = UiKit::Image(canvasGlobal, "ProgressNotSaved", Art::PanelSprite(), {0, -285}, {500, 136}, true);
  panel->raycastTarget = false;
  Text* text =
      UiKit::Label(panel->gameObject(), "Text", "ProgressNotSaved", {0, 0}, {452, 108}, 22, UiKit::kTextDark, true);
  text->style.outline = 0;
  text->style.wrap = true;
  panel->gameObject()->SetActive(false);
  canvasGlobal->AddComponent<ProgressNotSavedNotice>()->notice = panel->gameObject();
}

}  // namespace bg::Scenes
