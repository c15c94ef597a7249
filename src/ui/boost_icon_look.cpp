#include "ui/boost_icon_look.h"

#include <cmath>

#include "engine/game_object.h"
#include "engine/time.h"
#include "engine/ui.h"
#include "game/level/level_manager.h"
#include "progress/boost_icon.h"

namespace bg {

void BoostIconLook::Update() {
  if (!icon) return;
  if (badge) badge->SetActive(icon->check || icon->BoostCount() >= 1);
  const LevelManager* lm = LevelManager::THIS;
  const bool armed = lm && lm->ActivatedBoost() == icon.get();
  const float s = armed ? 1.08f + 0.06f * Mathf::Sin(static_cast<float>(Time::time()) * 8) : 1.0f;
  transform().localScale = {s, s, 1};
  if (auto* im = GetComponent<UIImage>()) im->color = icon->locked ? Color(0.55f, 0.5f, 0.6f, 1) : Color::white();
}

long BoostIconLook::QuietFrames(const QuietSpan& span) {
  if (!icon) return span.frames;
  // Only the badge's showing is work that others see; the look itself is made again at the end.
  return !badge || badge->activeSelf() == (icon->check || icon->BoostCount() >= 1) ? span.frames : 0;
}

// The look is a function of the boost's state and the clock: the last frame's is the one kept.
void BoostIconLook::CatchUp(const QuietSpan&) { Update(); }

}  // namespace bg
