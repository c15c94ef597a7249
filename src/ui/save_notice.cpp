#include "ui/save_notice.h"

#include "engine/game_object.h"
#include "engine/log.h"
#include "engine/time.h"
#include "platform/player_prefs.h"

namespace bg {

long ProgressNotSavedNotice::QuietFrames(const QuietSpan& span) {
  // While saves fail the frames step on: the notice and the retries keep their own times.
  if (PlayerPrefs::Store()->SaveFailing() || told_) return 0;
  // Until the next look at the file, on the clock as the frame reads it.
  const double checkAt = checkAt_;
  return span.FramesWhile(
      [checkAt](double, double real) { return static_cast<double>(static_cast<float>(real)) < checkAt; });
}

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
