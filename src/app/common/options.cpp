/*
 * Turns the command line into a GameOptions value, driven by one table. Each row of the table
 * holds an option's spelling, its usage text and a small function that checks the value and stores
 * it. The parse loop finds the row for an argument, takes the next argument when the row wants a
 * value, and hands it to the row's function; the usage text is built from the same rows. Errors
 * travel as strings, an empty one meaning success, and the first one ends the parse.
 */
#include "app/common/options.h"

#include <charconv>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <string_view>

#include "app/common/command_table.h"
#include "localisation/languages.h"
#include "platform/http_client.h"

namespace bg {
namespace {
// Succeeds only if the whole text is one number that fits T: for "12x" from_chars stops at the x,
// so p falls short of the end and the result is false. Leading blanks and a plus sign are refused
// too.
template <typename T>
bool ParseNumber(std::string_view s, T& out) {
  if (s.empty()) return false;
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
  return ec == std::errc() && p == s.data() + s.size();
}

// One row per option: its name, the value it takes as the usage shows it (none: a switch), what it
// does, and how its value is read; `parse` returns what is wrong with the value, empty when it is good.
struct GameOption {
  const char* name;
  const char* value;
  const char* help;
  std::string (*parse)(std::string_view v, GameOptions& o);
  // A second spelling that the parse loop accepts; the usage text lists only `name`.
  const char* alias = nullptr;
};

// A file path that must not be empty, for the options that only name one.
template <std::optional<std::string> GameOptions::*field>
std::string Path(std::string_view v, GameOptions& o, const char* what) {
  // The member pointer is a template argument, so one body serves several fields; `what` is the
  // whole message to return for an empty value.
  if (v.empty()) return what;
  o.*field = std::string(v);
  return {};
}

// The order of the rows is the order of the usage text. A row with a null `value` must ignore its
// argument, since the parse loop passes it an empty one.
const GameOption kOptions[] = {
    {"--level", "N", "open the game straight on level N's board",
     [](std::string_view v, GameOptions& o) -> std::string {
       int n = 0;
       if (!ParseNumber(v, n) || n < 1) return "--level needs a level number of 1 or more";
       o.level = n;
       return {};
     }},
    {"--headless", nullptr, "run without a window",
     [](std::string_view, GameOptions& o) {
       o.headless = true;
       return std::string();
     }},
    {"--seconds", "S", "run S seconds of game time, then quit",
     [](std::string_view v, GameOptions& o) -> std::string {
       double s = 0;
       // from_chars also reads "inf" and "nan" as doubles, and nan would pass the `s < 0` test, so
       // isfinite has to turn them away.
       if (!ParseNumber(v, s) || !std::isfinite(s) || s < 0) return "--seconds needs a number of seconds, 0 or more";
       o.seconds = s;
       return {};
     }},
    {"--screenshot", "FILE", "write the last frame as a PNG when the game quits",
     [](std::string_view v, GameOptions& o) {
       return Path<&GameOptions::screenshot>(v, o, "--screenshot needs a file name");
     }},
    {"--seed", "N", "fix the random generator",
     [](std::string_view v, GameOptions& o) -> std::string {
       unsigned long long s = 0;
       // The unsigned type makes from_chars refuse a minus sign, so "-1" is an error rather than a
       // huge seed.
       if (!ParseNumber(v, s)) return "--seed needs a whole number, 0 or more";
       o.seed = s;
       return {};
     }},
    {"--prefs", "PATH", "preferences file (default: in the user's data folder)",
     [](std::string_view v, GameOptions& o) {
       return Path<&GameOptions::prefsPath>(v, o, "--prefs needs a file path");
     }},
    {"--language", "NAME", "use this language instead of the device's (e.g. German)",
     [](std::string_view v, GameOptions& o) -> std::string {
       if (!KnownLanguage(v))
         return "--language needs a language the game knows, such as English, German, Russian or Spanish (not '" +
                std::string(v) + "')";
       o.language = std::string(v);
       return {};
     }},
    {"--backend", "URL", "the online save's backend (https, or http to this machine)",
     [](std::string_view v, GameOptions& o) -> std::string {
       if (const std::string why = CheckHttpUrl(v); !why.empty()) return "--backend: " + why;
       o.backend = std::string(v);
       return {};
     }},
    {"--backend-timeout", "S", "seconds a backend request may take (default 30)",
     [](std::string_view v, GameOptions& o) -> std::string {
       double s = 0;
       if (!ParseNumber(v, s) || !std::isfinite(s) || s <= 0)
         return "--backend-timeout needs a number of seconds above 0";
       o.backendTimeout = s;
       return {};
     }},
    {"--backend-ca", "FILE", "trust the certificate authorities of this PEM file for https",
     [](std::string_view v, GameOptions& o) -> std::string {
       // On some systems a directory opens as a stream without error, hence the separate test. The
       // contents are not looked at here.
       if (!std::ifstream(std::string(v)).good() || std::filesystem::is_directory(std::string(v)))
         return "--backend-ca needs a PEM file that can be read";
       o.backendCa = std::string(v);
       return {};
     }},
    {"--identity", "FILE", "the accounts the social login offers (see README)",
     [](std::string_view v, GameOptions& o) {
       return Path<&GameOptions::identity>(v, o, "--identity needs a file path");
     }},
    {"--crosspromo", "URL", "the cross-promotion server (https, or http to this machine)",
     [](std::string_view v, GameOptions& o) -> std::string {
       if (const std::string why = CheckHttpUrl(v); !why.empty()) return "--crosspromo: " + why;
       o.crosspromo = std::string(v);
       return {};
     }},
    {"--frame-stats", nullptr, "when the game quits, print the frame count and how long frames took",
     [](std::string_view, GameOptions& o) {
       o.frameStats = true;
       return std::string();
     }},
    {"--network", "on|off", "act as if the device were online or offline",
     [](std::string_view v, GameOptions& o) -> std::string {
       if (v != "on" && v != "off") return "--network needs on or off";
       o.network = v == "on";
       return {};
     }},
    {"--purchases", "fail", "the test store fails every gem purchase",
     [](std::string_view v, GameOptions& o) -> std::string {
       if (v != "fail") return "--purchases needs fail";
       o.purchasesFail = true;
       return {};
     }},
    {"--ads", "fill|fail|never|off", "the house ads fill every load, fail it, never answer, or no ads",
     [](std::string_view v, GameOptions& o) -> std::string {
       const std::optional<AdsMode> mode = ParseAdsMode(v, true);
       if (!mode) return "--ads needs fill, fail, never or off";
       o.ads = *mode;
       return {};
     }},
    {"--help", nullptr, "show this text",
     [](std::string_view, GameOptions& o) {
       o.help = true;
       return std::string();
     },
     "-h"},
};

}  // namespace

bool KnownLanguage(std::string_view name) {
  // Accepted ahead of the lookup by name; `--language` then stores the name just as it was typed.
  if (name == "ChineseTraditional") return true;
  const auto l = LanguagesFromName(name);
  return l && *l != Languages::Undefined && *l != Languages::Unknown;
}

const char* GameUsage() {
  // Built on the first call and kept for the life of the process, so the returned pointer stays
  // valid.
  static const std::string text = [] {
    std::string t = "usage: berrygrove [options]\n";
    for (const GameOption& opt : kOptions)
      t += HelpLine(opt.value ? std::string(opt.name) + " " + opt.value : std::string(opt.name), opt.help, 19);
    return t;
  }();
  return text.c_str();
}

ParseResult ParseGameOptions(int argc, const char* const* argv) {
  ParseResult r;
  // Starts at 1 because argv[0] is the program's name.
  for (int i = 1; i < argc; ++i) {
    const std::string_view a = argv[i];
    const GameOption* opt = nullptr;
    for (const GameOption& o : kOptions)
      if (a == o.name || (o.alias && a == o.alias)) opt = &o;
    // Names must match exactly: "--level=5" is unknown, while "--level" followed by "5" is read.
    if (!opt) {
      r.error = "unknown option '" + std::string(a) + "'";
      return r;
    }
    std::string_view v;
    if (opt->value) {
      if (i + 1 >= argc) {
        r.error = std::string(a) + " needs a value";
        return r;
      }
      // The next argument is taken whatever it looks like, so "--prefs --headless" names a file
      // called "--headless". Advancing i keeps the value from being read as an option.
      v = argv[++i];
    }
    r.error = opt->parse(v, r.options);
    // Options read before the error stay set in the result, so callers must look at `error` first.
    // A repeated option overwrites its earlier value: "--seed 1 --seed 2" leaves 2.
    if (!r.error.empty()) return r;
  }
  return r;
}

}  // namespace bg
