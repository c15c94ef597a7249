#pragma once
// The cross-promotion module's shared state and start-up: which server it asks, for which
// platform and bundle, and its own quiet log. The rest of the game never calls into the module;
// its components placed in the scenes do all it does.
#include <string>

#include "engine/component.h"
#include "engine/math.h"
#include "engine/object.h"
#include "platform/pref_keys.h"

namespace bg {
class GameObject;
class Camera;
}  // namespace bg

namespace bg::Crosspromo {

class Coin;

enum class Platform { iOS = 0, Android = 1, Unknown = 2 };
const char* PlatformName(Platform platform);

struct Main {
  static std::string ServerURL;  // ends with "/"; empty: the module stays idle
  static std::string bundleId;
  static Platform platform;
  static std::string systemLanguage;
  static bool enabled;
  static bool debugOn;
  static bool facebookButton;
  static bool twitterButton;
  static std::string facebookLink;
  static std::string twitterLink;
  static bool ShowedInThisLaunch;
  static Ref<GameObject> CrosspromoCanvas;
  static Ref<GameObject> CrosslinksVertical;
  static Ref<GameObject> CrosslinksHorizontal;
  static Ref<GameObject> PushMessages;
  static Ref<Coin> TandelCoin;
  static Vector2 TandelCoinScreenPosition;

  // A new run of the program: nothing shown, nothing registered, the device language read anew.
  static void ClassStart();
  // Whether there is a server to ask; says once per run in the log when there is none.
  static bool HasServer();
};

// Where the module's server is: the command line's --crosspromo, else the preference
// "Crosspromo.Url"; "/" is added when missing.
struct CrosspromoSettings {
  static std::string& CommandLineUrl();
  static std::string Url();
  static constexpr const char* kUrlKey = PrefKeys::CrosspromoUrl;
};

namespace Debugger {
// The module's chatter: written only with Main::debugOn.
void Log(const std::string& text);
}  // namespace Debugger

// Outside values placed in an address: every byte but letters, digits and "-._~" as %XX, so that
// none can add a key or change the path.
std::string PercentEncode(const std::string& value);

// Placed in the first scene of a run: fills Main from its settings, and reports the start.
class Initialise : public Component {
 public:
  bool crossPromoEnabled = true;
  bool debugOn = false;
  std::string androidBundleId = "com.berrygrove.game";
  std::string iosBundleId = "com.berrygrove.game.ios";
  bool facebookButton = true;
  std::string facebookLink = "https://www.facebook.com/berrygrove.games";
  bool twitterButton = true;
  std::string twitterLink = "https://twitter.com/berrygrovegames";
  // The runtime platform the engine reports; "IPhonePlayer" is the iPhone.
  std::string runtimePlatform = "LinuxPlayer";

  void Awake() override;
  void Start() override;

  Platform detectPlatform() const;
  std::string selectBundleId() const;

  // The one Initialise of a run: the scene that comes first makes it and it outlives the scenes
  // after, so the start is reported once however the run begins.
  static void Ensure();
};

}  // namespace bg::Crosspromo
