/*
 * Handles a component's changes of state: enabling, sitting out passes and running routines. A
 * change to the enabled flag or the pass bits is followed by RefreshPasses on the world, and
 * routines go to the world's scheduler with this component as their owner.
 */
#include "engine/component.h"

#include "engine/game_object.h"
#include "engine/log.h"
#include "engine/world.h"

namespace bg {

Component::~Component() = default;

Transform& Component::transform() const { return gameObject_->transform(); }
const std::string& Component::name() const { return gameObject_->name; }

bool Component::isActiveAndEnabled() const { return enabled_ && !destroyed_ && gameObject_->activeInHierarchy(); }

void Component::LeavePass(uint8_t bit) {
  skipPhases_ |= bit;
  gameObject_->world()->RefreshPasses(this);
}

void Component::SetSleeping(uint8_t bit, bool sleeping) {
  const uint8_t was = sleepPhases_;
  sleepPhases_ = sleeping ? (sleepPhases_ | bit) : (sleepPhases_ & ~bit);
  // Before the component is attached there is no world to tell, so the bits are only stored.
  if (sleepPhases_ != was && gameObject_) gameObject_->world()->RefreshPasses(this);
}

void Component::SetEnabled(bool e) {
  if (enabled_ == e) return;
  enabled_ = e;
  if (gameObject_) gameObject_->world()->RefreshPasses(this);
  // The flag is already stored by now; only the hooks depend on Awake having run and the object
  // being active.
  if (destroyed_ || !awoken_ || !gameObject_->activeInHierarchy()) return;
  if (e && !enableCalled_) {
    // Set before the hook runs, so a SetEnabled(false) made inside OnEnable still gets its
    // matching OnDisable.
    enableCalled_ = true;
    OnEnable();
    gameObject_->world()->QueueStart(this);
  } else if (!e && enableCalled_) {
    enableCalled_ = false;
    OnDisable();
  }
}

Coroutine Component::StartCoroutine(Routine r) {
  if (destroyed_ || !gameObject_->activeInHierarchy()) {
    Debug::LogWarning("routine not started: " + gameObject_->name + " is inactive");
    return {};
  }
  return gameObject_->world()->scheduler.Start(this, std::move(r));
}

void Component::StopCoroutine(const Coroutine& c) { gameObject_->world()->scheduler.Stop(c); }
void Component::StopAllCoroutines() { gameObject_->world()->scheduler.StopOwnedBy(this); }

}  // namespace bg
