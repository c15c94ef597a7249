#include "ui/save_notice.h"

#include "engine/game_object.h"
#include "engine/log.h"
#include "engine/time.h"
#include "platform/player_prefs.h"

namespace bg {

void ProgressNotSavedNotice::Update() {
  // Real time: a paused game keeps trying too.
  const double now = Time::unscaledTime();
  const auto& store = PlayerPrefs::Store();
  if (!store->SaveFailing()) {
    if (told_ && notice && notice->activeSelf()) notice->SetActive(false);
    told_ = false;
    if (now >= checkAt_) {
      checkAt_ = now + checkSeconds;
      store->KeepFileInPlace();
    }
    return;
  }
  if (!told_) {
    told_ = true;
    retryAt_ = now + retrySeconds;
    // Told once for the whole run of failures, however many screens it lasts.
    if (!store->FailureTold()) {
      store->SetFailureTold();
      hideAt_ = now + showSeconds;
      if (notice) notice->SetActive(true);
      Debug::LogWarning("the progress could not be saved; it is kept and saved again when the store can write");
    }
  }
  if (notice && notice->activeSelf() && now >= hideAt_) notice->SetActive(false);
  if (now >= retryAt_) {
    retryAt_ = now + retrySeconds;
    store->Save();
  }
}

}  // namespace bg
