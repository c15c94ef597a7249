#include "app/common/game_session.h"

#include "engine/render.h"
#include "engine/ui.h"
#include "game/level/level_manager.h"
#include "platform/device.h"
#include "platform/player_prefs.h"
#include "platform/prefs_store.h"
#include "scenes/scenes.h"

namespace bg {

GameSession::GameSession(const GameSetup& setup) : random_(setup.seed) {
  if (setup.language) Device::SetSystemLanguageOverride(*setup.language);
  prefs_ = setup.prefsPath.empty() ? PreferencesStore::InMemory() : PreferencesStore::OpenFile(setup.prefsPath);
  PlayerPrefs::Use(prefs_);
  world_ = std::make_unique<World>();
  world_->screenWidth = setup.screenWidth;
  world_->screenHeight = setup.screenHeight;
  EventSystem::Install(*world_);
  Scenes::RegisterAll(*world_);
}

GameSession::~GameSession() {
  world_.reset();
  PlayerPrefs::Use(nullptr);
}

LevelManager* GameSession::level() const { return LevelManager::THIS; }

void GameSession::StartGameScene() { world_->LoadSceneNow(Scenes::kGame); }

void GameSession::OpenLevelDirect(int n) {
  PlayerPrefs::SetInt("OpenLevel", n);
  LevelManager* lm = level();
  if (!lm) return;
  lm->gameStatus(GameState::PrepareGame);
  if (lm->gameStatus() == GameState::PrepareGame) lm->gameStatus(GameState::WaitForPopup);
}

// ---- headless

HeadlessGame::HeadlessGame(const GameSetup& setup)
    : session_(setup), fb_(setup.screenWidth, setup.screenHeight) {
  world().audio = &backend_.audio();
}

void HeadlessGame::RunFrame() {
  backend_.PumpEvents(world());
  world().RunFrame(HeadlessBackend::kFrameTime);
}

void HeadlessGame::RunFrames(int n) {
  for (int i = 0; i < n; ++i) RunFrame();
}

void HeadlessGame::RunSeconds(double s) {
  const double end = world().time.time + s;
  // Game time stands still while paused; count frames of real time then.
  const long maxFrames = static_cast<long>(s / HeadlessBackend::kFrameTime) + 2;
  long frames = 0;
  while (world().time.time + 1e-9 < end) {
    RunFrame();
    if (world().time.timeScale <= 0 && ++frames >= maxFrames) break;
  }
}

bool HeadlessGame::BoardStill() const {
  LevelManager* lm = level();
  if (!lm) return true;
  return !lm->DragBlocked() && !lm->resolving() && lm->IsAllItemsFallDown();
}

bool HeadlessGame::Settle(double maxSeconds) {
  const double end = world().time.time + maxSeconds;
  // A few frames first, so a move that was just made has started resolving.
  RunFrames(2);
  while (!BoardStill()) {
    if (world().time.time > end) return false;
    RunFrame();
  }
  return true;
}

Vector2 HeadlessGame::ToScreen(Vector3 p) const {
  Camera* cam = Camera::main();
  if (!cam) return {p.x, p.y};
  Vector3 s = cam->WorldToScreenPoint(p);
  return {s.x, s.y};
}

void HeadlessGame::PressAt(Vector3 p) { world().input.Press(ToScreen(p)); }
void HeadlessGame::MoveTo(Vector3 p) { world().input.SetPointer(ToScreen(p)); }
void HeadlessGame::ReleaseAt(Vector3 p) { world().input.Release(ToScreen(p)); }

void HeadlessGame::Drag(Vector3 from, Vector3 to, int frames) {
  PressAt(from);
  RunFrame();
  for (int i = 1; i <= frames; ++i) {
    const float t = static_cast<float>(i) / frames;
    MoveTo(from + (to - from) * t);
    RunFrame();
  }
  ReleaseAt(to);
  RunFrame();
}

void HeadlessGame::Tap(Vector3 p) {
  PressAt(p);
  RunFrame();
  ReleaseAt(p);
  RunFrame();
}

void HeadlessGame::PressKey(KeyCode k) {
  world().input.KeyPress(k);
  RunFrame();
}

Image HeadlessGame::Frame() {
  RenderWorld(world(), fb_);
  return fb_.ToImage();
}

bool HeadlessGame::Screenshot(const std::string& path) { return WritePng(Frame(), path); }

}  // namespace bg
