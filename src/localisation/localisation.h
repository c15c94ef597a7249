#pragma once
// The table of localised strings: one language per run, chosen from the device's system language
// (or the "TestLanguage" preference), loaded from "Localisation/<Language>.xml" at the first
// look-up, with the English file standing in for a language that has no file.
//
// Language file: the root element's children are the entries, each an element with an attribute
// "name" (the key) whose text content (markup removed) is the string. Entries without a name are
// skipped; when a key repeats, the first entry counts and the repeat is reported as a warning.
// A file that is not well-formed XML is reported as an error and the English file is used.
#include <cstdint>
#include <string>
#include <unordered_map>

#include <pugixml.hpp>

#include "localisation/languages.h"

namespace bg {

class Localisation {
 public:
  // The answer of GetString for a key the table does not hold.
  static constexpr const char* kUnknownString = "Unknown string";

  // Picks the language: the "TestLanguage" preference when it names a language (a name that is
  // not one is reported and ignored), else the system language. A system language with no member
  // of its name is Unknown, except ChineseTraditional, which counts as Chinese.
  static void DetectLanguage();
  // Detects the language and fills the table. Runs once; later look-ups use the table.
  static void LoadLanguage();
  // Fills the table from the text of one language file, as read from `resource` (for tools and
  // the fuzzing of the reader); false, with the table empty, when the text is not XML.
  static bool LoadLanguageText(const std::string& resource, const std::string& text);

  static std::string GetString(const std::string& SearchString);
  static Languages GetCurrentLanguage();

  // The language detected (which may have no file of its own: then the strings are English).
  static Languages CurrentLanguage();
  static bool LanguageLoaded();
  static const std::unordered_map<std::string, std::string>& Strings();
  static const pugi::xml_document& LoadedLanguage();
  // The resource the strings came from ("Localisation/English.xml"); empty before loading.
  static const std::string& newbyLanguage();

  // Forgets the table and the language, so the next look-up detects and loads again.
  static void ResetForTests();
  // Goes up whenever the table is loaded or forgotten: a label made from its strings is made
  // again only then.
  static uint64_t TableVersion();
};

}  // namespace bg
