// berrygrove in a web page: the game as on the desktop, its frames paced by the browser.
//
// The page's address may carry a few of the game's options as query parameters
// (`?seed=7&level=3&language=German&network=off&backend=URL&crosspromo=URL`); they are read as
// the command line would read them, so a bad value is refused the same way. `frames=N` runs N
// frames of the headless build's fixed length and then holds the picture, so that a page and
// `berrygrove --headless --seconds N/60` can be compared frame for frame.
#include <emscripten.h>
#include <emscripten/html5.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "app/common/game_session.h"
#include "app/common/options.h"
#include "engine/backend.h"
#include "engine/frame_stats.h"
#include "engine/log.h"
#include "engine/render.h"
#include "engine/resources.h"
#include "engine/web/web_backend.h"
#include "platform/analytics.h"
#include "platform/device.h"
#include "platform/links.h"
#include "platform/random.h"
#include "platform/web/persistent_storage.h"
#include "services/backend/backend_settings.h"
#include "services/crosspromo/crosspromo.h"

namespace bg {
namespace {

constexpr const char* kStorageFolder = "/persist";

EM_JS(char*, bg_page_query, (), {
  var s = window.location.search || '';
  var n = lengthBytesUTF8(s) + 1;
  var p = _malloc(n);
  stringToUTF8(s, p, n);
  return p;
});

EM_JS(char*, bg_page_language, (), {
  var s = (navigator.languages && navigator.languages[0]) || navigator.language || '';
  var n = lengthBytesUTF8(s) + 1;
  var p = _malloc(n);
  stringToUTF8(s, p, n);
  return p;
});

EM_JS(int, bg_page_online, (), { return navigator.onLine == false ? 0 : 1; });

// A new tab that cannot reach back into the game's page.
EM_JS(int, bg_open_tab, (const char* url), {
  try {
    var w = window.open(UTF8ToString(url), '_blank', 'noopener,noreferrer');
    return 1;
  } catch (e) {
    return 0;
  }
});

EM_JS(void, bg_frames_done, (), { Module.bgFramesDone = true; });

EM_JS(void, bg_page_started, (), {
  if (Module.bgStarted) Module.bgStarted();
});

std::string Take(char* p) {
  std::string s(p ? p : "");
  std::free(p);
  return s;
}

std::string Decode(std::string_view s) {
  std::string out;
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '+') {
      out += ' ';
    } else if (s[i] == '%' && i + 2 < s.size() && std::isxdigit(static_cast<unsigned char>(s[i + 1])) &&
               std::isxdigit(static_cast<unsigned char>(s[i + 2]))) {
      out += static_cast<char>(std::stoi(std::string(s.substr(i + 1, 2)), nullptr, 16));
      i += 2;
    } else {
      out += s[i];
    }
  }
  return out;
}

long gFixedFrames = 0;

// The query's options as a command line; only the options that make sense in a page are taken.
std::vector<std::string> QueryArguments(const std::string& query) {
  static const char* kAllowed[] = {"seed", "level", "language", "network", "backend", "crosspromo", "purchases"};
  // Not an option of the game's own: the frames of a comparison (see the top of this file).
  static const char* kPageOnly = "frames";
  std::vector<std::string> args{"berrygrove"};
  size_t at = query.empty() || query[0] != '?' ? 0 : 1;
  while (at < query.size()) {
    size_t end = query.find('&', at);
    if (end == std::string::npos) end = query.size();
    const std::string pair = query.substr(at, end - at);
    at = end + 1;
    const size_t eq = pair.find('=');
    const std::string key = Decode(pair.substr(0, eq));
    if (key == kPageOnly) {
      const std::string value = eq == std::string::npos ? "" : Decode(pair.substr(eq + 1));
      if (!value.empty() && value.size() < 8 && value.find_first_not_of("0123456789") == std::string::npos)
        gFixedFrames = std::stol(value);
      continue;
    }
    for (const char* allowed : kAllowed) {
      if (key != allowed) continue;
      args.push_back("--" + key);
      args.push_back(eq == std::string::npos ? "" : Decode(pair.substr(eq + 1)));
    }
  }
  return args;
}

struct WebGame {
  GameOptions options;
  std::unique_ptr<GameSession> session;
  std::unique_ptr<WebBackend> backend;
  std::unique_ptr<Framebuffer> fb;
  FrameRenderer renderer;
  FrameStats stats;
  const std::vector<ClipRect>* changed = nullptr;
  bool drawn = false;
  double drawSeconds = 0;
  bool quitHandled = false;
  long fixedFrames = 0;  // with frames=N: the frames still to run at the fixed length
};

WebGame* gGame = nullptr;
std::chrono::steady_clock::time_point gStarted;

double Since(std::chrono::steady_clock::time_point t) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - t).count();
}

void Frame() {
  WebGame& g = *gGame;
  World& world = g.session->world();
  const bool fixed = g.fixedFrames > 0;
  const double delta = fixed ? HeadlessBackend::kFrameTime : g.backend->NextFrameDelta();
  const auto t0 = std::chrono::steady_clock::now();
  g.drawSeconds = 0;
  g.backend->PumpEvents(world);
  world.RunFrame(delta);
  const double work = Since(t0);
  double presentSeconds = 0;
  if (g.drawn) {
    const auto t1 = std::chrono::steady_clock::now();
    g.backend->Present(*g.fb, *g.changed);
    presentSeconds = Since(t1);
    g.stats.FirstFrameShown(std::chrono::steady_clock::now());
  }
  g.stats.Add(work - g.drawSeconds, g.drawSeconds, presentSeconds);
  if (fixed && --g.fixedFrames == 0) {
    emscripten_cancel_main_loop();
    bg_frames_done();
    return;
  }
  if (world.quitRequested && !g.quitHandled) {
    // A page cannot close itself: the game's exit stores what it stores and the page stays.
    g.quitHandled = true;
    world.ApplicationQuit();
    WebStorage::Flush();
  }
}

void StartGame(bool persistent) {
  WebGame& g = *gGame;
  const GameOptions& o = g.options;
  GameSetup setup;
  setup.seed = o.seed ? *o.seed : Random::EntropySeed();
  setup.prefsPath = std::string(kStorageFolder) + "/berrygrove/prefs.db";
  setup.language = o.language;
  if (!setup.language) {
    const std::string name = Device::LanguageNameForLocale(Take(bg_page_language()));
    if (!name.empty()) setup.language = name;
  }
  setup.analytics = std::make_shared<AnalyticsFile>(std::string(kStorageFolder) + "/berrygrove/analytics.jsonl");
  setup.network = o.network ? o.network : std::optional<bool>(bg_page_online() != 0);
  g.session = std::make_unique<GameSession>(setup);
  // Without the browser's storage the files live in memory, as the warning at the mount says.
  if (persistent) g.session->prefs().UseLastingStorage(WebStorage::Lasting());
  g.backend = std::make_unique<WebBackend>(setup.screenWidth, setup.screenHeight);
  g.fb = std::make_unique<Framebuffer>(setup.screenWidth, setup.screenHeight);
  World& world = g.session->world();
  world.audio = &g.backend->audio();
  // Leaving the page may be the last thing it ever runs: the quit handlers store what they store
  // and the files go to the browser's storage at once.
  g.backend->SetOnPageHide([] {
    if (!gGame || !gGame->session) return;
    gGame->session->world().ApplicationQuit();
    WebStorage::Flush();
  });
  world.render.push_back([] {
    WebGame& game = *gGame;
    const auto t0 = std::chrono::steady_clock::now();
    game.changed = &game.renderer.Render(game.session->world(), *game.fb);
    game.drawSeconds = Since(t0);
    game.drawn = true;
  });
  if (o.level) {
    g.session->StartGameScene();
    world.RunFrame(HeadlessBackend::kFrameTime);
    if (!g.session->OpenLevelDirect(*o.level))
      Debug::LogError("level " + std::to_string(*o.level) + " cannot be opened");
  } else {
    g.session->StartAtConsent();
  }
  g.stats.Started(gStarted);
  bg_page_started();
  emscripten_set_main_loop(Frame, 0, 0);
}

}  // namespace
}  // namespace bg

extern "C" {
// What the frames took so far, as the desktop's --frame-stats prints it.
EMSCRIPTEN_KEEPALIVE const char* bg_web_frame_stats() {
  static std::string report;
  report = bg::gGame ? bg::gGame->stats.Report() : "";
  return report.c_str();
}
// Starts counting the frames' times afresh (a measurement of one stretch of play).
EMSCRIPTEN_KEEPALIVE void bg_web_reset_frame_stats() {
  if (bg::gGame) bg::gGame->stats = bg::FrameStats();
}
EMSCRIPTEN_KEEPALIVE int bg_web_storage_pending() { return bg::WebStorage::PendingFlushes(); }
}

int main() {
  using namespace bg;
  gStarted = std::chrono::steady_clock::now();
  const std::vector<std::string> args = QueryArguments(Take(bg_page_query()));
  std::vector<const char*> argv;
  for (const std::string& a : args) argv.push_back(a.c_str());
  ParseResult parsed = ParseGameOptions(static_cast<int>(argv.size()), argv.data());
  if (!parsed.error.empty()) {
    Debug::LogError("the page's address asks for something the game cannot do: " + parsed.error);
    parsed.options = GameOptions();
  }
  Resources::SetRoot("/resources");
  Application::SetDataPath(std::string(kStorageFolder) + "/berrygrove");
  Links::SetLauncher([](const std::string& url) { return bg_open_tab(url.c_str()) != 0; });

  BackendSettings& online = BackendSettings::CommandLine();
  // The server that served the page is the game's backend unless the address names another.
  online.url = parsed.options.backend ? parsed.options.backend : std::optional<std::string>("./");
  if (parsed.options.crosspromo) Crosspromo::CrosspromoSettings::CommandLineUrl() = *parsed.options.crosspromo;

  gGame = new WebGame();
  gGame->options = parsed.options;
  gGame->fixedFrames = gFixedFrames;
  WebStorage::Mount(kStorageFolder, StartGame);
  return 0;
}
