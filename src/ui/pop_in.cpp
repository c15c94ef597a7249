/*
 * Plays the clip on each enable; without an Animator nothing happens.
 */
#include "ui/pop_in.h"

#include "engine/game_object.h"

namespace bg {

void PopIn::OnEnable() {
  if (auto* a = GetComponent<Animator>()) a->Play(clip);
}

}  // namespace bg
