#pragma once
// The online save in tests: the backend's address (and a short time-out) set for one test, and a
// headless game run until the requests it sent have their answers.
#include <chrono>
#include <functional>
#include <string>

#include "app/common/game_session.h"
#include "platform/http_client.h"
#include "platform/social_login.h"
#include "services/backend/backend_settings.h"

namespace bg::testing {

// The settings a command line would give, for the life of one test.
struct BackendInPlace {
  explicit BackendInPlace(const std::string& url, double timeoutSeconds = 5, const std::string& identityFile = "") {
    BackendSettings::CommandLine().url = url;
    BackendSettings::CommandLine().timeoutSeconds = timeoutSeconds;
    if (!identityFile.empty()) BackendSettings::CommandLine().identityFile = identityFile;
  }
  ~BackendInPlace() {
    BackendSettings::CommandLine() = {};
    SocialLogin::Use(nullptr);
  }
  BackendInPlace(const BackendInPlace&) = delete;
  BackendInPlace& operator=(const BackendInPlace&) = delete;
};

// Runs frames (sleeping while the network has nothing new) until `done` or `seconds` of real time.
inline bool RunUntil(HeadlessGame& game, const std::function<bool()>& done, double seconds = 10) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  while (!done()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    game.RunFrame();
    ::bg::HttpClient::Instance().WaitForActivity(2);
  }
  return true;
}

// Until no request is under way (and a few frames more, for what the answers start).
inline bool RunUntilAnswered(HeadlessGame& game, double seconds = 10) {
  for (int round = 0; round < 3; ++round) {
    if (!RunUntil(
            game, [] { return ::bg::HttpClient::Instance().Unclaimed() == 0; }, seconds))
      return false;
    game.RunFrames(2);
  }
  return ::bg::HttpClient::Instance().Unclaimed() == 0;
}

}  // namespace bg::testing
