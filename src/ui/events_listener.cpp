/*
 * Turns the level controller's enter, win and lose events into analytics events for as long as the
 * component is enabled. LateUpdate flushes the service, and frames count as quiet only while the
 * service holds nothing back.
 */
#include "ui/events_listener.h"

#include "game/level/level_manager.h"
#include "platform/analytics.h"

namespace bg {
namespace {

// Falls back to level 0 when no level controller exists.
int CurrentLevel() { return LevelManager::THIS ? LevelManager::THIS->flow.currentLevel : 0; }

}  // namespace

void EventsListener::AnalyticsEvent(const std::string& _event, int level) {
  AnalyticsService::Current().CustomEvent(_event, {{_event, static_cast<long long>(level)}});
}

void EventsListener::OnEnable() {
  LevelManager::OnEnterGame.Subscribe([] { AnalyticsEvent("OnEnterGame", CurrentLevel()); }, this);
  LevelManager::OnWin.Subscribe([] { AnalyticsEvent("OnWin", CurrentLevel()); }, this);
  LevelManager::OnLose.Subscribe([] { AnalyticsEvent("OnLose", CurrentLevel()); }, this);
}

// LateUpdate stops with the component, so the last events are flushed here.
void EventsListener::OnDisable() {
  LevelManager::OnEnterGame.UnsubscribeOwner(this);
  LevelManager::OnWin.UnsubscribeOwner(this);
  LevelManager::OnLose.UnsubscribeOwner(this);
  AnalyticsService::Current().Flush();
}

void EventsListener::LateUpdate() { AnalyticsService::Current().Flush(); }
long EventsListener::QuietFrames(const QuietSpan& span) {
  return AnalyticsService::Current().HoldsBack() ? 0 : span.frames;
}

}  // namespace bg
