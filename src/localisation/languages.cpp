/*
 * Turns a language value into its name and a name back into its value, both through one table in
 * which a name's position is the value's number. ToString indexes the table directly, while
 * LanguagesFromName searches it from the front.
 */
#include "localisation/languages.h"

#include <array>

namespace bg {
namespace {
// Indexed by value.
constexpr std::array<const char*, 42> kNames = {
    "Undefined", "Unknown",    "Russian",   "Ukrainian",  "Belarusian", "English",    "Italian",
    "Spanish",   "French",     "German",    "Polish",     "Czech",      "Chinese",    "ChineseSimplified",
    "Japanese",  "Korean",     "Afrikaans", "Arabic",     "Basque",     "Bulgarian",  "Catalan",
    "Danish",    "Dutch",      "Estonian",  "Faroese",    "Finnish",    "Greek",      "Hebrew",
    "Icelandic", "Indonesian", "Latvian",   "Lithuanian", "Norwegian",  "Portuguese", "Romanian",
    "Slovak",    "Slovenian",  "Swedish",   "Thai",       "Turkish",    "Vietnamese", "Hungarian",
};
// Ties the table's length to the last enumerator: Hungarian is 41, so the table must have 42
// slots.
static_assert(static_cast<int>(Languages::Hungarian) + 1 == static_cast<int>(kNames.size()));
}  // namespace

const char* ToString(Languages language) {
  const int v = static_cast<int>(language);
  if (v < 0 || v >= static_cast<int>(kNames.size())) return kNames[0];
  return kNames[static_cast<size_t>(v)];
}

std::optional<Languages> LanguagesFromName(std::string_view name) {
  for (size_t i = 0; i < kNames.size(); ++i)
    if (name == kNames[i]) return static_cast<Languages>(i);
  return std::nullopt;
}

}  // namespace bg
