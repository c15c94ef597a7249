/*
 * Works out each setting anew at every call, so a changed preference counts from the next one.
 * CommandLine() hands out one shared object that can be written to; what it is given counts only
 * for calls made after that.
 */
#include "services/backend/backend_settings.h"

#include <cmath>
#include <filesystem>

#include "engine/resources.h"
#include "platform/player_prefs.h"
#include "platform/pref_keys.h"

namespace bg {
namespace {
constexpr const char* kUrlKey = PrefKeys::BackendUrl;
constexpr const char* kTimeoutKey = PrefKeys::BackendTimeout;
constexpr const char* kIdentityKey = PrefKeys::IdentityFile;
}  // namespace

BackendSettings& BackendSettings::CommandLine() {
  static BackendSettings settings;
  return settings;
}

std::string BackendSettings::Url() {
  if (CommandLine().url) return *CommandLine().url;
  return PlayerPrefs::GetString(kUrlKey, "");
}

double BackendSettings::TimeoutSeconds() {
  double s = CommandLine().timeoutSeconds
                 ? *CommandLine().timeoutSeconds
                 : PlayerPrefs::GetFloat(kTimeoutKey, static_cast<float>(kDefaultTimeoutSeconds));
  // A time-out that is 0, negative, infinite or not a number becomes 30 s, whichever source gave
  // it.
  return std::isfinite(s) && s > 0 ? s : kDefaultTimeoutSeconds;
}

std::string BackendSettings::IdentityFile() {
  if (CommandLine().identityFile) return *CommandLine().identityFile;
  const std::string stored = PlayerPrefs::GetString(kIdentityKey, "");
  // An empty preference counts as unset, while an empty command line value is taken as it is.
  if (!stored.empty()) return stored;
  return (std::filesystem::path(Application::dataPath()) / "identity.xml").string();
}

const std::vector<std::string>& BackendSettings::PreferenceKeys() {
  static const std::vector<std::string> keys{kUrlKey, kTimeoutKey, kIdentityKey};
  return keys;
}

}  // namespace bg
