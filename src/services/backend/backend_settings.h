#pragma once
// Where the online save goes and how long it waits: the backend's address, the time-out of one
// request and the identity file of the social login stand-in. Each is given on the command line or
// kept in the preferences ("Backend.Url", "Backend.TimeoutSeconds", "SocialLogin.IdentityFile"); the
// command line wins.
#include <optional>
#include <string>
#include <vector>

namespace bg {

struct BackendSettings {
  // What the command line said; unset values fall back to the preferences.
  std::optional<std::string> url;
  std::optional<double> timeoutSeconds;
  std::optional<std::string> identityFile;

  static constexpr double kDefaultTimeoutSeconds = 30;
  // The application identifier the backend keeps records under.
  static constexpr const char* kGameBundleId = "com.berrygrove.game";

  static BackendSettings& CommandLine();

  // The values in force: the command line's, else the preferences', else the defaults (no
  // address: the online save stays idle; identity: "identity.xml" in the player's data folder).
  static std::string Url();
  static double TimeoutSeconds();
  static std::string IdentityFile();

  // The preference keys of these settings, which a reset of the player's data keeps.
  static const std::vector<std::string>& PreferenceKeys();
};

}  // namespace bg
