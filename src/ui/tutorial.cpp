/*
 * Pages through the help pictures: Next and Back only step the index, and SetImage brings it into
 * range and redraws.
 */
#include "ui/tutorial.h"

#include <algorithm>

#include "engine/game_object.h"
#include "engine/ui.h"
#include "localisation/localisation.h"

namespace bg {

void Tutorial::OnEnable() {
  i = 0;
  SetImage();
}

void Tutorial::Next() {
  ++i;
  SetImage();
}

void Tutorial::Back() {
  --i;
  SetImage();
}

void Tutorial::SetImage() {
  if (sprites.empty()) return;
  // Stepping past an end stays there: with 11 pages, Next on i = 10 gives 11, clamped back to 10
  // and shown as "11 / 11".
  i = std::clamp(i, 0, static_cast<int>(sprites.size()) - 1);
  const SpritePtr& page = sprites[static_cast<size_t>(i)];
  if (image && page) {
    image->sprite = page;
    if (auto* rect = image->GetComponent<RectTransform>())
      rect->size = {static_cast<float>(page->image()->width), static_cast<float>(page->image()->height)};
  }
  if (text)
    text->text = static_cast<size_t>(i) < texts.size() ? Localisation::GetString(texts[static_cast<size_t>(i)]) : "";
  if (pageNumber) pageNumber->text = std::to_string(i + 1) + " / " + std::to_string(sprites.size());
}

}  // namespace bg
