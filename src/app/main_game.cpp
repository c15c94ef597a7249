// berrygrove: the game.
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>

#include "app/common/game_session.h"
#include "app/common/options.h"
#include "engine/backend.h"
#include "engine/frame_stats.h"
#include "engine/log.h"
#include "engine/render.h"
#include "engine/resources.h"
#include "platform/analytics.h"
#include "platform/http_client.h"
#include "platform/random.h"
#include "services/backend/backend_settings.h"
#include "services/crosspromo/crosspromo.h"
#include "services/store/in_app_store.h"
#ifdef BG_HAVE_SDL
#include "engine/sdl/sdl_backend.h"
#endif

// Exit status is 0 after a normal run or --help, 2 for bad options or a level that is missing or
// cannot be opened, and 1 when no window opens or the screenshot cannot be written.
int main(int argc, char** argv) {
  using namespace bg;
  // Taken before any other work, so the frame statistics can count start-up too.
  const auto started = std::chrono::steady_clock::now();
  ParseResult parsed = ParseGameOptions(argc, argv);
  if (!parsed.error.empty()) {
    std::fprintf(stderr, "berrygrove: %s\n%s", parsed.error.c_str(), GameUsage());
    return 2;
  }
  const GameOptions& o = parsed.options;
  if (o.help) {
    std::fputs(GameUsage(), stdout);
    return 0;
  }
  Resources::SetRoot(Resources::FindDefaultRoot(argv[0]));
  // Resolve looks under the root set just above. Checking here ends a run with a wrong number
  // before a session or window exists.
  if (o.level && !Resources::Resolve("Levels/" + std::to_string(*o.level))) {
    std::fprintf(stderr, "berrygrove: there is no level %d\n", *o.level);
    return 2;
  }

  // This is a reference to shared settings, so the assignments hold for the whole program. They
  // come before the session is built, so nothing in it can start with other values.
  BackendSettings& online = BackendSettings::CommandLine();
  online.url = o.backend;
  online.timeoutSeconds = o.backendTimeout;
  online.identityFile = o.identity;
  if (o.backendCa) HttpClient::Instance().SetCertificateAuthorities(*o.backendCa);
  if (o.crosspromo) Crosspromo::CrosspromoSettings::CommandLineUrl() = *o.crosspromo;

  GameSetup setup;
  setup.seed = o.seed ? *o.seed : Random::EntropySeed();
  // Set before the analytics file below, whose folder is derived from this path.
  setup.prefsPath = o.prefsPath ? *o.prefsPath : (std::filesystem::path(Application::dataPath()) / "prefs.db").string();
  setup.language = o.language;
  // What a real analytics service would receive, one JSON line per event, beside the preferences.
  setup.analytics = std::make_shared<AnalyticsFile>(
      (std::filesystem::path(DataFolderOf(setup.prefsPath)) / "analytics.jsonl").string());
  setup.network = o.network;
  setup.ads = o.ads;
  StandInStore::failPurchases = o.purchasesFail;
  GameSession session(setup);

  // Ctrl-C in the terminal or a system shutdown closes the game as the window's close button does.
  QuitOnSignals();
  std::unique_ptr<Backend> backend;
#ifdef BG_HAVE_SDL
  // With --headless, or in a build without SDL, backend stays empty and the fallback below fills
  // it. A window that was wanted but failed to open ends the program instead of falling back.
  if (!o.headless) {
    backend = SdlBackend::Create(setup.screenWidth, setup.screenHeight, "Berry Grove");
    if (!backend) {
      std::fputs("berrygrove: no window could be opened; try --headless\n", stderr);
      return 1;
    }
  }
#endif
  if (!backend) {
    backend = std::make_unique<HeadlessBackend>();
  }
  World& world = session.world();
  // Set before the first frame runs. The world holds a plain pointer into the backend, which
  // therefore has to stay alive while frames run.
  world.audio = &backend->audio();
  if (o.level) {
    // The development entry: straight onto the board, past the start-up screens.
    session.StartGameScene();
    world.RunFrame(HeadlessBackend::kFrameTime);  // the scene's objects start
    if (!session.OpenLevelDirect(*o.level)) {
      std::fprintf(stderr, "berrygrove: level %d cannot be opened\n", *o.level);
      return 2;
    }
  } else {
    session.StartAtConsent();
  }

  Framebuffer fb(setup.screenWidth, setup.screenHeight);
  FrameStats stats;
  stats.Started(started);
  // The limit is a point on the world's clock, not a length: with the clock at 2 and 10 seconds
  // asked for, it is 12. Without a length, -1 is passed.
  RunLoop(world, *backend, fb, o.seconds ? world.time.time + *o.seconds : -1.0, o.frameStats ? &stats : nullptr);
  world.ApplicationQuit();
  if (o.frameStats) std::fputs(stats.Report().c_str(), stdout);
  if (o.screenshot) {
    // Drawn afresh, so the picture shows the world after ApplicationQuit.
    RenderWorld(world, fb);
    if (!WritePng(fb.ToImage(), *o.screenshot)) return 1;
  }
  return 0;
}
