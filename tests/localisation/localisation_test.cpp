#include "localisation/localisation.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "engine/log.h"
#include "engine/resources.h"
#include "platform/device.h"
#include "platform/player_prefs.h"
#include "platform/temp_dir.h"

namespace bg {
namespace {

// Each test gets its own resources folder holding only the language files it writes.
class LocalisationTest : public ::testing::Test {
 protected:
  void SetUp() override {
    oldRoot_ = Resources::Root();
    Resources::SetRoot(dir_.path().string());
    Application::SetDataPath((dir_.path() / "data").string());
    PlayerPrefs::Use(PreferencesStore::InMemory());
    Device::SetSystemLanguageOverride("English");
    Localisation::ResetForTests();
  }
  void TearDown() override {
    Localisation::ResetForTests();
    Device::SetSystemLanguageOverride("");
    PlayerPrefs::Use(nullptr);
    Application::SetDataPath("");
    Resources::SetRoot(oldRoot_);
  }
  void WriteLanguage(const std::string& language, const std::string& entries) {
    ASSERT_TRUE(WriteFileText(dir_ / ("Localisation/" + language + ".xml"),
                              "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<Strings>\n" + entries + "\n</Strings>\n"));
  }
  void WriteRaw(const std::string& language, const std::string& text) {
    ASSERT_TRUE(WriteFileText(dir_ / ("Localisation/" + language + ".xml"), text));
  }

  testing::TempDir dir_;
  std::string oldRoot_;
};

TEST_F(LocalisationTest, SystemLanguagePicksTheFileOrEnglish) {
  WriteLanguage("English", R"(<String name="Play">Play</String>)");
  WriteLanguage("Russian", R"(<String name="Play">Играть</String>)");
  WriteLanguage("Ukrainian", R"(<String name="Play">Грати</String>)");
  struct Case {
    const char* system;
    Languages language;
    const char* play;
    const char* file;
  };
  const Case cases[] = {
      {"Russian", Languages::Russian, "Играть", "Localisation/Russian.xml"},
      {"Ukrainian", Languages::Ukrainian, "Грати", "Localisation/Ukrainian.xml"},
      {"German", Languages::German, "Play", "Localisation/English.xml"},  // no German file here
      {"ChineseTraditional", Languages::Chinese, "Play", "Localisation/English.xml"},
      {"SerboCroatian", Languages::Unknown, "Play", "Localisation/English.xml"},
      {"Unknown", Languages::Unknown, "Play", "Localisation/English.xml"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.system);
    Localisation::ResetForTests();
    Device::SetSystemLanguageOverride(c.system);
    EXPECT_EQ(Localisation::GetString("Play"), c.play);
    EXPECT_EQ(Localisation::GetCurrentLanguage(), c.language);
    EXPECT_EQ(Localisation::newbyLanguage(), c.file);
    EXPECT_TRUE(Localisation::LanguageLoaded());
  }
}

TEST_F(LocalisationTest, MissingFileFallsBackToEnglishButKeepsTheLanguage) {
  WriteLanguage("English", R"(<String name="Play">Play</String>)");
  Device::SetSystemLanguageOverride("Ukrainian");
  EXPECT_EQ(Localisation::GetString("Play"), "Play");
  EXPECT_EQ(Localisation::GetCurrentLanguage(), Languages::Ukrainian);
}

TEST_F(LocalisationTest, TestLanguagePreferenceWinsOverTheDevice) {
  WriteLanguage("English", R"(<String name="Play">Play</String>)");
  WriteLanguage("German", R"(<String name="Play">Spielen</String>)");
  Device::SetSystemLanguageOverride("Russian");
  PlayerPrefs::SetString("TestLanguage", "German");
  EXPECT_EQ(Localisation::GetString("Play"), "Spielen");
  EXPECT_EQ(Localisation::CurrentLanguage(), Languages::German);

  // A name that is no language is reported and the device language is used.
  Localisation::ResetForTests();
  PlayerPrefs::SetString("TestLanguage", "Klingon");
  LogCapture log;
  EXPECT_EQ(Localisation::GetCurrentLanguage(), Languages::Russian);
  EXPECT_TRUE(log.Contains("Klingon"));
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
  EXPECT_FALSE(Localisation::LanguageLoaded());
  EXPECT_EQ(Localisation::GetString("Empty"), "");
  EXPECT_EQ(Localisation::GetString("Marked"), "Hello big wide world");
  EXPECT_EQ(Localisation::GetString("AnyElement"), "Element names are not read");
  EXPECT_EQ(Localisation::GetString("Twice"), "first");
  EXPECT_EQ(Localisation::GetString("GetScores"), "Score %n points!");
  EXPECT_EQ(Localisation::GetString("Missing"), "Unknown string");
  EXPECT_EQ(Localisation::GetString(""), "Unknown string");
  EXPECT_EQ(Localisation::Strings().size(), 5u);
  EXPECT_TRUE(Localisation::LanguageLoaded());
  EXPECT_TRUE(Localisation::LoadedLanguage().document_element());

  int loading = 0, warnings = 0;
  for (const LogLine& line : log.lines()) {
    loading += line.text == "LoadingLanguage";
    warnings += line.level == LogLevel::Warning;
  }
  EXPECT_EQ(loading, 1);
  EXPECT_EQ(warnings, 2);  // the nameless entry and the repeated key; a missing key logs nothing
  EXPECT_TRUE(log.Contains("'Twice'"));
}

TEST_F(LocalisationTest, MalformedFileFallsBackToEnglish) {
  WriteLanguage("English", R"(<String name="Play">Play</String>)");
  WriteRaw("Spanish", "<Strings><String name=\"Play\">Jugar</Strings>");
  Device::SetSystemLanguageOverride("Spanish");
  LogCapture log;
  EXPECT_EQ(Localisation::GetString("Play"), "Play");
  EXPECT_EQ(Localisation::GetCurrentLanguage(), Languages::Spanish);
  EXPECT_EQ(Localisation::newbyLanguage(), "Localisation/English.xml");
  EXPECT_TRUE(log.Contains("Localisation/Spanish.xml is not well-formed"));
}

TEST_F(LocalisationTest, NoUsableFileMeansUnknownStringsWithoutRetrying) {
  WriteRaw("English", "<Strings><String name=\"Play\">Play");
  LogCapture log;
  EXPECT_EQ(Localisation::GetString("Play"), "Unknown string");
  EXPECT_EQ(Localisation::GetString("Play"), "Unknown string");
  EXPECT_FALSE(Localisation::LanguageLoaded());
  int loading = 0;
  for (const LogLine& line : log.lines()) loading += line.text == "LoadingLanguage";
  EXPECT_EQ(loading, 1);

  Localisation::ResetForTests();
  std::filesystem::remove(dir_ / "Localisation/English.xml");
  EXPECT_EQ(Localisation::GetString("Play"), "Unknown string");
  EXPECT_TRUE(log.Contains("Localisation/English.xml is missing"));
}

TEST(LanguagesTest, NamesAndValuesMatch) {
  EXPECT_EQ(static_cast<int>(Languages::Undefined), 0);
  EXPECT_EQ(static_cast<int>(Languages::English), 5);
  EXPECT_EQ(static_cast<int>(Languages::ChineseSimplified), 13);
  EXPECT_EQ(static_cast<int>(Languages::Hungarian), 41);
  for (int v = 0; v <= 41; ++v) {
    auto language = static_cast<Languages>(v);
    EXPECT_EQ(LanguagesFromName(ToString(language)), language) << v;
  }
  EXPECT_STREQ(ToString(Languages::ChineseSimplified), "ChineseSimplified");
  EXPECT_STREQ(ToString(static_cast<Languages>(99)), "Undefined");
  EXPECT_EQ(LanguagesFromName("english"), std::nullopt);
  EXPECT_EQ(LanguagesFromName("ChineseTraditional"), std::nullopt);
  EXPECT_EQ(LanguagesFromName(""), std::nullopt);
}

}  // namespace
}  // namespace bg
