/*
 * Reduces a locale string to language, territory and script, and from these derives a language
 * name or a culture name. The two functions that take a locale use just that text, while the
 * System functions first pick an environment variable to feed them. A process-wide override, when
 * not empty, replaces the language answer but has no effect on the culture name computed here.
 */
#include "platform/device.h"

#include <cctype>
#include <cstdlib>
#include <cstring>

namespace bg {
namespace {
std::string g_languageOverride;

struct LanguageCode {
  const char* code;  // ISO 639 (two letters, a few three-letter and retired codes)
  const char* name;
};

// Searched in order by exact lower-case code, and several codes may share a name, as "he" and "iw"
// do. Chinese is absent because its name also depends on script and territory.
constexpr LanguageCode kLanguages[] = {
    {"af", "Afrikaans"},     {"ar", "Arabic"},        {"eu", "Basque"},        {"be", "Belarusian"},
    {"bg", "Bulgarian"},     {"ca", "Catalan"},       {"cs", "Czech"},         {"da", "Danish"},
    {"nl", "Dutch"},         {"en", "English"},       {"et", "Estonian"},      {"fo", "Faroese"},
    {"fi", "Finnish"},       {"fr", "French"},        {"de", "German"},        {"el", "Greek"},
    {"he", "Hebrew"},        {"iw", "Hebrew"},        {"is", "Icelandic"},     {"id", "Indonesian"},
    {"in", "Indonesian"},    {"it", "Italian"},       {"ja", "Japanese"},      {"ko", "Korean"},
    {"lv", "Latvian"},       {"lt", "Lithuanian"},    {"nb", "Norwegian"},     {"nn", "Norwegian"},
    {"no", "Norwegian"},     {"pl", "Polish"},        {"pt", "Portuguese"},    {"ro", "Romanian"},
    {"ru", "Russian"},       {"sr", "SerboCroatian"}, {"hr", "SerboCroatian"}, {"bs", "SerboCroatian"},
    {"sh", "SerboCroatian"}, {"sk", "Slovak"},        {"sl", "Slovenian"},     {"es", "Spanish"},
    {"sv", "Swedish"},       {"th", "Thai"},          {"tr", "Turkish"},       {"uk", "Ukrainian"},
    {"vi", "Vietnamese"},    {"hu", "Hungarian"},
};

struct LocaleParts {
  std::string language;   // lower case, "" for C/POSIX
  std::string territory;  // upper case, may be empty
  std::string script;     // "Hans", "Hant", "latin" ... as written
};

// The cast to unsigned char matters: tolower is undefined for negative values other than EOF,
// which a plain char can hold.
std::string Lower(std::string_view s) {
  std::string r(s);
  for (auto& c : r) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return r;
}

// "zh_TW.UTF-8", "sr_RS@latin", "zh-Hant-TW", "pt-BR" -> language, territory, script.
LocaleParts Split(std::string_view locale) {
  LocaleParts parts;
  std::string_view rest = locale;
  std::string_view modifier;
  // The modifier comes last, so it is cut before the codeset: "de_AT.UTF-8@euro" leaves "euro" and
  // then "de_AT".
  if (auto at = rest.find('@'); at != std::string_view::npos) {
    modifier = rest.substr(at + 1);
    rest = rest.substr(0, at);
  }
  if (auto dot = rest.find('.'); dot != std::string_view::npos) rest = rest.substr(0, dot);
  // Tested after the codeset is gone, so "C.UTF-8" also gives empty parts, which callers read as
  // no locale.
  if (rest.empty() || rest == "C" || rest == "POSIX") return parts;

  size_t i = 0;
  int field = 0;
  // The last piece sets i to size + 1, which ends the loop. A trailing separator, as in "de_",
  // gives one empty piece that is ignored.
  while (i <= rest.size()) {
    size_t j = rest.find_first_of("_-", i);
    if (j == std::string_view::npos) j = rest.size();
    std::string_view piece = rest.substr(i, j - i);
    // The first piece is the language, a later one of four letters is the script, and the first
    // other one is the territory; further pieces are dropped.
    if (field == 0) {
      parts.language = Lower(piece);
    } else if (piece.size() == 4) {
      parts.script = std::string(piece);
    } else if (!piece.empty() && parts.territory.empty()) {
      for (char c : piece) parts.territory += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    ++field;
    i = j + 1;
  }
  // A modifier such as "euro" can land here too; that does no harm, as script is read only for
  // "zh".
  if (parts.script.empty()) parts.script = std::string(modifier);
  return parts;
}

// A variable set to an empty string counts as unset, so the search goes on to the next one.
std::string FirstSet(std::initializer_list<const char*> vars) {
  for (const char* v : vars) {
    const char* value = std::getenv(v);
    if (value && *value) return value;
  }
  return "";
}
}  // namespace

namespace Device {
std::string LanguageNameForLocale(std::string_view locale) {
  LocaleParts parts = Split(locale);
  if (parts.language.empty()) return "English";
  // The script outranks the territory: "zh-Hans-HK" is simplified although "HK" alone means
  // traditional. Plain "zh" falls through to simplified.
  if (parts.language == "zh") {
    std::string script = Lower(parts.script);
    if (script == "hant") return "ChineseTraditional";
    if (script == "hans") return "ChineseSimplified";
    if (parts.territory == "TW" || parts.territory == "HK" || parts.territory == "MO") return "ChineseTraditional";
    return "ChineseSimplified";
  }
  for (const auto& l : kLanguages)
    if (parts.language == l.code) return l.name;
  return "Unknown";
}

// The script is left out, so "zh-Hant-TW" becomes "zh-TW".
std::string CultureNameForLocale(std::string_view locale) {
  LocaleParts parts = Split(locale);
  if (parts.language.empty()) return "";
  return parts.territory.empty() ? parts.language : parts.language + "-" + parts.territory;
}

std::string SystemLanguageName() {
  if (!g_languageOverride.empty()) return g_languageOverride;
  return LanguageNameForLocale(FirstSet({"LC_ALL", "LC_MESSAGES", "LANG"}));
}

void SetSystemLanguageOverride(const std::string& name) { g_languageOverride = name; }
// The reference is to the live string, so a later override changes what its holder sees.
const std::string& SystemLanguageOverride() { return g_languageOverride; }

std::string SystemCultureName() { return CultureNameForLocale(FirstSet({"LC_ALL", "LC_TIME", "LANG"})); }
}  // namespace Device

}  // namespace bg
