/*
 * Checks how a language is chosen, how its file is loaded and how strings are looked up by key.
 * The first lookup does the loading: it settles the language from the TestLanguage preference or
 * the device, reads that language's file or falls back to English, and keeps the result for later
 * lookups. That state is static, so a test must reset it before a changed setting or file can take
 * effect. Log captures show which problems are reported and that loading happens once. The last
 * test needs no files and checks the language enum against its names.
 */
#include "localisation/localisation.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/log.h"
#include "engine/resources.h"
#include "platform/device.h"
#include "platform/player_prefs.h"
#include "support/log_lines.h"
#include "support/temp_dir.h"

namespace bg {
namespace {

using ::testing::Contains;
using ::testing::ElementsAre;
using testing::ErrorLine;
using testing::InfoLine;
using ::testing::Not;
using testing::WarningLine;

// Each test gets its own resources folder holding only the language files it writes.
class LocalisationTest : public ::testing::Test {
 protected:
  // Preferences live in memory and the device language is pinned to English, so neither the
  // machine's settings nor an earlier test's can choose the language. A test overrides these
  // before its first lookup.
  void SetUp() override {
    dir_.UseAsResourceRoot();
    dir_.UseAsDataPath("data");
    PlayerPrefs::Use(PreferencesStore::InMemory());
    Device::SetSystemLanguageOverride("English");
    Localisation::ResetForTests();
  }
  // The static state outlives the fixture, so strings loaded from this test's folder are dropped
  // and the overrides withdrawn before the next test.
  void TearDown() override {
    Localisation::ResetForTests();
    Device::SetSystemLanguageOverride("");
    PlayerPrefs::Use(nullptr);
  }
  // Supplies the XML declaration and the root element, so a test passes just the entries.
  void WriteLanguage(const std::string& language, const std::string& entries) {
    dir_.File("Localisation/" + language + ".xml",
              "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<Strings>\n" + entries + "\n</Strings>\n");
  }
  // Writes the text exactly as given, which lets a test make a file that is not well-formed.
  void WriteRaw(const std::string& language, const std::string& text) {
    dir_.File("Localisation/" + language + ".xml", text);
  }

  // GoogleTest builds a new fixture object for each test, so files written by one test are not
  // seen by the next.
  testing::TempDir dir_{"bg_localisation"};
};

TEST_F(LocalisationTest, SystemLanguagePicksTheFileOrEnglish) {
  WriteLanguage("English", R"(<String name="Play">Play</String>)");
  WriteLanguage("Russian", R"(<String name="Play">Играть</String>)");
  WriteLanguage("Ukrainian", R"(<String name="Play">Грати</String>)");
  // The String element is never closed, so parsing fails. This sets a broken file apart from the
  // German one, which is simply absent.
  WriteRaw("Spanish", "<Strings><String name=\"Play\">Jugar</Strings>");
  struct Case {
    const char* system;
    Languages language;  // kept even when its file is missing or broken
    const char* play;
    const char* file;
    const char* error;  // nullptr: a missing translation is no error
  };
  const Case cases[] = {
      {"Russian", Languages::Russian, "Играть", "Localisation/Russian.xml", nullptr},
      {"Ukrainian", Languages::Ukrainian, "Грати", "Localisation/Ukrainian.xml", nullptr},
      {"German", Languages::German, "Play", "Localisation/English.xml", nullptr},  // no German file here
      {"Spanish", Languages::Spanish, "Play", "Localisation/English.xml",
       "Localisation/Spanish.xml is not well-formed"},
      {"ChineseTraditional", Languages::Chinese, "Play", "Localisation/English.xml", nullptr},
      {"SerboCroatian", Languages::Unknown, "Play", "Localisation/English.xml", nullptr},
      {"Unknown", Languages::Unknown, "Play", "Localisation/English.xml", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.system);
    // Without this the strings loaded for the previous row would answer, whatever the device
    // language is now.
    Localisation::ResetForTests();
    Device::SetSystemLanguageOverride(c.system);
    LogCapture log;
    // The lookup comes first because it triggers the load that the file name and the loaded flag
    // below depend on. For German it finds no file and answers from English, yet the current
    // language stays German.
    EXPECT_EQ(Localisation::GetString("Play"), c.play);
    EXPECT_EQ(Localisation::GetCurrentLanguage(), c.language);
    EXPECT_EQ(Localisation::newbyLanguage(), c.file);
    EXPECT_TRUE(Localisation::LanguageLoaded());
    if (c.error)
      EXPECT_THAT(log.lines(), Contains(ErrorLine(c.error)));
    else
      EXPECT_THAT(log.lines(), Not(Contains(ErrorLine(""))));  // no error of any text
  }
}

TEST_F(LocalisationTest, TestLanguagePreferenceWinsOverTheDevice) {
  WriteLanguage("English", R"(<String name="Play">Play</String>)");
  WriteLanguage("German", R"(<String name="Play">Spielen</String>)");
  // Device and preference differ on purpose, so the German answer can come from the preference
  // alone.
  Device::SetSystemLanguageOverride("Russian");
  PlayerPrefs::SetString("TestLanguage", "German");
  EXPECT_EQ(Localisation::GetString("Play"), "Spielen");
  EXPECT_EQ(Localisation::CurrentLanguage(), Languages::German);

  // A name that is no language is reported and the device language is used.
  Localisation::ResetForTests();
  PlayerPrefs::SetString("TestLanguage", "Klingon");
  LogCapture log;
  EXPECT_EQ(Localisation::GetCurrentLanguage(), Languages::Russian);
  EXPECT_THAT(log.lines(), Contains(WarningLine("TestLanguage 'Klingon' is not a language")));
  EXPECT_EQ(Localisation::GetString("Play"), "Play");  // no Russian file: English
}

TEST_F(LocalisationTest, LoadsOnceAndAnswersByKey) {
  WriteLanguage("English", R"(
  <!-- a comment among the entries -->
  <String name="Empty"></String>
  <String name="Marked">Hello <b>big</b> <i>wide</i> world</String>
  <Other name="AnyElement">Element names are not read</Other>
  <String>no name: skipped</String>
  <String name="Twice">first</String>
  <String name="Twice">second</String>
  <String name="GetScores">Score %n points!</String>)");
  LogCapture log;
  // Setting up loads nothing; the flag turns true after the first lookup.
  EXPECT_FALSE(Localisation::LanguageLoaded());
  // A key with empty text is found and gives an empty string, unlike a missing key, which gives
  // the "Unknown string" text.
  EXPECT_EQ(Localisation::GetString("Empty"), "");
  // Inline tags are dropped but their text stays, including the lone space between the two marked
  // words.
  EXPECT_EQ(Localisation::GetString("Marked"), "Hello big wide world");
  EXPECT_EQ(Localisation::GetString("AnyElement"), "Element names are not read");
  EXPECT_EQ(Localisation::GetString("Twice"), "first");
  EXPECT_EQ(Localisation::GetString("GetScores"), "Score %n points!");
  EXPECT_EQ(Localisation::GetString("Missing"), "Unknown string");
  EXPECT_EQ(Localisation::GetString(""), "Unknown string");
  // Seven elements are written; the nameless one and the second "Twice" are left out, which leaves
  // five.
  EXPECT_EQ(Localisation::Strings().size(), 5u);
  EXPECT_TRUE(Localisation::LanguageLoaded());
  EXPECT_TRUE(Localisation::LoadedLanguage().document_element());

  // Loaded once; the nameless entry and the repeated key are reported, a missing key is not.
  EXPECT_THAT(log.lines(), ElementsAre(InfoLine("LoadingLanguage"), WarningLine("<String> without a name"),
                                       WarningLine("repeats the key 'Twice'")));
}

TEST_F(LocalisationTest, NoUsableFileMeansUnknownStringsWithoutRetrying) {
  // The text breaks off inside the root element. English is itself the fallback, so no other file
  // is left to try.
  WriteRaw("English", "<Strings><String name=\"Play\">Play");
  LogCapture log;
  EXPECT_EQ(Localisation::GetString("Play"), "Unknown string");
  EXPECT_EQ(Localisation::GetString("Play"), "Unknown string");
  EXPECT_FALSE(Localisation::LanguageLoaded());
  // Two lookups but one loading line: a failed load is remembered too. This has to be checked
  // before the reset below, which allows a second attempt into the same log.
  EXPECT_THAT(log.lines(), Contains(InfoLine("LoadingLanguage")).Times(1));

  Localisation::ResetForTests();
  std::filesystem::remove(dir_.Path("Localisation/English.xml"));
  EXPECT_EQ(Localisation::GetString("Play"), "Unknown string");
  // A missing translation passes silently, but a missing English file is an error because nothing
  // can replace it.
  EXPECT_THAT(log.lines(), Contains(ErrorLine("Localisation/English.xml is missing")));
}

TEST(LanguagesTest, NamesAndValuesMatch) {
  EXPECT_EQ(static_cast<int>(Languages::Undefined), 0);
  EXPECT_EQ(static_cast<int>(Languages::English), 5);
  EXPECT_EQ(static_cast<int>(Languages::ChineseSimplified), 13);
  EXPECT_EQ(static_cast<int>(Languages::Hungarian), 41);
  // Covers the whole range from Undefined to Hungarian. Going to a name and back also proves that
  // no two values share a name.
  for (int v = 0; v <= 41; ++v) {
    auto language = static_cast<Languages>(v);
    EXPECT_EQ(LanguagesFromName(ToString(language)), language) << v;
  }
  EXPECT_STREQ(ToString(Languages::ChineseSimplified), "ChineseSimplified");
  // A value outside the enum still gets a printable name.
  EXPECT_STREQ(ToString(static_cast<Languages>(99)), "Undefined");
  // Names must match exactly, including case. "ChineseTraditional" is accepted as a device
  // language, where it gives Chinese, but it is not the name of an enum value.
  EXPECT_EQ(LanguagesFromName("english"), std::nullopt);
  EXPECT_EQ(LanguagesFromName("ChineseTraditional"), std::nullopt);
  EXPECT_EQ(LanguagesFromName(""), std::nullopt);
}

}  // namespace
}  // namespace bg
