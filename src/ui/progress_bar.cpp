/*
 * Keeps the bar's value in the fill amount of one image, with no second copy: every change goes
 * through SetFill, which holds it between 0 and 1. Enabling registers the bar both under its own
 * type and as the StarBar, empties it and starts the coroutine that places the markers.
 */
#include "ui/progress_bar.h"

#include "engine/game_object.h"
#include "engine/ui.h"
#include "game/level/level_manager.h"

namespace bg {

ProgressBarScript* ProgressBarScript::Instance = nullptr;

void ProgressBarScript::OnEnable() {
  Instance = this;
  StarBar::Instance = this;
  if (!slider) {
    slider = GetComponent<UIImage>();
    if (!slider) slider = gameObject()->GetComponentInChildren<UIImage>(true);
  }
  maxWidth = 1;
  SetFill(0);
  StartCoroutine(PlaceStars());
}

void ProgressBarScript::OnDestroy() {
  // Cleared only while they still point here, so destroying an old bar does not unregister one
  // enabled after it.
  if (Instance == this) Instance = nullptr;
  if (StarBar::Instance == this) StarBar::Instance = nullptr;
}

float ProgressBarScript::fill() const { return slider ? slider->fillAmount : 0; }

void ProgressBarScript::SetFill(float f) {
  if (slider) slider->fillAmount = Mathf::Clamp01(f);
}

void ProgressBarScript::UpdateDisplay(float x) { SetFill(x * maxWidth); }

void ProgressBarScript::AddValue(float x) { SetFill(fill() + x * maxWidth); }

void ProgressBarScript::ResetBar() { SetFill(0); }

bool ProgressBarScript::IsFull() {
  if (fill() < maxWidth) return false;
  // Asking also empties the bar, so a full bar answers true once and must be filled again before
  // the next true.
  ResetBar();
  return true;
}

float ProgressBarScript::MarkerX(int threshold, int star3, float width) {
  if (star3 <= 0) return width / 2;  // no three-star score: nothing to scale by, keep it at the end
  // Widened before multiplying, so a large score times 100 does not overflow. The division drops
  // the fraction: 500 of 1500 is 33 percent, which on a bar 300 wide gives 99 - 150 = -51.
  const long long percent = static_cast<long long>(threshold) * 100 / star3;
  return width * static_cast<float>(percent) / 100 - width / 2;
}

Routine ProgressBarScript::PlaceStars() {
  co_await NextFrame();
  const LevelManager* lm = LevelManager::THIS;
  if (!lm) co_return;
  float w = 0;
  if (auto* rt = GetComponent<RectTransform>()) w = rt->size.x;
  const int thresholds[2] = {lm->level.star1, lm->level.star2};
  // Just the first two markers are moved; the third stays where the scene put it.
  for (size_t k = 0; k < stars.size() && k < 2; ++k)
    if (GameObject* marker = stars[k].get())
      marker->transform().localPosition.x = MarkerX(thresholds[k], lm->level.star3, w);
  for (size_t k = 0; k < stars.size() && k < 3; ++k)
    if (GameObject* marker = stars[k].get(); marker && !marker->children().empty())
      marker->children().front()->SetActive(false);
}

}  // namespace bg
