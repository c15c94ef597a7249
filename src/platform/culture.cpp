/*
 * Chooses the date and time conventions of a culture and uses them to write and read DateTime
 * values. A culture is looked up by its name or by the device's language name in a fixed table,
 * with en-US as the last resort. Format and Parse both walk the culture's pattern through
 * ForEachRun, so one pattern string defines the text in both directions. Current prefers a culture
 * set with SetCurrent, then the device's language override, then the system culture. That choice
 * is shared state and lasts until ResetCurrent.
 */
#include "platform/culture.h"

#include <cctype>
#include <cstdio>

#include "platform/device.h"

namespace bg {
namespace {

struct CultureEntry {
  const char* name;
  const char* language;  // Device language name
  // Runs of d, M, y, h, H, m, s and t stand for fields; other characters are literal text. A
  // doubled letter means two digits, a single one as few as needed.
  const char* pattern;
  // Both designators are empty for the patterns without tt, which use the 24-hour H.
  const char* am;
  const char* pm;
};

// The general date and time forms. The first entry of each language is its usual culture.
constexpr CultureEntry kCultures[] = {
    {"en-US", "English", "M/d/yyyy h:mm:ss tt", "AM", "PM"},
    {"en-GB", "English", "dd/MM/yyyy HH:mm:ss", "", ""},
    {"en-AU", "English", "d/MM/yyyy h:mm:ss tt", "AM", "PM"},
    {"en-IE", "English", "dd/MM/yyyy HH:mm:ss", "", ""},
    {"ru-RU", "Russian", "dd.MM.yyyy H:mm:ss", "", ""},
    {"uk-UA", "Ukrainian", "dd.MM.yyyy H:mm:ss", "", ""},
    {"be-BY", "Belarusian", "dd.MM.yyyy H:mm:ss", "", ""},
    {"de-DE", "German", "dd.MM.yyyy HH:mm:ss", "", ""},
    {"de-AT", "German", "dd.MM.yyyy HH:mm:ss", "", ""},
    {"de-CH", "German", "dd.MM.yyyy HH:mm:ss", "", ""},
    {"es-ES", "Spanish", "dd/MM/yyyy H:mm:ss", "", ""},
    {"es-MX", "Spanish", "dd/MM/yyyy hh:mm:ss tt", "a. m.", "p. m."},
    {"fr-FR", "French", "dd/MM/yyyy HH:mm:ss", "", ""},
    {"fr-CA", "French", "yyyy-MM-dd HH:mm:ss", "", ""},
    {"it-IT", "Italian", "dd/MM/yyyy HH:mm:ss", "", ""},
    {"pl-PL", "Polish", "dd.MM.yyyy HH:mm:ss", "", ""},
    {"cs-CZ", "Czech", "dd.MM.yyyy H:mm:ss", "", ""},
    {"sk-SK", "Slovak", "d. M. yyyy H:mm:ss", "", ""},
    {"sl-SI", "Slovenian", "d. MM. yyyy H:mm:ss", "", ""},
    {"pt-PT", "Portuguese", "dd/MM/yyyy HH:mm:ss", "", ""},
    {"pt-BR", "Portuguese", "dd/MM/yyyy HH:mm:ss", "", ""},
    {"nl-NL", "Dutch", "d-M-yyyy HH:mm:ss", "", ""},
    {"sv-SE", "Swedish", "yyyy-MM-dd HH:mm:ss", "", ""},
    {"da-DK", "Danish", "dd-MM-yyyy HH:mm:ss", "", ""},
    {"nb-NO", "Norwegian", "dd.MM.yyyy HH:mm:ss", "", ""},
    {"fi-FI", "Finnish", "d.M.yyyy H.mm.ss", "", ""},
    {"is-IS", "Icelandic", "d.M.yyyy HH:mm:ss", "", ""},
    {"fo-FO", "Faroese", "dd.MM.yyyy HH:mm:ss", "", ""},
    {"et-EE", "Estonian", "dd.MM.yyyy H:mm:ss", "", ""},
    {"lv-LV", "Latvian", "dd.MM.yyyy H:mm:ss", "", ""},
    {"lt-LT", "Lithuanian", "yyyy-MM-dd HH:mm:ss", "", ""},
    {"hu-HU", "Hungarian", "yyyy. MM. dd. H:mm:ss", "", ""},
    {"ro-RO", "Romanian", "dd.MM.yyyy HH:mm:ss", "", ""},
    {"bg-BG", "Bulgarian", "d.M.yyyy H:mm:ss", "", ""},
    {"el-GR", "Greek", "d/M/yyyy h:mm:ss tt", "\u03c0\u03bc", "\u03bc\u03bc"},
    {"tr-TR", "Turkish", "dd.MM.yyyy HH:mm:ss", "", ""},
    {"he-IL", "Hebrew", "dd/MM/yyyy H:mm:ss", "", ""},
    {"ca-ES", "Catalan", "dd/MM/yyyy H:mm:ss", "", ""},
    {"eu-ES", "Basque", "yyyy/MM/dd H:mm:ss", "", ""},
    {"af-ZA", "Afrikaans", "yyyy/MM/dd HH:mm:ss", "", ""},
    {"id-ID", "Indonesian", "dd/MM/yyyy H:mm:ss", "", ""},
    {"vi-VN", "Vietnamese", "dd/MM/yyyy h:mm:ss tt", "SA", "CH"},
    {"ja-JP", "Japanese", "yyyy/MM/dd H:mm:ss", "", ""},
    {"zh-CN", "ChineseSimplified", "yyyy/M/d H:mm:ss", "", ""},
    {"zh-TW", "ChineseTraditional", "yyyy/M/d tt hh:mm:ss", "\u4e0a\u5348", "\u4e0b\u5348"},
    {"ko-KR", "Korean", "yyyy-MM-dd tt h:mm:ss", "\uc624\uc804", "\uc624\ud6c4"},
};

// The initialisers follow the order of Culture's members, which differs from the order in
// CultureEntry: the language comes last here.
Culture Make(const CultureEntry& e) { return Culture{e.name, e.pattern, e.am, e.pm, e.language}; }

// Takes what stands before the first '-' or '_', in lower case: "en-US" and "EN_us" both give
// "en". A name without a separator is used whole.
std::string LanguagePart(std::string_view name) {
  std::string lang(name.substr(0, name.find_first_of("-_")));
  // The cast matters because tolower is undefined for a negative char, which a non-ASCII byte can
  // be.
  for (auto& c : lang) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return lang;
}

bool IEquals(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
  return true;
}

// Empty unless SetCurrent was called; Current then works the culture out anew on each call.
std::optional<Culture>& Chosen() {
  static std::optional<Culture> chosen;
  return chosen;
}

bool IsTokenLetter(char c) {
  return c == 'd' || c == 'M' || c == 'y' || c == 'h' || c == 'H' || c == 'm' || c == 's' || c == 't';
}

// Splits a pattern into runs: a run of one token letter, or one literal character.
template <typename F>
void ForEachRun(std::string_view pattern, F&& f) {
  // "d. M. yyyy" comes out as "d", ".", " ", "M", ".", " ", "yyyy". Literals are passed singly
  // even when repeated, and a run is never empty, so callers may read run[0].
  for (size_t i = 0; i < pattern.size();) {
    size_t j = i + 1;
    if (IsTokenLetter(pattern[i]))
      while (j < pattern.size() && pattern[j] == pattern[i]) ++j;
    f(pattern.substr(i, j - i));
    i = j;
  }
}

// The width is a minimum: 7 with width 2 gives "07", and 12 with width 1 stays "12".
std::string Pad(int v, int width) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%0*d", width, v);
  return buf;
}

// Reads digits: exactly `width` of them, or 1 to 2 when `width` is 0.
bool ReadNumber(std::string_view text, size_t& pos, int width, int& out) {
  // With width 0, "123" yields 12 and leaves the "3" for the next run; with width 2, "7/" fails
  // for want of a second digit. On failure neither pos nor out changes.
  const size_t maxDigits = width ? static_cast<size_t>(width) : 2;
  size_t n = 0;
  int v = 0;
  while (n < maxDigits && pos + n < text.size() && std::isdigit(static_cast<unsigned char>(text[pos + n]))) {
    v = v * 10 + (text[pos + n] - '0');
    ++n;
  }
  if (n == 0 || (width && n != static_cast<size_t>(width))) return false;
  pos += n;
  out = v;
  return true;
}

bool StartsWithI(std::string_view text, size_t pos, std::string_view word) {
  // pos must not lie beyond the end of text, or the unsigned subtraction would wrap; Parse keeps
  // to this by stopping at its first failure. An empty word does not match, so an empty designator
  // is not taken as found.
  return !word.empty() && text.size() - pos >= word.size() && IEquals(text.substr(pos, word.size()), word);
}

}  // namespace

// Tries the full name first, then the language part alone, where the order of the table decides:
// "en-NZ" has no entry and gets en-US, the first English one.
Culture Culture::ForName(std::string_view name) {
  for (const auto& e : kCultures)
    if (IEquals(e.name, name)) return Make(e);
  const std::string lang = LanguagePart(name);
  for (const auto& e : kCultures)
    if (!lang.empty() && LanguagePart(e.name) == lang) return Make(e);
  return Make(kCultures[0]);
}

Culture Culture::ForLanguage(std::string_view languageName) {
  for (const auto& e : kCultures)
    if (IEquals(e.language, languageName)) return Make(e);
  // The table lists the two Chinese scripts but no plain "Chinese", which is read as the
  // simplified one.
  if (IEquals(languageName, "Chinese")) return ForName("zh-CN");
  return Make(kCultures[0]);
}

Culture Culture::Current() {
  if (Chosen()) return *Chosen();
  if (!Device::SystemLanguageOverride().empty()) return ForLanguage(Device::SystemLanguageOverride());
  return ForName(Device::SystemCultureName());
}

void Culture::SetCurrent(const Culture& culture) { Chosen() = culture; }
void Culture::ResetCurrent() { Chosen().reset(); }

std::string Culture::Format(const DateTime& t) const {
  std::string out;
  ForEachRun(pattern, [&](std::string_view run) {
    const size_t n = run.size();
    switch (run[0]) {
      case 'd': out += Pad(t.day, n >= 2 ? 2 : 1); break;
      case 'M': out += Pad(t.month, n >= 2 ? 2 : 1); break;
      // Years take four digits whatever the length of the run, as Parse expects: year 1 is written
      // "0001".
      case 'y': out += Pad(t.year, 4); break;
      // The 12-hour clock has no hour 0: hours 0 and 12 are shown as 12, and 13 as 1.
      case 'h': out += Pad(t.hour % 12 == 0 ? 12 : t.hour % 12, n >= 2 ? 2 : 1); break;
      case 'H': out += Pad(t.hour, n >= 2 ? 2 : 1); break;
      case 'm': out += Pad(t.minute, n >= 2 ? 2 : 1); break;
      case 's': out += Pad(t.second, n >= 2 ? 2 : 1); break;
      // Noon belongs to the second half of the day, so hour 12 takes the pm designator.
      case 't': out += t.hour < 12 ? amDesignator : pmDesignator; break;
      default: out += run; break;
    }
  });
  return out;
}

std::optional<DateTime> Culture::Parse(std::string_view text) const {
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front()))) text.remove_prefix(1);
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) text.remove_suffix(1);

  // Fields absent from the pattern keep their defaults, so the result has fraction 0 and an
  // unknown daylight saving flag.
  DateTime t;
  size_t pos = 0;
  bool ok = true, twelveHour = false;
  int meridiem = -1;  // 0 am, 1 pm
  ForEachRun(pattern, [&](std::string_view run) {
    // ForEachRun cannot be stopped early, so the remaining runs are passed over after a failure.
    // This also keeps pos from being used once a failed literal has moved it.
    if (!ok) return;
    // A single letter accepts one or two digits, a doubled one insists on two. "1:44:35" therefore
    // fits h:mm:ss but not hh:mm:ss.
    const int width = run.size() >= 2 ? 2 : 0;
    switch (run[0]) {
      case 'd': ok = ReadNumber(text, pos, width, t.day); break;
      case 'M': ok = ReadNumber(text, pos, width, t.month); break;
      case 'y': ok = ReadNumber(text, pos, 4, t.year); break;
      case 'h':
        twelveHour = true;
        ok = ReadNumber(text, pos, width, t.hour);
        break;
      case 'H': ok = ReadNumber(text, pos, width, t.hour); break;
      case 'm': ok = ReadNumber(text, pos, width, t.minute); break;
      case 's': ok = ReadNumber(text, pos, width, t.second); break;
      case 't': {
        // The longer designator first, in case one begins with the other.
        const bool pmFirst = pmDesignator.size() >= amDesignator.size();
        const std::string& first = pmFirst ? pmDesignator : amDesignator;
        const std::string& second = pmFirst ? amDesignator : pmDesignator;
        if (StartsWithI(text, pos, first)) {
          // Which half of the day was found depends on which designator was tried first, hence the
          // opposite values in the two branches.
          meridiem = pmFirst ? 1 : 0, pos += first.size();
        } else if (StartsWithI(text, pos, second)) {
          meridiem = pmFirst ? 0 : 1, pos += second.size();
        } else {
          ok = false;
        }
        break;
      }
      default:
        // Literals must match exactly, including case and inner spaces. substr shortens at the end
        // of the text, so a text that is too short fails the comparison.
        ok = text.substr(pos, run.size()) == run;
        pos += run.size();
        break;
    }
  });
  // Text left over after the last run makes the whole parse fail.
  if (!ok || pos != text.size()) return std::nullopt;
  // The hour is converted only now because some patterns, such as those of zh-TW and ko-KR, put
  // the designator before it.
  if (twelveHour) {
    if (t.hour < 1 || t.hour > 12 || meridiem < 0) return std::nullopt;
    // 12 AM becomes 0, 12 PM stays 12 and 1 PM becomes 13. The check above has to come first,
    // since the modulo would turn a stray 0 or 12 into the same hour.
    t.hour = t.hour % 12 + (meridiem == 1 ? 12 : 0);
  }
  // Catches values with the right number of digits that name no real date or time, such as
  // 2/29/2026, a day that year lacks.
  if (!t.IsValid()) return std::nullopt;
  return t;
}

}  // namespace bg
