/*
 * Checks how POSIX locale names turn into language and culture names, and which environment
 * variable or override decides them. The first test feeds names straight to the two conversions;
 * the second changes the variables step by step, each step building on the ones before it.
 */
#include "platform/device.h"

#include <gtest/gtest.h>

#include "platform/scoped_env.h"

namespace bg {
namespace {

using testing::ScopedEnv;

TEST(DeviceTest, LocaleNamesBecomePlatformLanguageNames) {
  struct Case {
    const char* locale;
    const char* language;
    const char* culture;
  };
  // Encoding and @modifier are dropped and the underscore becomes a hyphen. For Chinese the script
  // outranks the region: zh-Hant-CN is Traditional although its culture is zh-CN. A language
  // without a platform name is Unknown but keeps its culture.
  const Case cases[] = {
      {"ru_RU.UTF-8", "Russian", "ru-RU"},
      {"en_US", "English", "en-US"},
      {"de_AT.UTF-8@euro", "German", "de-AT"},
      {"es", "Spanish", "es"},
      {"uk_UA.utf8", "Ukrainian", "uk-UA"},
      {"zh_CN.GB18030", "ChineseSimplified", "zh-CN"},
      {"zh_SG", "ChineseSimplified", "zh-SG"},
      {"zh_TW.UTF-8", "ChineseTraditional", "zh-TW"},
      {"zh_HK", "ChineseTraditional", "zh-HK"},
      {"zh-Hant-CN", "ChineseTraditional", "zh-CN"},
      {"zh", "ChineseSimplified", "zh"},
      {"pt-BR", "Portuguese", "pt-BR"},
      {"nb_NO", "Norwegian", "nb-NO"},
      {"iw_IL", "Hebrew", "iw-IL"},
      {"sr_RS@latin", "SerboCroatian", "sr-RS"},
      {"hr_HR", "SerboCroatian", "hr-HR"},
      {"fil_PH", "Unknown", "fil-PH"},
      {"eo", "Unknown", "eo"},
      {"C", "English", ""},
      {"C.UTF-8", "English", ""},
      {"POSIX", "English", ""},
      {"", "English", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Device::LanguageNameForLocale(c.locale), c.language) << c.locale;
    EXPECT_EQ(Device::CultureNameForLocale(c.locale), c.culture) << c.locale;
  }
}

TEST(DeviceTest, SystemLanguageFollowsLocaleVariablesAndOverride) {
  ScopedEnv env;
  // LC_ALL outranks LC_MESSAGES, which outranks LANG. The steps below take them away in that
  // order, so each one uncovers the next.
  env.Set("LC_ALL", "de_DE.UTF-8").Set("LC_MESSAGES", "ru_RU.UTF-8").Set("LANG", "es_ES.UTF-8");
  EXPECT_EQ(Device::SystemLanguageName(), "German");
  env.Set("LC_ALL", "");  // set but empty counts as unset
  EXPECT_EQ(Device::SystemLanguageName(), "Russian");
  env.Set("LC_MESSAGES", std::nullopt);
  EXPECT_EQ(Device::SystemLanguageName(), "Spanish");
  env.Set("LANG", std::nullopt);
  EXPECT_EQ(Device::SystemLanguageName(), "English");

  Device::SetSystemLanguageOverride("Ukrainian");
  EXPECT_EQ(Device::SystemLanguageName(), "Ukrainian");
  Device::SetSystemLanguageOverride("");
  EXPECT_EQ(Device::SystemLanguageName(), "English");

  // Culture follows LC_TIME while language skips it and falls through to LANG, so a device can
  // show English texts with French Canadian dates.
  env.Set("LC_ALL", std::nullopt).Set("LC_TIME", "fr_CA.UTF-8").Set("LANG", "en_GB.UTF-8");
  EXPECT_EQ(Device::SystemCultureName(), "fr-CA");
  EXPECT_EQ(Device::SystemLanguageName(), "English");
}

}  // namespace
}  // namespace bg
