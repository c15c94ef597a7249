#pragma once
// One running game: its world, random generator and preferences, with the scenes registered.
// The game's main, the tools, the tests and the benchmarks all start the game through this.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "engine/headless/headless_backend.h"
#include "engine/raster.h"
#include "engine/world.h"
#include "platform/random.h"
#include "services/ads/house_ads.h"

namespace bg {

class AnalyticsService;
class GameObject;
class LevelManager;
class PreferencesStore;
class Square;

struct GameSetup {
  uint64_t seed = 1;
  // The preferences file; empty keeps the preferences in memory only.
  std::string prefsPath;
  std::optional<std::string> language;
  // Whether the device is online; nothing: its real state. A headless game counts as offline
  // unless told otherwise, so that what it plays never depends on the machine's network.
  std::optional<bool> network;
  int screenWidth = 540;
  int screenHeight = 960;
  // How the house ad network answers, or `Off` for no ads (the tools and tests play without ads
  // unless they ask for them).
  AdsMode ads = AdsMode::Off;
  // Where the game's analytics events go while the session lives; none keeps what is in place.
  std::shared_ptr<AnalyticsService> analytics;
};

// The game's data folder for a preferences file: the folder the file is in.
std::string DataFolderOf(const std::string& prefsPath);

class GameSession {
 public:
  explicit GameSession(const GameSetup& setup);
  ~GameSession();

  World& world() { return *world_; }
  LevelManager* level() const;
  PreferencesStore& prefs() { return *prefs_; }

  // Opens the "game" scene at once.
  void StartGameScene();
  // Opens the first scene of the game at once, the consent screen, as a launch does.
  void StartAtConsent();
  // Development entry: the board of level n, straight from the map state.
  // False when the level could not be opened (its file is missing or cannot be read).
  bool OpenLevelDirect(int n);

 private:
  Random::Scope random_;
  std::shared_ptr<AnalyticsService> previousAnalytics_;
  bool analyticsInstalled_ = false;
  std::shared_ptr<PreferencesStore> prefs_;
  std::unique_ptr<World> world_;
};

// The game without a window, driven frame by frame: what tests, tools and benchmarks play.
class HeadlessGame {
 public:
  explicit HeadlessGame(const GameSetup& setup);
  ~HeadlessGame();

  GameSession& session() { return session_; }
  World& world() { return session_.world(); }
  LevelManager* level() const { return session_.level(); }
  HeadlessBackend& backend() { return backend_; }
  RecordingAudio& audio() { return backend_.recorder(); }

  void RunFrame();
  void RunFrames(int n);
  // Passes over up to `maxFrames` frames in which nothing would happen, in one step of the clock
  // (see World::SkipQuietFrames), and returns how many; 0 while a frame hook, drawing or a network
  // request is under way, or when `quietSkips` is off. Each frame passed over stands for one
  // RunFrame on the clock.
  long SkipQuietFrames(long maxFrames);
  bool quietSkips = true;
  // S seconds of the game's clock, frame by frame. Frames of a paused game (time scale 0) count
  // with their real length, so a wait always ends while game time stands still.
  void RunSeconds(double s);
  // Runs until the board is still and takes input again; false when that took over `maxSeconds`
  // (counted like RunSeconds).
  bool Settle(double maxSeconds = 60);
  // Runs frames until no network request is under way, and the requests their answers started
  // have theirs too; frames are spaced out while waiting, so the network's real time can pass.
  // False when requests were still under way after `maxRealSeconds` of real time.
  bool SettleNetwork(double maxRealSeconds = 60);
  bool BoardStill() const;
  // Still and in play: the moment a player can make the next move.
  bool ReadyForMove() const;

  // Opens the "game" scene and level n the way a player does: the map's choice of the level, the
  // play button of the "MenuPlay" window, the goal banner, the board sliding in; then runs until
  // the first move can be made. While the scene has no play window the level opens through the
  // development entry instead. False, with the reason, when the level did not get that far.
  bool StartLevel(int n, std::string& error, double maxSeconds = 60);
  // Whether the last StartLevel went through the play window.
  bool startedThroughMenu() const { return startedThroughMenu_; }
  // Opens the "game" scene and runs until it stands on the map, as a launch of the game lands
  // there with the stored progress. False, with the reason, when it does not get there.
  bool OpenMap(std::string& error, double maxSeconds = 10);
  // Starts the game as a launch does, at the consent screen (which passes straight on to the
  // splash once the policy was accepted), and runs its first frame.
  void OpenStart();

  // Input as a player gives it, in world coordinates.
  void PressAt(Vector3 worldPoint);
  void MoveTo(Vector3 worldPoint);
  void ReleaseAt(Vector3 worldPoint);
  void Drag(Vector3 from, Vector3 to, int frames = 6);
  // A player's drag of the piece in `from` one cell width toward `direction` (x right, y up,
  // toward row - 1), over a few frames; also past the edge of the board, as a finger could.
  void DragPiece(const Square& from, Vector2 direction);
  void Tap(Vector3 worldPoint);
  void PressKey(KeyCode k);
  // A press and release on the centre of an interface element, as a finger would; false when
  // the element is not laid out on the screen.
  bool TapElement(const GameObject* element);
  // A finger's press and release on an object: the centre of an interface element, or the
  // position of a scene object. Whatever lies on top there takes the press. False when that point
  // is not on the screen.
  bool Click(const GameObject& target);
  // Where `Click` would press on `target`, in the frame's pixels (x right, y down); false when
  // that point is not on the screen.
  bool ClickPoint(const GameObject& target, Vector2& pixel);
  // A finger's drag between two points of the frame, in its pixels (x right, y down from the
  // top-left corner, as in a screenshot), over `frames` frames of movement.
  void DragOnScreen(Vector2 fromPixel, Vector2 toPixel, int frames = 10);

  // Draws the current frame and writes it as a PNG.
  bool Screenshot(const std::string& path);
  Image Frame();

 private:
  Vector2 ToScreen(Vector3 worldPoint) const;
  bool AimAt(const GameObject& target, Vector2& pointer, Vector2& pixel);
  bool PressPlayInMenu(int n, std::string& error, double maxSeconds);
  GameSession session_;
  HeadlessBackend backend_;
  std::unique_ptr<Framebuffer> fb_;  // made when a frame is first asked for
  bool startedThroughMenu_ = false;
};

}  // namespace bg
