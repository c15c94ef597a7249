#pragma once
// What the game asks about the device it runs on: the system language and the locale.
//
// The language name is the one the platform reports for system languages ("English",
// "Russian", "ChineseSimplified", "ChineseTraditional", "SerboCroatian", "Unknown", ...). Here it
// comes from the POSIX locale: LC_ALL, then LC_MESSAGES, then LANG, the first that is set. The
// "C" and "POSIX" locales, and no locale at all, count as English, since that is the language a
// system without a locale shows its own messages in. A language we have no name for is "Unknown".
#include <string>
#include <string_view>

namespace bg {

namespace Device {
std::string SystemLanguageName();
// Makes SystemLanguageName answer `name` whatever the locale says (the game's --language
// option); an empty name removes the override.
void SetSystemLanguageOverride(const std::string& name);
const std::string& SystemLanguageOverride();

// The device locale as a culture name ("en-US", "ru-RU", "de"; empty for C/POSIX or none), from
// LC_ALL, then LC_TIME, then LANG: the settings that choose date and time forms.
std::string SystemCultureName();

// The language name for one locale value such as "ru_RU.UTF-8", "zh_TW" or "pt-BR".
std::string LanguageNameForLocale(std::string_view locale);
// The culture name for one locale value: "de_AT.UTF-8@euro" -> "de-AT", "C" -> "".
std::string CultureNameForLocale(std::string_view locale);
}  // namespace Device

}  // namespace bg
