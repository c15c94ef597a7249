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

namespace bg {

class LevelManager;
class PreferencesStore;

struct GameSetup {
  uint64_t seed = 1;
  // The preferences file; empty keeps the preferences in memory only.
  std::string prefsPath;
  std::optional<std::string> language;
  int screenWidth = 540;
  int screenHeight = 960;
};

class GameSession {
 public:
  explicit GameSession(const GameSetup& setup);
  ~GameSession();

  World& world() { return *world_; }
  LevelManager* level() const;
  PreferencesStore& prefs() { return *prefs_; }

  // Opens the "game" scene at once.
  void StartGameScene();
  // Development entry: the board of level n, straight from the map state.
  void OpenLevelDirect(int n);

 private:
  Random::Scope random_;
  std::shared_ptr<PreferencesStore> prefs_;
  std::unique_ptr<World> world_;
};

// The game without a window, driven frame by frame: what tests, tools and benchmarks play.
class HeadlessGame {
 public:
  explicit HeadlessGame(const GameSetup& setup);

  GameSession& session() { return session_; }
  World& world() { return session_.world(); }
  LevelManager* level() const { return session_.level(); }
  HeadlessBackend& backend() { return backend_; }
  RecordingAudio& audio() { return backend_.recorder(); }

  void RunFrame();
  void RunFrames(int n);
  void RunSeconds(double s);  // of game time; frames still pass while the game is paused
  // Runs until the board is still and takes input again; false when it took over `maxSeconds`.
  bool Settle(double maxSeconds = 60);
  bool BoardStill() const;

  // Input as a player gives it, in world coordinates.
  void PressAt(Vector3 worldPoint);
  void MoveTo(Vector3 worldPoint);
  void ReleaseAt(Vector3 worldPoint);
  void Drag(Vector3 from, Vector3 to, int frames = 6);
  void Tap(Vector3 worldPoint);
  void PressKey(KeyCode k);

  // Draws the current frame and writes it as a PNG.
  bool Screenshot(const std::string& path);
  Image Frame();

 private:
  Vector2 ToScreen(Vector3 worldPoint) const;
  GameSession session_;
  HeadlessBackend backend_;
  Framebuffer fb_;
};

}  // namespace bg
