#pragma once
// The languages the game can be shown in. A language is matched to the device's system language
// by name, so apart from Undefined the member names are the platform's own language names; the
// numbers are ours and need not agree with the platform's.
#include <optional>
#include <string_view>

namespace bg {

enum class Languages : int {
  Undefined = 0,
  Unknown = 1,
  Russian = 2,
  Ukrainian = 3,
  Belarusian = 4,
  English = 5,
  Italian = 6,
  Spanish = 7,
  French = 8,
  German = 9,
  Polish = 10,
  Czech = 11,
  Chinese = 12,
  ChineseSimplified = 13,
  Japanese = 14,
  Korean = 15,
  Afrikaans = 16,
  Arabic = 17,
  Basque = 18,
  Bulgarian = 19,
  Catalan = 20,
  Danish = 21,
  Dutch = 22,
  Estonian = 23,
  Faroese = 24,
  Finnish = 25,
  Greek = 26,
  Hebrew = 27,
  Icelandic = 28,
  Indonesian = 29,
  Latvian = 30,
  Lithuanian = 31,
  Norwegian = 32,
  Portuguese = 33,
  Romanian = 34,
  Slovak = 35,
  Slovenian = 36,
  Swedish = 37,
  Thai = 38,
  Turkish = 39,
  Vietnamese = 40,
  Hungarian = 41,
};

// The member's name ("ChineseSimplified"); "Undefined" for a value outside the enumeration.
const char* ToString(Languages language);
// The member with exactly this name (case matters, as with the platform's names).
std::optional<Languages> LanguagesFromName(std::string_view name);

}  // namespace bg
