#pragma once
// A culture's general date and time form: how DateTime is written and read back.
//
// The device culture follows the locale (LC_ALL, LC_TIME, LANG); a language override set on the
// Device picks that language's usual culture, so a game started as German writes German dates.
#include <optional>
#include <string>
#include <string_view>

#include "platform/clock.h"

namespace bg {

struct Culture {
  std::string name;     // "en-US"
  std::string pattern;  // d dd M MM yyyy h hh H HH mm ss tt; anything else is literal
  std::string amDesignator, pmDesignator;
  std::string languageName;  // as Device reports languages ("English")

  // Exactly that culture, else the usual culture of its language, else en-US.
  static Culture ForName(std::string_view name);
  // The usual culture of a language named as Device reports it, else en-US.
  static Culture ForLanguage(std::string_view languageName);
  // The culture of the device (see above), unless one was set.
  static Culture Current();
  static void SetCurrent(const Culture& culture);
  static void ResetCurrent();

  std::string Format(const DateTime& t) const;
  std::optional<DateTime> Parse(std::string_view text) const;
};

}  // namespace bg
