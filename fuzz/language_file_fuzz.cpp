// libFuzzer target for the language file reader: any text must fill the string table or be
// refused as not XML, and every key read must give back its string.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "engine/log.h"
#include "localisation/localisation.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool quiet = (bg::Debug::SetEcho(false), true);
  (void)quiet;
  const std::string text(reinterpret_cast<const char*>(data), size);
  const bool loaded = bg::Localisation::LoadLanguageText("Localisation/Fuzz.xml", text);
  if (!loaded && !bg::Localisation::Strings().empty()) std::abort();
  for (const auto& [key, value] : bg::Localisation::Strings())
    if (bg::Localisation::GetString(key) != value) std::abort();
  return 0;
}
