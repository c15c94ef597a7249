// Opening links: which addresses are opened at all, what a refused one leaves in the log, and the
// opener started without a shell with the address as its one argument.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>

#include "engine/log.h"
#include "platform/links.h"
#include "platform/scoped_env.h"
#include "support/recorded_links.h"
#include "support/temp_dir.h"

namespace bg {
namespace {

TEST(Links, OnlyPrintableWebAndStoreAddressesAreOpenable) {
  const struct {
    std::string url;
    bool openable;
  } cases[] = {
      {"https://berrygrove.example/privacy-policy", true},
      {"http://berrygrove.example", true},
      {"HTTPS://BERRYGROVE.EXAMPLE/a?b=c&d=e#top", true},
      {"market://details?id=games.berrygrove", true},
      {"", false},
      {"https://", false},
      {"javascript:alert(1)", false},
      {"file:///etc/passwd", false},
      {"ftp://berrygrove.example", false},
      {"mailto:help@berrygrove.example", false},
      {"xdg-open", false},
      {"--help", false},
      {" https://berrygrove.example", false},
      {"https://berrygrove.example/a b", false},
      {"https://berrygrove.example/\n--new-window", false},
      {std::string("https://berrygrove.example/\0x", 29), false},
      {"https://berrygrove.example/\x7f", false},
      {"https://b\xc3\xa9rry.example", false},
      {"https://berrygrove.example/" + std::string(Links::kMaxLength, 'a'), false},
  };
  for (const auto& c : cases) {
    std::string why;
    EXPECT_EQ(Links::IsOpenable(c.url, &why), c.openable) << c.url;
    EXPECT_EQ(why.empty(), c.openable) << c.url;
  }
}

TEST(Links, ARefusedAddressIsLoggedAndNeverReachesTheLauncher) {
  testing::RecordedLinks links;
  LogCapture log;
  EXPECT_FALSE(Links::OpenURL("file:///etc/passwd\x01"));
  EXPECT_TRUE(links.opened.empty());
  ASSERT_EQ(log.lines().size(), 1u);
  EXPECT_EQ(log.lines()[0].level, LogLevel::Error);
  // The log line shows what was refused without the control character itself.
  EXPECT_NE(log.lines()[0].text.find("file:///etc/passwd\\x01"), std::string::npos) << log.lines()[0].text;

  EXPECT_TRUE(Links::OpenURL("https://berrygrove.example/privacy-policy"));
  EXPECT_EQ(links.opened, std::vector<std::string>{"https://berrygrove.example/privacy-policy"});
}

// A stand-in opener on PATH writes down the arguments it was given. Were a shell involved, the
// address's own characters would run a command (and leave a file behind) or split it in pieces.
TEST(Links, TheOpenerGetsTheAddressAsItsOneArgumentWithoutAShell) {
  testing::TempDir dir("bg_links");
  const std::string got = dir.Path("arguments");
  {
    std::ofstream script(dir.Path("xdg-open"));
    script << "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$@\" > \"$BG_LINK_OUT.part\"\nmv \"$BG_LINK_OUT.part\" "
              "\"$BG_LINK_OUT\"\n";
  }
  std::filesystem::permissions(dir.Path("xdg-open"), std::filesystem::perms::owner_all);
  testing::ScopedEnv env;
  env.Set("PATH", dir.path().string() + ":" + (std::getenv("PATH") ? std::getenv("PATH") : "/usr/bin:/bin"));
  env.Set("BG_LINK_OUT", got);
  const std::string url = "https://berrygrove.example/a;b&c|d$(touch${IFS}" + (dir.Path("ran")) + ")`id`'q'\"r\"";
  ASSERT_TRUE(Links::IsOpenable(url));
  ASSERT_TRUE(Links::SpawnOpener(url));
  for (int i = 0; i < 500 && !std::filesystem::exists(got); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  std::ifstream in(got);
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(text, "1\n" + url + "\n");
  EXPECT_FALSE(std::filesystem::exists(dir.Path("ran")));
}

TEST(Links, AMissingOpenerIsSaidAndReportedAsNotOpened) {
  testing::TempDir dir("bg_links");
  testing::ScopedEnv env;
  env.Set("PATH", dir.path().string());
  LogCapture log;
  EXPECT_FALSE(Links::OpenURL("https://berrygrove.example/"));
  EXPECT_TRUE(log.Contains("could not start xdg-open"));
}

}  // namespace
}  // namespace bg
