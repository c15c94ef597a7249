#pragma once
// Command-line options of the game.
#include <optional>
#include <string>

namespace bg {

struct GameOptions {
  bool headless = false;
  std::optional<int> level;
  std::optional<double> seconds;
  std::optional<std::string> screenshot;
  std::optional<unsigned long long> seed;
  std::optional<std::string> prefsPath;
  std::optional<std::string> language;
  bool help = false;
};

struct ParseResult {
  GameOptions options;
  std::string error;  // empty when the command line is good
};

ParseResult ParseGameOptions(int argc, const char* const* argv);
const char* GameUsage();

}  // namespace bg
