#include "app/common/game_session.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cmath>
#include <filesystem>

#include "engine/game_object.h"
#include "engine/render.h"
#include "engine/ui.h"
#include "game/board/square.h"
#include "game/level/level_manager.h"
#include "platform/analytics.h"
#include "platform/device.h"
#include "platform/http_client.h"
#include "platform/player_prefs.h"
#include "platform/pref_keys.h"
#include "platform/prefs_store.h"
#include "platform/reachability.h"
#include "progress/init_script.h"
#include "scenes/scenes.h"
#include "services/backend/game_data_manager.h"
#include "services/crosspromo/crosspromo.h"
#include "ui/animation_manager.h"

namespace bg {

std::string DataFolderOf(const std::string& prefsPath) {
  const std::filesystem::path folder = std::filesystem::path(prefsPath).parent_path();
  return folder.empty() ? std::string(".") : folder.string();
}

GameSession::GameSession(const GameSetup& setup) : random_(setup.seed) {
  if (setup.analytics) {
    previousAnalytics_ = AnalyticsService::InUse();
    AnalyticsService::Use(setup.analytics);
    analyticsInstalled_ = true;
  }
  if (setup.language) Device::SetSystemLanguageOverride(*setup.language);
  Device::SetReachabilityOverride(setup.network);
  prefs_ = setup.prefsPath.empty() ? PreferencesStore::InMemory() : PreferencesStore::OpenFile(setup.prefsPath);
  PlayerPrefs::Use(prefs_);
  // Every game starts as a new run of the program would: no login, the online save's statics fresh.
  GameDataManager::ClassStart();
  Crosspromo::Main::ClassStart();
  StartAdsForRun(setup.ads);
  world_ = std::make_unique<World>();
  world_->screenWidth = setup.screenWidth;
  world_->screenHeight = setup.screenHeight;
  EventSystem::Install(*world_);
  Scenes::RegisterAll(*world_);
}

GameSession::~GameSession() {
  world_.reset();
  PlayerPrefs::Use(nullptr);
  if (analyticsInstalled_) {
    AnalyticsService::Current().Flush();
    AnalyticsService::Use(previousAnalytics_);
  }
}

LevelManager* GameSession::level() const { return LevelManager::THIS; }

void GameSession::StartGameScene() { world_->LoadSceneNow(Scenes::kGame); }

void GameSession::StartAtConsent() { world_->LoadSceneNow(Scenes::kConsent); }

bool GameSession::OpenLevelDirect(int n) {
  PlayerPrefs::SetInt(PrefKeys::OpenLevel, n);
  LevelManager* lm = level();
  if (!lm) return false;
  lm->gameStatus(GameState::PrepareGame);
  // A level that could not be read leaves the goal banner closed.
  GameObject* canvas = FindObject("Canvas");
  GameObject* banner = canvas ? canvas->Find("PrePlay") : nullptr;
  if (lm->gameStatus() != GameState::PrepareGame || !banner || !banner->activeSelf()) return false;
  lm->gameStatus(GameState::WaitForPopup);
  // Straight onto the board: the goal banner that preparing put up is not waited for.
  banner->SetActive(false);
  return true;
}

// ---- headless

HeadlessGame::HeadlessGame(const GameSetup& setup) : session_(setup) {
  Device::SetReachabilityOverride(setup.network.value_or(false));
  world().audio = &backend_.audio();
}

// The scene is torn down after the backend is gone: nothing it does on the way out may reach the
// backend's audio.
HeadlessGame::~HeadlessGame() { world().audio = nullptr; }

void HeadlessGame::RunFrame() {
  backend_.PumpEvents(world());
  world().RunFrame(HeadlessBackend::kFrameTime);
}

void HeadlessGame::RunFrames(int n) {
  for (int i = 0; i < n; ++i) RunFrame();
}

long HeadlessGame::SkipQuietFrames(long maxFrames) {
  if (!quietSkips || maxFrames <= 0 || backend_.beforeFrame || backend_.WantsFrame()) return 0;
  if (HttpClient::Instance().Unclaimed() > 0) return 0;
  return world().SkipQuietFrames(HeadlessBackend::kFrameTime, maxFrames);
}

namespace {

// Length of the frame just run on the game's clock; a paused frame counts with its real length.
double ClockStep(const TimeState& t) { return t.timeScale > 0 ? t.deltaTime : t.unscaledDeltaTime; }

// What ClockStep will say of the next frame while nothing changes the time scale.
double NextClockStep(const TimeState& t) {
  const double dt = std::clamp(HeadlessBackend::kFrameTime, 0.0, t.maximumDeltaTime);
  return t.timeScale > 0 ? dt * t.timeScale : dt;
}

// Frames that can surely pass before `elapsed`, growing by `step` a frame, reaches `limit`: a
// couple fewer than the division says, so that rounding never takes one too many.
long FramesBefore(double elapsed, double limit, double step) {
  if (!(step > 0) || !(limit - elapsed < 1e12)) return 0;
  return static_cast<long>((limit - elapsed) / step) - 2;
}

// The play button of a window: the active button named "Play", else one whose name says "play".
Button* PlayButtonOf(const GameObject* menu) {
  if (!menu) return nullptr;
  Button* named = nullptr;
  for (Button* b : menu->GetComponentsInChildren<Button>()) {
    if (!b->interactable) continue;
    if (b->gameObject()->name == "Play") return b;
    std::string name = b->gameObject()->name;
    std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::tolower(c); });
    if (!named && name.find("play") != std::string::npos) named = b;
  }
  return named;
}

bool SameRect(const UIRect& a, const UIRect& b) {
  return std::fabs(a.x0 - b.x0) < 0.5f && std::fabs(a.y0 - b.y0) < 0.5f && std::fabs(a.x1 - b.x1) < 0.5f &&
         std::fabs(a.y1 - b.y1) < 0.5f;
}

}  // namespace

void HeadlessGame::RunSeconds(double s) {
  double elapsed = 0;
  while (elapsed + 1e-9 < s) {
    const double step = NextClockStep(world().time);
    // Frames passed over count as the frames they stand for, the last one of the wait run as ever.
    for (long skipped = SkipQuietFrames(FramesBefore(elapsed, s, step)); skipped > 0; --skipped) elapsed += step;
    RunFrame();
    elapsed += ClockStep(world().time);
  }
}

bool HeadlessGame::SettleNetwork(double maxRealSeconds) {
  HttpClient& client = HttpClient::Instance();
  if (client.Unclaimed() == 0) return true;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(maxRealSeconds);
  // An answer may start the next request (a login's downloads, the uploads after them): a few
  // frames after the last answer was taken show whether it did.
  for (int quiet = 0; quiet < 3;) {
    if (client.Unclaimed() == 0) {
      ++quiet;
      RunFrame();
      continue;
    }
    quiet = 0;
    if (std::chrono::steady_clock::now() > deadline) return false;
    client.WaitForActivity(5);
    RunFrame();
  }
  return true;
}

bool HeadlessGame::BoardStill() const {
  LevelManager* lm = level();
  if (!lm) return true;
  return !lm->DragBlocked() && !lm->resolving() && lm->IsAllItemsFallDown();
}

bool HeadlessGame::ReadyForMove() const {
  LevelManager* lm = level();
  return lm && lm->gameStatus() == GameState::Playing && BoardStill() && !lm->goals.ingredientFly();
}

bool HeadlessGame::Settle(double maxSeconds) {
  // A few frames first, so a move that was just made has started resolving.
  double elapsed = 0;
  for (int i = 0; i < 2; ++i) {
    RunFrame();
    elapsed += ClockStep(world().time);
  }
  while (!BoardStill()) {
    if (elapsed > maxSeconds) return false;
    // Frames with nothing in them leave the board as it is: only the time limit can end them.
    const double step = NextClockStep(world().time);
    for (long skipped = SkipQuietFrames(FramesBefore(elapsed, maxSeconds, step)); skipped > 0; --skipped)
      elapsed += step;
    RunFrame();
    elapsed += ClockStep(world().time);
  }
  return true;
}

bool HeadlessGame::PressPlayInMenu(int n, std::string& error, double maxSeconds) {
  InitScript::Instance->OnLevelClicked(
      n);  // what choosing the level on the map leads to, whether or not it is open yet
  const Ref<GameObject> menu = FindPopup("CanvasGlobal", "MenuPlay");
  // The press comes once the window stands still on the screen, its opening animation over.
  UIRect last{};
  int steadyFrames = 0;
  for (double elapsed = 0; elapsed < maxSeconds; elapsed += ClockStep(world().time)) {
    LevelManager* lm = level();
    if (!lm) break;
    if (lm->gameStatus() != GameState::Map) return true;
    if (!menu || !menu->activeInHierarchy()) {
      error = "the play window did not open for level " + std::to_string(n);
      return false;
    }
    Button* play = PlayButtonOf(menu.get());
    UIRect r{};
    if (play && ComputeUIRect(world(), play->gameObject(), r)) {
      steadyFrames = SameRect(r, last) ? steadyFrames + 1 : 0;
      last = r;
    }
    if (steadyFrames < 3) {
      RunFrame();
      continue;
    }
    TapElement(play->gameObject());
    steadyFrames = 0;
    if (level() && level()->gameStatus() == GameState::Map && InitScript::Lifes < 1) {
      error = "no life left to start level " + std::to_string(n) + " (the play button opened the life shop)";
      return false;
    }
  }
  error = "the play button of the play window did not start level " + std::to_string(n);
  return false;
}

bool HeadlessGame::StartLevel(int n, std::string& error, double maxSeconds) {
  session_.StartGameScene();
  RunFrame();
  LevelManager* lm = level();
  if (!lm) {
    error = "the game scene has no level controller";
    return false;
  }
  startedThroughMenu_ = InitScript::Instance && FindPopup("CanvasGlobal", "MenuPlay");
  if (startedThroughMenu_) {
    if (!PressPlayInMenu(n, error, maxSeconds)) return false;
  } else {
    session_.OpenLevelDirect(n);
  }
  for (double elapsed = 0; !ReadyForMove(); elapsed += ClockStep(world().time)) {
    lm = level();
    if (!lm) {
      error = "the level controller went away while level " + std::to_string(n) + " opened";
      return false;
    }
    // Preparing a level stops where it is when the level file cannot be read.
    if (elapsed > maxSeconds) {
      error = "level " + std::to_string(n) + " did not start (state " + ToString(lm->gameStatus()) + ")";
      return false;
    }
    RunFrame();
  }
  return true;
}

bool HeadlessGame::OpenMap(std::string& error, double maxSeconds) {
  session_.StartGameScene();
  for (double elapsed = 0; elapsed <= maxSeconds; elapsed += ClockStep(world().time)) {
    RunFrame();
    if (LevelManager* lm = level(); lm && lm->gameStatus() == GameState::Map) return true;
  }
  LevelManager* lm = level();
  error = lm ? std::string("the game did not reach the map (state ") + ToString(lm->gameStatus()) + ")"
             : std::string("the game scene has no level controller");
  return false;
}

void HeadlessGame::OpenStart() {
  session_.StartAtConsent();
  RunFrame();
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

void HeadlessGame::DragPiece(const Square& from, Vector2 direction) {
  const LevelManager* lm = level();
  if (!lm) return;
  // The neighbour's centre in the board's own units, then in the world.
  const Vector3 local = from.transform().localPosition +
                        Vector3(direction.x * lm->board.squareWidth, direction.y * lm->board.squareHeight, 0);
  const Transform* board = from.transform().parent();
  Drag(from.transform().position(), board ? board->TransformPoint(local) : local, 4);
}

void HeadlessGame::Tap(Vector3 p) {
  PressAt(p);
  RunFrame();
  ReleaseAt(p);
  RunFrame();
}

bool HeadlessGame::TapElement(const GameObject* element) {
  UIRect r{};
  if (!element || !ComputeUIRect(world(), element, r)) return false;
  // Interface rectangles are y down, the pointer is y up.
  const Vector2 p{(r.x0 + r.x1) / 2, world().screenHeight - (r.y0 + r.y1) / 2};
  world().input.Press(p);
  RunFrame();
  world().input.Release(p);
  RunFrame();
  return true;
}

// The point a finger aims at on `target`: the centre of an interface element, or where a scene
// object stands; as the pointer has it (y up) and in the frame's pixels (y down).
bool HeadlessGame::AimAt(const GameObject& target, Vector2& pointer, Vector2& pixel) {
  const float w = static_cast<float>(world().screenWidth), h = static_cast<float>(world().screenHeight);
  UIRect r{};
  if (ComputeUIRect(world(), &target, r)) {
    pixel = {(r.x0 + r.x1) / 2, (r.y0 + r.y1) / 2};
    pointer = {pixel.x, h - pixel.y};
  } else {
    pointer = ToScreen(target.transform().position());
    pixel = {pointer.x, h - pointer.y};
  }
  return pixel.x >= 0 && pixel.x <= w && pixel.y >= 0 && pixel.y <= h;
}

bool HeadlessGame::ClickPoint(const GameObject& target, Vector2& pixel) {
  Vector2 pointer;
  return AimAt(target, pointer, pixel);
}

bool HeadlessGame::Click(const GameObject& target) {
  Vector2 pointer, pixel;
  if (!AimAt(target, pointer, pixel)) return false;
  world().input.Press(pointer);
  RunFrame();
  world().input.Release(pointer);
  RunFrame();
  return true;
}

void HeadlessGame::DragOnScreen(Vector2 fromPixel, Vector2 toPixel, int frames) {
  // The pointer is y up, the frame's pixels y down.
  const auto pointer = [this](Vector2 px) { return Vector2{px.x, world().screenHeight - px.y}; };
  world().input.Press(pointer(fromPixel));
  RunFrame();
  for (int i = 1; i <= frames; ++i) {
    const float t = static_cast<float>(i) / frames;
    world().input.SetPointer(pointer(fromPixel + (toPixel - fromPixel) * t));
    RunFrame();
  }
  world().input.Release(pointer(toPixel));
  RunFrame();
}

void HeadlessGame::PressKey(KeyCode k) {
  world().input.KeyPress(k);
  RunFrame();
}

Image HeadlessGame::Frame() {
  if (!fb_) fb_ = std::make_unique<Framebuffer>(world().screenWidth, world().screenHeight);
  RenderWorld(world(), *fb_);
  return fb_->ToImage();
}

bool HeadlessGame::Screenshot(const std::string& path) { return WritePng(Frame(), path); }

}  // namespace bg
