/*
 * Holds the module's shared state and fills it at start-up. ClassStart resets a run, Ensure
 * creates the one Initialise object, and its Awake copies the component's settings into Main
 * before Start sends the start report. The feed code later builds its addresses from the server,
 * language, platform and bundle kept here, and the panel asks HasServer before it downloads.
 */
#include "services/crosspromo/crosspromo.h"

#include "engine/game_object.h"
#include "engine/log.h"
#include "engine/world.h"
#include "platform/device.h"
#include "platform/player_prefs.h"
#include "services/crosspromo/coin.h"
#include "services/crosspromo/reports.h"

namespace bg::Crosspromo {

std::string Main::ServerURL;
std::string Main::bundleId;
Platform Main::platform = Platform::Android;
std::string Main::systemLanguage;
bool Main::enabled = true;
bool Main::debugOn = false;
bool Main::facebookButton = true;
bool Main::twitterButton = true;
std::string Main::facebookLink;
std::string Main::twitterLink;
bool Main::ShowedInThisLaunch = false;
Ref<GameObject> Main::CrosspromoCanvas;
Ref<GameObject> Main::CrosslinksVertical;
Ref<GameObject> Main::CrosslinksHorizontal;
Ref<GameObject> Main::PushMessages;
Ref<Coin> Main::TandelCoin;
Vector2 Main::TandelCoinScreenPosition;

namespace {
bool gSaidIdle = false;
Ref<Initialise> gInitialise;
}  // namespace

const char* PlatformName(Platform platform) {
  switch (platform) {
    case Platform::iOS: return "iOS";
    case Platform::Android: return "Android";
    case Platform::Unknown: break;
  }
  return "Unknown";
}

// The social buttons' switches and links are not touched here; Initialise::Awake assigns them.
void Main::ClassStart() {
  ServerURL.clear();
  bundleId.clear();
  platform = Platform::Android;
  systemLanguage = Device::SystemLanguageName();
  enabled = true;
  debugOn = false;
  ShowedInThisLaunch = false;
  CrosspromoCanvas = nullptr;
  CrosslinksVertical = nullptr;
  CrosslinksHorizontal = nullptr;
  PushMessages = nullptr;
  TandelCoin = nullptr;
  TandelCoinScreenPosition = {};
  gSaidIdle = false;
  // Dropping the reference lets Ensure create a new object for the new run.
  gInitialise = nullptr;
  Reports::ClassStart();
}

bool Main::HasServer() {
  if (!ServerURL.empty()) return true;
  // The flag limits the message to one per run, however often a panel asks.
  if (!gSaidIdle) {
    Debug::Log("cross-promotion: no server address (--crosspromo URL or the preference \"" +
               std::string(CrosspromoSettings::kUrlKey) + "\"), so it stays idle");
    gSaidIdle = true;
  }
  return false;
}

std::string& CrosspromoSettings::CommandLineUrl() {
  static std::string url;
  return url;
}

std::string CrosspromoSettings::Url() {
  // The command line wins over the stored preference when both are set.
  std::string url = CommandLineUrl().empty() ? PlayerPrefs::GetString(kUrlKey, "") : CommandLineUrl();
  // An empty address stays empty: a lone slash would make HasServer report a server.
  if (!url.empty() && url.back() != '/') url += '/';
  return url;
}

void Debugger::Log(const std::string& text) {
  if (Main::debugOn) Debug::Log(text);
}

std::string PercentEncode(const std::string& value) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(value.size());
  for (const char ch : value) {
    // A plain char may be negative, which std::isalnum does not accept and which would spoil the
    // table index below.
    const auto c = static_cast<unsigned char>(ch);
    if (std::isalnum(c) || c == '-' || c == '.' || c == '_' || c == '~') {
      out += ch;
    } else {
      out += '%';
      // The high four bits come first, then the low four: a space, 0x20, becomes %20, and the byte
      // 0xC3 becomes %C3.
      out += kHex[c >> 4];
      out += kHex[c & 15];
    }
  }
  return out;
}

void Initialise::Awake() {
  // This comes first because the platform and bundle steps below write through Debugger, which
  // checks the flag.
  Main::debugOn = debugOn;
  Main::enabled = crossPromoEnabled;
  Main::facebookButton = facebookButton;
  Main::facebookLink = facebookLink;
  Main::twitterButton = twitterButton;
  Main::twitterLink = twitterLink;
  Main::ServerURL = CrosspromoSettings::Url();
  Main::platform = detectPlatform();
  // The bundle is chosen by Main::platform, so the platform must already be stored.
  Main::bundleId = selectBundleId();
}

void Initialise::Start() { Reports::ReportApplicationStarted(); }

Platform Initialise::detectPlatform() const {
  // Every name other than the iPhone's counts as Android, so a desktop run asks for the Android
  // feeds.
  const Platform p = runtimePlatform == "IPhonePlayer" ? Platform::iOS : Platform::Android;
  Debugger::Log(std::string("Platform detected:") + PlatformName(p));
  return p;
}

std::string Initialise::selectBundleId() const {
  std::string id;
  if (Main::platform == Platform::Android) id = androidBundleId;
  if (Main::platform == Platform::iOS) id = iosBundleId;
  Debugger::Log("BundleId selected:" + id);
  return id;
}

void Initialise::Ensure() {
  if (gInitialise) return;
  GameObject* holder = NewGameObject("CrosspromoInitialise");
  // The holder must survive scene changes, or the reference would not stand for the whole run.
  holder->world()->DontDestroyOnLoad(holder);
  gInitialise = holder->AddComponent<Initialise>();
}

}  // namespace bg::Crosspromo
