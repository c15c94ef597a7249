/*
 * Keeps one table of localised strings for the whole process and answers look-ups from it. The
 * first GetString or GetCurrentLanguage starts a load: the language is detected, its file is read
 * and parsed into the table, and the English file is tried if either step fails. The functions
 * share one State, whose attempted flag stops a failed load from being repeated and whose version
 * tells label owners that their text may be stale.
 */
#include "localisation/localisation.h"

#include <memory>
#include <optional>

#include "engine/log.h"
#include "engine/resources.h"
#include "platform/device.h"
#include "platform/player_prefs.h"
#include "platform/pref_keys.h"
#include "platform/xml.h"

namespace bg {
namespace {
struct State {
  Languages current = Languages::Undefined;
  std::unordered_map<std::string, std::string> strings;
  std::unique_ptr<pugi::xml_document> document;  // null until a file was read
  std::string loadedFrom;
  bool loaded = false;
  bool attempted = false;  // a load ran, successful or not: it is not repeated on every look-up
  uint64_t version = 0;
};

State& S() {
  static State state;
  return state;
}

// The name goes straight into the path, so Unknown gives "Localisation/Unknown.xml"; that a
// language has no file shows only when the read fails.
std::string FileOf(Languages language) { return std::string("Localisation/") + ToString(language) + ".xml"; }

// The exact match comes first, so "ChineseSimplified" finds its own member, while "SerboCroatian",
// which has none, ends as Unknown.
Languages FromSystemLanguage(const std::string& name) {
  if (auto l = LanguagesFromName(name)) return *l;
  // The platform tells the two Chinese scripts apart; our table has one generic Chinese for it.
  if (name == "ChineseTraditional") return Languages::Chinese;
  return Languages::Unknown;
}

// Parses one language file into the table; false (with an error logged) if it is not XML.
bool Fill(const std::string& resource, const std::string& text) {
  XmlParseOptions options;
  options.keepWhitespaceText = true;  // "Hello <b>big</b> <i>world</i>" keeps its spaces
  XmlDocument parsed = ParseXml(text, options);
  // Returning here leaves the table as it was, so callers that want it empty after a failure clear
  // it beforehand.
  if (!parsed) {
    Debug::LogError("Localisation: " + resource + " is not well-formed XML (" + parsed.error + ")");
    return false;
  }
  State& s = S();
  s.strings.clear();
  for (pugi::xml_node top = parsed.document->first_child(); top; top = top.next_sibling()) {
    for (pugi::xml_node entry = top.first_child(); entry; entry = entry.next_sibling()) {
      if (entry.type() != pugi::node_element) continue;  // comments, white space between entries
      // Only an absent attribute is skipped; name="" is present and is stored under the empty key.
      pugi::xml_attribute name = entry.attribute("name");
      if (!name) {
        Debug::LogWarning("Localisation: " + resource + " has an entry <" + entry.name() + "> without a name; skipped");
        continue;
      }
      // emplace leaves an existing value alone, and `it` then points to the earlier entry.
      auto [it, inserted] = s.strings.emplace(name.value(), XmlInnerText(entry));
      if (!inserted)
        Debug::LogWarning("Localisation: " + resource + " repeats the key '" + it->first + "'; the first one is used");
    }
  }
  // The strings are copies, so the table does not depend on the document, which is kept for
  // LoadedLanguage.
  s.document = std::move(parsed.document);
  s.loadedFrom = resource;
  return true;
}
}  // namespace

void Localisation::DetectLanguage() {
  State& s = S();
  if (PlayerPrefs::HasKey(PrefKeys::TestLanguage)) {
    const std::string wanted = PlayerPrefs::GetString(PrefKeys::TestLanguage);
    if (auto l = LanguagesFromName(wanted)) {
      s.current = *l;
      return;
    }
    Debug::LogWarning("Localisation: TestLanguage '" + wanted + "' is not a language; using the system language");
  }
  s.current = FromSystemLanguage(Device::SystemLanguageName());
}

void Localisation::LoadLanguage() {
  State& s = S();
  s.attempted = true;
  // Raised before reading, so labels made from the old strings count as stale even if this load
  // fails.
  ++s.version;
  DetectLanguage();
  s.document.reset();
  s.strings.clear();
  s.loadedFrom.clear();
  Debug::Log("LoadingLanguage");

  const std::string english = FileOf(Languages::English);
  std::string wanted = FileOf(s.current);
  std::optional<std::string> text = Resources::LoadText(wanted);
  if (text && Fill(wanted, *text)) {
    s.loaded = true;
    return;
  }
  // English was already tried, so there is nothing to fall back on; a parse error was logged by
  // Fill, which leaves only the missing file to report.
  if (wanted == english) {
    if (!text) Debug::LogError("Localisation: " + english + " is missing; every string is unknown");
    return;
  }
  text = Resources::LoadText(english);
  if (!text) {
    Debug::LogError("Localisation: neither " + wanted + " nor " + english + " can be read; every string is unknown");
    return;
  }
  if (Fill(english, *text)) s.loaded = true;
}

bool Localisation::LoadLanguageText(const std::string& resource, const std::string& text) {
  State& s = S();
  // Keeps a later GetString from replacing this text with the device language's file. The current
  // language is not detected or changed here.
  s.attempted = true;
  s.document.reset();
  s.strings.clear();
  s.loadedFrom.clear();
  s.loaded = Fill(resource, text);
  return s.loaded;
}

std::string Localisation::GetString(const std::string& SearchString) {
  if (!S().attempted) LoadLanguage();
  const auto& strings = S().strings;
  auto it = strings.find(SearchString);
  return it == strings.end() ? std::string(kUnknownString) : it->second;
}

Languages Localisation::GetCurrentLanguage() {
  if (!S().attempted) LoadLanguage();
  return S().current;
}

// Unlike GetCurrentLanguage, this does not start a load, so it answers Undefined until a language
// was detected.
Languages Localisation::CurrentLanguage() { return S().current; }
bool Localisation::LanguageLoaded() { return S().loaded; }
const std::unordered_map<std::string, std::string>& Localisation::Strings() { return S().strings; }
const pugi::xml_document& Localisation::LoadedLanguage() {
  // Gives callers a valid reference while no file has been parsed.
  static const pugi::xml_document empty;
  return S().document ? *S().document : empty;
}
const std::string& Localisation::newbyLanguage() { return S().loadedFrom; }

uint64_t Localisation::TableVersion() { return S().version; }

void Localisation::ResetForTests() {
  State& s = S();
  // The version rises rather than returning to 0, so a label holding an earlier number still
  // notices the change.
  ++s.version;
  s.current = Languages::Undefined;
  s.strings.clear();
  s.document.reset();
  s.loadedFrom.clear();
  s.loaded = false;
  s.attempted = false;
}

}  // namespace bg
