// berrygrove-tool layout [--language L] [--screen NAME|all] [--shots DIR]
#include <cstdio>
#include <iostream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "app/common/game_session.h"
#include "app/common/layout.h"
#include "app/common/options.h"
#include "app/tool/commands.h"
#include "engine/log.h"

namespace bg::tool {
namespace {

int Usage(const char* why) {
  std::fprintf(
      stderr,
      "berrygrove-tool layout: %s\nusage: berrygrove-tool layout [--language L] [--screen NAME|all] [--shots DIR]\n",
      why);
  return 2;
}

// Corners in the order x0, y0, x1, y1; four numbers in braces become a JSON array.
nlohmann::json Rect(const UIRect& r) { return {r.x0, r.y0, r.x1, r.y1}; }

}  // namespace

// Opens each chosen screen in a headless game, prints its elements as one JSON object per line on
// standard output and the problems found among them on standard error. The status is 1 when there
// is any problem.
int Layout(int argc, char** argv) {
  std::string language = "English";
  std::string screen = "all";
  std::string shots;
  for (int i = 0; i < argc; ++i) {
    const std::string a = argv[i];
    if (i + 1 >= argc) return Usage(("missing value for " + a).c_str());
    const std::string v = argv[++i];
    if (a == "--language") {
      if (!KnownLanguage(v)) return Usage(("--language needs a language the game knows (not '" + v + "')").c_str());
      language = v;
    } else if (a == "--shots") {
      shots = v;
    } else if (a == "--screen") {
      screen = v;
    } else {
      return Usage(("unknown option " + a).c_str());
    }
  }
  std::vector<std::string> screens;
  if (screen == "all") {
    screens = LayoutScreens();
  } else {
    // An unknown name is refused before any game is set up, and the message lists the names that
    // would work.
    bool known = false;
    for (const std::string& s : LayoutScreens()) known = known || s == screen;
    if (!known) {
      std::string list;
      for (const std::string& s : LayoutScreens()) list += " " + s;
      return Usage(("no screen '" + screen + "'; the screens are all" + list).c_str());
    }
    screens = {screen};
  }
  Debug::SetEcho(false);
  int problems = 0;
  for (const std::string& name : screens) {
    // Each screen gets a game of its own, so it is not opened on top of what the screen before it
    // left behind.
    GameSetup setup;
    setup.language = language;
    HeadlessGame game(setup);
    std::string error;
    // A screen that cannot be opened ends the command; the screens after it are not looked at.
    if (!OpenLayoutScreen(game, name, error)) {
      std::fprintf(stderr, "berrygrove-tool layout: %s: %s\n", name.c_str(), error.c_str());
      return 1;
    }
    if (!shots.empty()) {
      // A slash in a screen name would be read as a directory. Screen "a/b" in English becomes
      // DIR/a-b-English.png.
      std::string file = name;
      for (char& c : file)
        if (c == '/') c = '-';
      game.Screenshot(std::string(shots).append("/").append(file).append("-").append(language).append(".png"));
    }
    const std::vector<LayoutElement> elements = CollectLayout(game.world());
    for (const LayoutElement& e : elements) {
      nlohmann::ordered_json j = {{"screen", name}, {"kind", ToString(e.kind)}, {"path", e.path}};
      // Only text elements have "text" and "ink". The fields are added one by one because
      // ordered_json prints them in the order of insertion.
      if (e.kind == LayoutElement::Kind::Text) j["text"] = e.text;
      j["rect"] = Rect(e.rect);
      if (e.kind == LayoutElement::Kind::Text) j["ink"] = Rect(e.ink);
      std::cout << j.dump() << "\n";
    }
    // The check needs the whole element list of the screen, since a problem can name a second
    // element in p.other.
    for (const LayoutProblem& p : FindLayoutProblems(elements, game.world().screenWidth, game.world().screenHeight)) {
      ++problems;
      std::fprintf(stderr, "%s: %s: %s%s\n", name.c_str(), p.text.c_str(), p.what.c_str(),
                   p.other.empty() ? "" : (" (" + p.other + ")").c_str());
    }
  }
  std::cout << std::flush;
  return problems ? 1 : 0;
}

}  // namespace bg::tool
