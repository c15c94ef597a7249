/*
 * Gives lives back by counting RestLifeTimer down. While the timer is stopped and a life is
 * missing, Update has CheckPassedTime settle the time since DateOfExit; after that TimeCount takes
 * off each frame's real time. The timer and the exit date are statics of InitScript, so the labels
 * can read the countdown without a counter of their own. Start has to set the period before the
 * first Update, because both the time away and each restart are measured by it.
 */
#include "progress/lifes_add_counter.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/game_object.h"
#include "engine/log.h"
#include "engine/time.h"
#include "engine/ui.h"
#include "localisation/localisation.h"
#include "platform/clock.h"
#include "platform/player_prefs.h"
#include "platform/pref_keys.h"
#include "progress/init_script.h"

namespace bg {

// In seconds: 0 hours, 15 minutes and 0 seconds give 900. Without a player state it is 0.
float LIFESAddCounter::RefillPeriod() {
  const InitScript* p = InitScript::Instance;
  if (!p) return 0;
  return p->TotalTimeForRestLifeHours * 3600 + p->TotalTimeForRestLifeMin * 60 + p->TotalTimeForRestLifeSec;
}

void LIFESAddCounter::Start() {
  if (InitScript::Instance) TotalTimeForRestLife = RefillPeriod();
}

void LIFESAddCounter::OnEnable() { startTimer = false; }

void LIFESAddCounter::ResetTimer() { InitScript::RestLifeTimer = TotalTimeForRestLife; }

bool LIFESAddCounter::CheckPassedTime() {
  InitScript* player = InitScript::Instance;
  if (!player) return false;
  const DateTime now = DateTime::Now();
  // With no exit on record the player counts as having left just now, so hardly any time has
  // passed.
  if (InitScript::DateOfExit.empty() || InitScript::DateOfExit == DateTime::MinValue().ToString())
    InitScript::DateOfExit = now.ToString();
  const std::optional<DateTime> exit = DateTime::Parse(InitScript::DateOfExit);
  double elapsed = exit ? now - *exit : 0.0;
  if (!exit || elapsed < 0) {
    // Written in another culture (the device's changed between runs), damaged, or later than now
    // because the clock was put back: nothing is known about the time away, so none is counted,
    // which neither hands out lives nor lengthens the timer. A fresh date replaces the bad one.
    Debug::LogWarning("the last exit \"" + InitScript::DateOfExit + "\" " +
                      (exit ? "lies in the future" : "cannot be read") + "; no time away is counted");
    elapsed = 0;
    InitScript::DateOfExit = now.ToString();
    PlayerPrefs::SetString(PrefKeys::DateOfExit, InitScript::DateOfExit);
    PlayerPrefs::Save();
  }
  // The limit is the time all missing lives need: at 900 s each with 2 missing, 1801 s away
  // refills everything.
  if (elapsed <= static_cast<double>(TotalTimeForRestLife) * (player->CapOfLife - player->GetLife())) {
    TimeCount(static_cast<float>(elapsed));
    return true;
  }
  player->RestoreLifes();
  // Zero makes the next TimeCount begin a whole period.
  InitScript::RestLifeTimer = 0;
  return false;
}

void LIFESAddCounter::TimeCount(float tick) {
  InitScript* player = InitScript::Instance;
  if (!player) return;
  // A run-down timer restarts before the tick comes off: from 0 with a 900 s period, a 0.02 s tick
  // leaves 899.98.
  if (InitScript::RestLifeTimer <= 0) ResetTimer();
  InitScript::RestLifeTimer -= tick;
  // The life comes with one second still left. With lives full the timer just runs on down and
  // restarts above.
  if (InitScript::RestLifeTimer <= 1.0f && player->GetLife() < player->CapOfLife) {
    player->AddLife(1);
    ResetTimer();
  }
}

void LIFESAddCounter::Update() {
  InitScript* player = InitScript::Instance;
  if (!player) return;
  // CheckPassedTime must stay last in the condition: it changes lives and timer, so it may run
  // only while the timer is stopped and a life is missing.
  if (!startTimer && player->GetLife() < player->CapOfLife && CheckPassedTime()) startTimer = true;
  // Real time: lives come back while the game is paused too.
  if (startTimer) TimeCount(Time::unscaledDeltaTime());
  if (text && text->gameObject()->activeInHierarchy()) text->text = TimeText();
}

long LIFESAddCounter::QuietFrames(const QuietSpan& span) {
  InitScript* player = InitScript::Instance;
  if (!player) return span.frames;
  // A stopped timer with a life missing allows no skipping, since the next Update has to count the
  // time away.
  if (!startTimer) return player->GetLife() < player->CapOfLife ? 0 : span.frames;
  // Until the frame that gives a life back or starts the period again.
  const float tick = static_cast<float>(span.unscaledDeltaTime);
  // Runs TimeCount's arithmetic on a copy. With 1.05 s left and ticks of 0.02 s, the third frame
  // reaches 0.99 and gives a life, so 2 frames are quiet.
  float left = InitScript::RestLifeTimer;
  for (long k = 0; k < span.frames; ++k) {
    if (left <= 0) return k;
    left -= tick;
    if (left <= 1.0f && player->GetLife() < player->CapOfLife) return k;
  }
  return span.frames;
}

void LIFESAddCounter::CatchUp(const QuietSpan& span) {
  if (!InitScript::Instance) return;
  // Replayed tick by tick, so the timer rounds just as it would have in Update.
  if (startTimer)
    for (long k = 0; k < span.frames; ++k) TimeCount(static_cast<float>(span.unscaledDeltaTime));
  if (text && text->gameObject()->activeInHierarchy()) text->text = TimeText();
}

std::string LIFESAddCounter::TimeText() {
  const InitScript* player = InitScript::Instance;
  if (!player || player->Lifes >= player->CapOfLife) return Localisation::GetString("Full");
  // Never more than one period: a countdown beyond it (or not a number) would not fit the label.
  const float left = InitScript::RestLifeTimer;
  // A timer that is not a number fails the comparison and shows as 0.
  const float t = left > 0 ? std::min(left, std::max(RefillPeriod(), 0.0f)) : 0;
  char buf[32];
  if (player->TotalTimeForRestLifeHours <= 0) {
    const int minutes = static_cast<int>(std::floor(t / 60));
    // 125.5 s gives 2 minutes and 5 seconds, shown as "02:05".
    const int seconds = static_cast<int>(std::floor(t - minutes * 60.0f));
    std::snprintf(buf, sizeof buf, "%02d:%02d", minutes, seconds);
  } else {
    const int hours = static_cast<int>(std::floor(t / 3600));
    const int minutes = static_cast<int>(std::floor((t - hours * 3600.0f) / 60));
    const int seconds = static_cast<int>(std::floor(t - hours * 3600.0f - minutes * 60.0f));
    std::snprintf(buf, sizeof buf, "%02d:%02d:%02d", hours, minutes, seconds);
  }
  return buf;
}

void NextLifeLabel::Update() {
  if (auto* t = GetComponent<Text>()) t->text = LIFESAddCounter::TimeText();
}

// Stopping the timer on return sends the next Update through CheckPassedTime, which counts the
// pause from the date written here.
void LIFESAddCounter::OnApplicationPause(bool paused) {
  if (paused)
    InitScript::DateOfExit = DateTime::Now().ToString();
  else
    startTimer = false;
}

void LIFESAddCounter::OnApplicationQuit() { InitScript::DateOfExit = DateTime::Now().ToString(); }

}  // namespace bg
