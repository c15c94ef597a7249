#include "ui/level_button.h"

#include <algorithm>
#include <string>

#include "engine/game_object.h"
#include "engine/input.h"
#include "engine/time.h"
#include "engine/ui.h"
#include "engine/world.h"
#include "platform/player_prefs.h"
#include "progress/init_script.h"
#include "progress/sound_base.h"

namespace bg {
namespace {

int StoredStars(int level) { return PlayerPrefs::GetInt(InitScript::GetLevelKey(level), 0); }

// A window of the global layer is open over the list.
bool WindowOpen() {
  if (GameObject* layer = FindObject("CanvasGlobal"))
    for (GameObject* w : layer->children())
      if (w->activeSelf()) return true;
  return false;
}

}  // namespace

// ---- Level

bool Level::IsLocked() const {
  // The first level has no level before it and is always open.
  return number > 1 && PlayerPrefs::GetInt("Score" + std::to_string(number - 1), 0) <= 0;
}

void Level::OnEnable() { Refresh(); }

void Level::Refresh() {
  const bool locked = IsLocked();
  if (lockimage) lockimage->SetActive(locked);
  if (label) {
    label->text = locked ? "" : std::to_string(number);
  }
  const int stars = StoredStars(number);
  for (int k = 1; k <= 3; ++k)
    if (GameObject* star = gameObject()->Find("Star" + std::to_string(k))) star->SetActive(k <= stars);
  if (auto* im = GetComponent<UIImage>()) {
    const SpritePtr& pick = locked ? lockedSprite : (stars > 0 ? openSprite : currentSprite);
    if (pick) im->sprite = pick;
  }
}

void Level::SelectLevel() {
  if (IsLocked()) return;
  if (SoundBase::Instance) SoundBase::Instance->PlayOneShot("click");
  if (InitScript::Instance) InitScript::Instance->OnLevelClicked(number);
}

// ---- LevelList

float LevelList::MaxScroll() const { return std::max(0.0f, contentHeight - (viewTop - viewBottom)); }

void LevelList::ScrollTo(float offset) {
  scroll_ = std::clamp(offset, 0.0f, MaxScroll());
  if (content) content->transform().localPosition.y = scroll_;
}

void LevelList::Reveal(float y) {
  // Content y of a row, shifted by the scroll, must land between the view's edges.
  const float top = viewTop - 90, bottom = viewBottom + 90;
  float s = scroll_;
  if (y + s > top) s = top - y;
  if (y + s < bottom) s = bottom - y;
  ScrollTo(s);
}

void LevelList::OnEnable() {
  dragging_ = pressed_ = false;
  velocity_ = 0;
  // Open on the furthest level the player can play.
  const Level* furthest = nullptr;
  if (content)
    for (const Level* l : content->GetComponentsInChildren<Level>(true))
      if (!l->IsLocked() && (!furthest || l->number > furthest->number)) furthest = l;
  ScrollTo(scroll_);
  if (furthest) Reveal(furthest->transform().localPosition.y);
}

void LevelList::Update() {
  const float dt = Time::unscaledDeltaTime();
  const float y = Input::mousePosition().y;
  if (Input::GetMouseButtonDown(0) && !WindowOpen()) {
    pressed_ = true;
    dragging_ = false;
    pressY_ = lastY_ = y;
    velocity_ = 0;
  }
  if (pressed_ && Input::GetMouseButton(0)) {
    if (!dragging_ && std::abs(y - pressY_) > kDragSlop) {
      dragging_ = true;
      // The press becomes a scroll: the button it started on must not take it as a tap.
      EventSystem::CancelPress(*gameObject()->world());
    }
    if (dragging_) {
      const float step = y - lastY_;
      ScrollTo(scroll_ + step);
      if (dt > 0) velocity_ = step / dt;
    }
    lastY_ = y;
  } else if (pressed_) {
    pressed_ = dragging_ = false;
  } else if (velocity_ != 0) {
    // The list glides on after the finger leaves and slows down.
    ScrollTo(scroll_ + velocity_ * dt);
    velocity_ *= std::max(0.0f, 1 - 10 * dt);
    if (std::abs(velocity_) < 5 || scroll_ <= 0 || scroll_ >= MaxScroll()) velocity_ = 0;
  }
}

}  // namespace bg
