// The social login's stand-in and the pictures it points at: what an identity file offers, what
// it leaves out, the session kept across runs, and pictures decoded within limits.
#include <gtest/gtest.h>

#include <fstream>
#include <vector>

#include "engine/log.h"
#include "platform/identity_file_login.h"
#include "platform/picture.h"
#include "platform/player_prefs.h"
#include "platform/prefs_store.h"
#include "support/temp_dir.h"

namespace bg {
namespace {

using testing::TempDir;

// The stream is a temporary, so the file is flushed and closed when the statement ends and can be
// read on the next line. Existing content is replaced, which lets a test rewrite its identity
// file.
void Write(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

// A file that cannot be opened gives an empty vector, because the first iterator already equals
// the end.
std::vector<uint8_t> ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(IdentityFile, OffersItsAccountsWithFriendsAndPictures) {
  TempDir dir;
  Write(dir.Path("identity.xml"),
        "<Identities>\n"
        "  <Account id=\"1001\" name=\"Ann\" token=\"tok-ann\" picture=\"pics/ann.png\">\n"
        "    <Friend id=\"1002\" name=\"Ben\"/>\n"
        "    <Friend id=\"3003\" name=\"Cleo\" picture=\"https://example.org/cleo.png?size=50\"/>\n"
        "    <Friend id=\"\" name=\"nobody\"/>\n"
        "  </Account>\n"
        "  <Account id=\"1002\" token=\"tok-ben\" picture=\"/abs/ben.png\"/>\n"
        "  <Account id=\"1003\" name=\"No token\"/>\n"
        "  <Account id=\"1001\" name=\"Again\" token=\"tok-again\"/>\n"
        "</Identities>\n");
  LogCapture log;
  IdentityFileLogin login(dir.Path("identity.xml"));
  const auto accounts = login.Accounts();
  // Four accounts are listed and two remain: 1003 has no token, and the second 1001 repeats an id,
  // so the first one wins. The log numbers accounts from 1 in file order, counting skipped ones.
  ASSERT_EQ(accounts.size(), 2u);
  EXPECT_EQ(accounts[0].userId, "1001");
  EXPECT_EQ(accounts[0].name, "Ann");
  EXPECT_EQ(accounts[0].accessToken, "tok-ann");
  // A relative picture path is taken from the identity file's folder; absolute paths and web
  // addresses stay as written.
  EXPECT_EQ(accounts[0].picture, (dir.path() / "pics" / "ann.png").string());
  ASSERT_EQ(accounts[0].friends.size(), 2u);
  // Ben's account comes after Ann's in the file, so a friend's picture can be filled in only once
  // the later accounts are known.
  EXPECT_EQ(accounts[0].friends[0].picture, "/abs/ben.png") << "a friend without a picture takes its account's";
  EXPECT_EQ(accounts[0].friends[1].picture, "https://example.org/cleo.png?size=50");
  EXPECT_EQ(accounts[1].name, "1002") << "no name: the id stands in";
  // 3003 is only a friend and has no account, so the lookup covers friends as well.
  EXPECT_EQ(login.PictureOf("3003"), "https://example.org/cleo.png?size=50");
  EXPECT_EQ(login.PictureOf("1002"), "/abs/ben.png");
  EXPECT_EQ(login.PictureOf("4004"), "");
  EXPECT_TRUE(log.Contains("account 3 needs an id and a token"));
  EXPECT_TRUE(log.Contains("account 4 repeats an id"));
  EXPECT_FALSE(log.Contains("tok-again")) << "tokens never reach the log";
  // Skipped entries are logged but are no problem as long as some account is usable.
  EXPECT_EQ(login.Problem(), "");
}

TEST(IdentityFile, SaysWhyItHasNoAccounts) {
  TempDir dir;
  struct Case {
    const char* what;
    std::string text;  // empty: no file at all
    const char* problem;
  };
  // The padding alone is kMaxFileBytes long, so the tags push the file over the limit. Its XML is
  // otherwise the valid empty list of the case above; the size has to be the complaint that wins.
  const Case cases[] = {
      {"no file", "", "no identity file at"},
      {"not XML", "<Identities><Account", "is not XML"},
      {"another root", "<Accounts/>", "has no \"Identities\" root"},
      {"no accounts", "<Identities/>", "lists no accounts"},
      {"too large", "<Identities>" + std::string(IdentityFileLogin::kMaxFileBytes, ' ') + "</Identities>",
       "is larger than"},
  };
  for (const Case& c : cases) {
    const std::string path = dir.Path(std::string(c.what) + ".xml");
    if (!c.text.empty()) Write(path, c.text);
    IdentityFileLogin login(path);
    EXPECT_TRUE(login.Accounts().empty()) << c.what;
    EXPECT_NE(login.Problem().find(c.problem), std::string::npos) << c.what << ": " << login.Problem();
    EXPECT_FALSE(login.LogIn("1001")) << c.what;
  }
}

TEST(IdentityFile, TheSessionOutlivesTheRunUntilLoggedOut) {
  TempDir dir;
  Write(dir.Path("identity.xml"),
        "<Identities><Account id=\"1001\" token=\"t\"/><Account id=\"1002\" token=\"u\"/></Identities>");
  auto prefs = PreferencesStore::OpenFile(dir.Path("prefs.db"));
  PlayerPrefs::Use(prefs);
  IdentityFileLogin login(dir.Path("identity.xml"));
  EXPECT_FALSE(login.Session());
  EXPECT_FALSE(login.LogIn("9999"));
  ASSERT_TRUE(login.LogIn("1002"));
  // The test does not call Save, so LogIn must have written the session to the file itself for a
  // freshly opened store to find it.
  PlayerPrefs::Use(PreferencesStore::OpenFile(dir.Path("prefs.db")));  // the next run
  ASSERT_TRUE(IdentityFileLogin(dir.Path("identity.xml")).Session());
  EXPECT_EQ(IdentityFileLogin(dir.Path("identity.xml")).Session()->userId, "1002");
  // An account taken out of the file ends its session.
  Write(dir.Path("identity.xml"), "<Identities><Account id=\"1001\" token=\"t\"/></Identities>");
  // The same login object notices the rewritten file, so the session is checked against the
  // current accounts and not against those seen at construction.
  EXPECT_FALSE(login.Session());
  ASSERT_TRUE(login.LogIn("1001"));
  login.LogOut();
  // Reopened once more to show that the logout, too, reached the file.
  PlayerPrefs::Use(PreferencesStore::OpenFile(dir.Path("prefs.db")));
  EXPECT_FALSE(login.Session());
  // The facade is static: without this, later tests would go on using a store whose folder is
  // removed with dir.
  PlayerPrefs::Use(nullptr);
}

TEST(Pictures, PngsDecodeWithinTheirLimitsAndNothingElseDoes) {
  TempDir dir;
  Image img(60, 80, Rgba8{10, 20, 30, 255});
  // Rows count downwards from the top, so row 79 of 80 is the bottom one.
  img.at(0, 79) = Rgba8{255, 0, 0, 255};  // the lower-left corner
  ASSERT_TRUE(WritePng(img, dir.Path("p.png")));
  const std::vector<uint8_t> png = ReadBytes(dir.Path("p.png"));
  std::string error;
  auto back = DecodePng(png, error);
  ASSERT_TRUE(back) << error;
  EXPECT_EQ(back->width, 60);
  EXPECT_EQ(back->height, 80);
  EXPECT_EQ(back->pixels, img.pixels);

  // The cut takes columns 0 to 49 and rows 30 to 79, so the red pixel at row 79 lands at 79 - 30 =
  // 49.
  const Image corner = LowerLeftCorner(*back, 50, 50);
  EXPECT_EQ(corner.width, 50);
  EXPECT_EQ(corner.height, 50);
  EXPECT_EQ(corner.at(0, 49), (Rgba8{255, 0, 0, 255}));
  EXPECT_EQ(LowerLeftCorner(Image(20, 10), 50, 50).width, 20) << "a small picture is taken whole";

  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
    PictureLimits limits;
    const char* error;
  };
  // The PNG signature is still there but the data ends early, which must be reported as damage and
  // not as another format.
  const std::vector<uint8_t> cut(png.begin(), png.begin() + static_cast<long>(png.size() / 2));
  // Limits are bytes, width and height. Both limit cases miss by one: a 60 pixel wide image
  // against 59, and a byte limit one below the file's size.
  const Case cases[] = {
      {"garbage", {'G', 'I', 'F', '8', '9', 'a', 0, 1, 2}, {}, "not a PNG"},
      {"empty", {}, {}, "not a PNG"},
      {"cut in half", cut, {}, "damaged"},
      {"too wide", png, {1 << 20, 59, 1024}, "over 59 x 1024"},
      {"too many bytes", png, {png.size() - 1, 1024, 1024}, "larger than"},
  };
  for (const Case& c : cases) {
    // Cleared so that a message left by the previous case cannot satisfy the check.
    error.clear();
    EXPECT_FALSE(DecodePng(c.bytes, error, c.limits)) << c.what;
    EXPECT_NE(error.find(c.error), std::string::npos) << c.what << ": " << error;
  }
  EXPECT_FALSE(LoadPictureFile(dir.Path("missing.png"), error));
  EXPECT_TRUE(LoadPictureFile(dir.Path("p.png"), error));
}

}  // namespace
}  // namespace bg
