// The language files the game ships: each one well-formed, with the same keys as English, and
// with the placeholders the game fills in.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

#include "engine/log.h"
#include "engine/resources.h"
#include "platform/xml.h"

namespace bg {
namespace {

struct LanguageFile {
  std::set<std::string> keys;
  std::map<std::string, std::string> text;
};

LanguageFile Read(const std::string& language) {
  LanguageFile file;
  // The shipped file itself, whatever resource root or data folder another test left set.
  auto text = ReadFileText(Resources::FindDefaultRoot(nullptr) + "/Localisation/" + language + ".xml");
  EXPECT_TRUE(text.has_value()) << language;
  if (!text) return file;
  XmlDocument doc = ParseXml(*text, {.keepWhitespaceText = true});
  EXPECT_TRUE(doc) << language << ": " << doc.error;
  if (!doc) return file;
  for (pugi::xml_node entry : doc.root().children()) {
    if (entry.type() != pugi::node_element) continue;
    std::string key = entry.attribute("name").value();
    EXPECT_FALSE(key.empty()) << language << ": entry without a name";
    EXPECT_TRUE(file.keys.insert(key).second) << language << ": repeated key " << key;
    file.text[key] = XmlInnerText(entry);
  }
  return file;
}

TEST(LanguageFilesTest, EveryShippedLanguageHasEnglishKeys) {
  const LanguageFile english = Read("English");
  for (const char* key : {"Full", "BestScore", "CollectAllBlocks", "CollectAllArtifacts", "CollectTheItems",
                          "GetScores", "Moves", "Timer", "You", "ShareText", "Play", "NoMoreMatches"})
    EXPECT_TRUE(english.keys.count(key)) << key;

  for (const char* language : {"English", "Russian", "German", "Spanish"}) {
    SCOPED_TRACE(language);
    const LanguageFile file = Read(language);
    EXPECT_EQ(file.keys, english.keys);
    for (const auto& [key, value] : file.text) EXPECT_FALSE(value.empty()) << key;
    // The game replaces these markers with numbers.
    EXPECT_NE(file.text.at("GetScores").find("%n"), std::string::npos);
    EXPECT_NE(file.text.at("ContinueMoves").find("%n"), std::string::npos);
    EXPECT_NE(file.text.at("ContinueTime").find("%n"), std::string::npos);
    EXPECT_NE(file.text.at("StoreGems").find("%n"), std::string::npos);
    const std::string& share = file.text.at("ShareText");
    EXPECT_NE(share.find('%'), std::string::npos);
    EXPECT_NE(share.find('$'), std::string::npos);
    // The best score follows its label directly, so the label brings its own space.
    EXPECT_EQ(file.text.at("BestScore").back(), ' ');
  }
}

}  // namespace
}  // namespace bg
