#include "app/common/options.h"

#include <charconv>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <string_view>

#include "localisation/languages.h"
#include "platform/http_client.h"

namespace bg {
namespace {
template <typename T>
bool ParseNumber(std::string_view s, T& out) {
  if (s.empty()) return false;
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
  return ec == std::errc() && p == s.data() + s.size();
}

}  // namespace

bool KnownLanguage(std::string_view name) {
  if (name == "ChineseTraditional") return true;
  const auto l = LanguagesFromName(name);
  return l && *l != Languages::Undefined && *l != Languages::Unknown;
}

const char* GameUsage() {
  return "usage: berrygrove [options]\n"
         "  --level N          open the game straight on level N's board\n"
         "  --headless         run without a window\n"
         "  --seconds S        run S seconds of game time, then quit\n"
         "  --screenshot FILE  write the last frame as a PNG when the game quits\n"
         "  --seed N           fix the random generator\n"
         "  --prefs PATH       preferences file (default: in the user's data folder)\n"
         "  --language NAME    use this language instead of the device's (e.g. German)\n"
         "  --backend URL      the online save's backend (https, or http to this machine)\n"
         "  --backend-timeout S  seconds a backend request may take (default 30)\n"
         "  --backend-ca FILE  trust the certificate authorities of this PEM file for https\n"
         "  --identity FILE    the accounts the social login offers (see README)\n"
         "  --crosspromo URL   the cross-promotion server (https, or http to this machine)\n"
         "  --frame-stats      when the game quits, print the frame count and how long frames took\n"
         "  --network on|off   act as if the device were online or offline\n"
         "  --purchases fail   the test store fails every gem purchase\n"
         "  --ads fill|fail|never|off  the house ads fill every load, fail it, never answer, or no ads\n"
         "  --help             show this text\n";
}

ParseResult ParseGameOptions(int argc, const char* const* argv) {
  ParseResult r;
  auto& o = r.options;
  for (int i = 1; i < argc; ++i) {
    std::string_view a = argv[i];
    auto value = [&](std::string_view name) -> std::optional<std::string_view> {
      if (i + 1 >= argc) {
        r.error = std::string(name) + " needs a value";
        return std::nullopt;
      }
      return std::string_view(argv[++i]);
    };
    if (a == "--help" || a == "-h") {
      o.help = true;
    } else if (a == "--headless") {
      o.headless = true;
    } else if (a == "--frame-stats") {
      o.frameStats = true;
    } else if (a == "--level") {
      auto v = value(a);
      int n = 0;
      if (!v) return r;
      if (!ParseNumber(*v, n) || n < 1) return r.error = "--level needs a level number of 1 or more", r;
      o.level = n;
    } else if (a == "--seconds") {
      auto v = value(a);
      double s = 0;
      if (!v) return r;
      if (!ParseNumber(*v, s) || !std::isfinite(s) || s < 0)
        return r.error = "--seconds needs a number of seconds, 0 or more", r;
      o.seconds = s;
    } else if (a == "--screenshot") {
      auto v = value(a);
      if (!v) return r;
      if (v->empty()) return r.error = "--screenshot needs a file name", r;
      o.screenshot = std::string(*v);
    } else if (a == "--seed") {
      auto v = value(a);
      unsigned long long s = 0;
      if (!v) return r;
      if (!ParseNumber(*v, s)) return r.error = "--seed needs a whole number, 0 or more", r;
      o.seed = s;
    } else if (a == "--prefs") {
      auto v = value(a);
      if (!v) return r;
      if (v->empty()) return r.error = "--prefs needs a file path", r;
      o.prefsPath = std::string(*v);
    } else if (a == "--language") {
      auto v = value(a);
      if (!v) return r;
      if (!KnownLanguage(*v))
        return r.error =
                   "--language needs a language the game knows, such as English, German, Russian or Spanish (not '" +
                   std::string(*v) + "')",
               r;
      o.language = std::string(*v);
    } else if (a == "--backend") {
      auto v = value(a);
      if (!v) return r;
      if (const std::string why = CheckHttpUrl(*v); !why.empty()) return r.error = "--backend: " + why, r;
      o.backend = std::string(*v);
    } else if (a == "--crosspromo") {
      auto v = value(a);
      if (!v) return r;
      if (const std::string why = CheckHttpUrl(*v); !why.empty()) return r.error = "--crosspromo: " + why, r;
      o.crosspromo = std::string(*v);
    } else if (a == "--backend-timeout") {
      auto v = value(a);
      double s = 0;
      if (!v) return r;
      if (!ParseNumber(*v, s) || !std::isfinite(s) || s <= 0)
        return r.error = "--backend-timeout needs a number of seconds above 0", r;
      o.backendTimeout = s;
    } else if (a == "--backend-ca") {
      auto v = value(a);
      if (!v) return r;
      if (!std::ifstream(std::string(*v)).good() || std::filesystem::is_directory(std::string(*v)))
        return r.error = "--backend-ca needs a PEM file that can be read", r;
      o.backendCa = std::string(*v);
    } else if (a == "--identity") {
      auto v = value(a);
      if (!v) return r;
      if (v->empty()) return r.error = "--identity needs a file path", r;
      o.identity = std::string(*v);
    } else if (a == "--network") {
      auto v = value(a);
      if (!v) return r;
      if (*v != "on" && *v != "off") return r.error = "--network needs on or off", r;
      o.network = *v == "on";
    } else if (a == "--purchases") {
      auto v = value(a);
      if (!v) return r;
      if (*v != "fail") return r.error = "--purchases needs fail", r;
      o.purchasesFail = true;
    } else if (a == "--ads") {
      auto v = value(a);
      if (!v) return r;
      const std::optional<AdsMode> mode = ParseAdsMode(*v, true);
      if (!mode) return r.error = "--ads needs fill, fail, never or off", r;
      o.ads = *mode;
    } else {
      r.error = "unknown option '" + std::string(a) + "'";
      return r;
    }
  }
  return r;
}

}  // namespace bg
