#pragma once
// Command-line options of the game.
#include <optional>
#include <string>
#include <string_view>

#include "services/ads/house_ads.h"

namespace bg {

struct GameOptions {
  bool headless = false;
  std::optional<int> level;
  std::optional<double> seconds;
  std::optional<std::string> screenshot;
  std::optional<unsigned long long> seed;
  std::optional<std::string> prefsPath;
  std::optional<std::string> language;
  // The online save: the backend's address, the time-out of one request, the identity file.
  std::optional<std::string> backend;
  std::optional<double> backendTimeout;
  std::optional<std::string> identity;
  std::optional<std::string> backendCa;   // the authorities an https backend is checked against
  std::optional<std::string> crosspromo;  // the cross-promotion server
  bool frameStats = false;                // print how long the frames took when the game quits
  std::optional<bool> network;            // nothing: the device's own network state
  bool purchasesFail = false;             // the stand-in store fails every purchase
  AdsMode ads = AdsMode::Fill;            // the house ad network's answers, or no ads
  bool help = false;
};

struct ParseResult {
  GameOptions options;
  std::string error;  // empty when the command line is good
};

ParseResult ParseGameOptions(int argc, const char* const* argv);
const char* GameUsage();

// A language the game can be told to use: one of its languages by name (the platform's
// ChineseTraditional counting as Chinese), not one of the placeholders.
bool KnownLanguage(std::string_view name);

}  // namespace bg
