// Logging in as a player does: the map's login button, the window of the identity file's accounts,
// the pictures of the player and the friends (from files, or downloaded and cut to their corner),
// and the logout button.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "app/common/game_session.h"
#include "engine/game_object.h"
#include "engine/log.h"
#include "engine/sprite_renderer.h"
#include "engine/ui.h"
#include "localisation/localisation.h"
#include "platform/hash.h"
#include "platform/player_prefs.h"
#include "platform/social_login.h"
#include "progress/init_script.h"
#include "services/backend/data.h"
#include "services/backend/facebook_manager.h"
#include "services/backend/game_data_manager.h"
#include "services/backend/network_manager.h"
#include "support/fake_http_server.h"
#include "support/log_lines.h"
#include "support/online_fixture.h"
#include "support/temp_dir.h"
#include "ui/animation_manager.h"
#include "ui/social_login_window.h"

namespace bg::testing {
namespace {

using test::FakeHttpServer;
using test::FakeReply;
using test::FakeRequest;

// Makes a picture of one colour with a green pixel in its bottom-left corner, leaves it as a file
// in dir and returns the bytes of that file. The green pixel lets a test tell which part of the
// picture is left after a cut.
std::string PngBytes(int w, int h, Rgba8 fill, const TempDir& dir, const std::string& name) {
  Image img(w, h, fill);
  img.at(0, h - 1) = Rgba8{0, 255, 0, 255};
  const std::string path = dir.Path(name);
  // This is EXPECT and not ASSERT because the ASSERT macros return without a value, which a
  // function that returns a string cannot do.
  EXPECT_TRUE(WritePng(img, path));
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The button is looked up anew on each call. That matters after the logout, when the scene is
// loaded again and pointers into the old one are no longer good. It gives null when the canvas or
// the button is missing.
GameObject* MapButton(const char* name) {
  GameObject* canvas = FindObject("MapCanvas");
  return canvas ? canvas->Find(name) : nullptr;
}

// One pass through the whole visit: open the window, turn its page, pick the account there, see
// the map change over, then log out and see it change back.
TEST(SocialLogin, ThePlayerPicksAnAccountAndLogsOutAgain) {
  TempDir dir("bg-social");
  std::string accounts;
  // Five accounts are one more than the window has rows, so a second page is needed. Their ids run
  // from 101 to 105.
  for (int k = 1; k <= 5; ++k)
    accounts += "<Account id=\"10" + std::to_string(k) + "\" name=\"Player " + std::to_string(k) + "\" token=\"t" +
                std::to_string(k) + "\"/>";
  const std::string identity = dir.File("identity.xml", "<Identities>" + accounts + "</Identities>");
  // It knows nobody, and takes what is pushed.
  FakeHttpServer backend(
      [](const FakeRequest& r) { return FakeReply::Status(r.body.find("Push") != std::string::npos ? 200 : 204); });
  BackendInPlace settings(backend.url(), 5, identity);
  HeadlessGame game(GameSetup{});
  std::string error;
  ASSERT_TRUE(game.OpenMap(error)) << error;

  ASSERT_TRUE(MapButton("FaceBook") && MapButton("FaceBook")->activeInHierarchy());
  EXPECT_FALSE(MapButton("FaceBookLogout")->activeSelf());
  ASSERT_TRUE(game.Click(*MapButton("FaceBook")));
  game.RunFrames(40);
  ASSERT_TRUE(PopupOpen("SocialLogin"));
  auto* picker = FindPopup("CanvasGlobal", "SocialLogin")->GetComponent<SocialLoginWindow>();
  // With four rows to a page, players 1 to 4 stand on page 0 and player 5 stands alone in the
  // first row of page 1, with the rows below it hidden.
  ASSERT_EQ(picker->rows.size(), 4u);
  EXPECT_EQ(picker->rows[0].name->text, "Player 1");
  EXPECT_FALSE(picker->previousPage->activeSelf());
  ASSERT_TRUE(picker->nextPage->activeSelf());
  ASSERT_TRUE(game.Click(*picker->nextPage));
  EXPECT_EQ(picker->page(), 1);
  EXPECT_EQ(picker->rows[0].name->text, "Player 5");
  EXPECT_FALSE(picker->rows[1].root->activeSelf());

  // The first row is tapped on the second page, so the row has to be mapped through the page to
  // the fifth account. A window that forgot the page would log in 101 and fail the check for 105
  // below.
  ASSERT_TRUE(game.Click(*picker->rows[0].root));
  ASSERT_TRUE(game.SettleNetwork(10));
  game.RunFrames(30);
  EXPECT_FALSE(PopupOpen("SocialLogin"));
  EXPECT_TRUE(NetworkManager::THIS->IsLoggedIn());
  EXPECT_EQ(GameDataManager::FacebookId(), "105");
  EXPECT_FALSE(MapButton("FaceBook")->activeSelf());
  EXPECT_TRUE(MapButton("FaceBookLogout")->activeSelf());
  // Who is logged in, beside the logout button.
  ASSERT_TRUE(MapButton("Player"));
  EXPECT_TRUE(MapButton("Player")->activeSelf());
  EXPECT_EQ(MapButton("Player")->Find("Name")->GetComponent<Text>()->text, "Player 5");
  // The login reaches beyond the map: the menu before a level now shows its leaderboard strip, and
  // the menu after a level hides the notice for players who are offline.
  EXPECT_TRUE(FindPopup("CanvasGlobal", "MenuPlay")->Find("Leadboard/Strip")->activeSelf());
  EXPECT_FALSE(FindPopup("CanvasGlobal", "MenuComplete")->Find("Offlineleadboard")->activeSelf());
  EXPECT_GE(backend.requestCount(), 1u);

  ASSERT_TRUE(game.Click(*MapButton("FaceBookLogout")));
  game.RunFrames(3);  // the scene loads again
  EXPECT_FALSE(NetworkManager::THIS->IsLoggedIn());
  EXPECT_TRUE(MapButton("FaceBook")->activeSelf());
  EXPECT_FALSE(MapButton("Player")->activeSelf());
  // The logout ends the session but leaves the stored id in place, so the two are checked apart.
  EXPECT_FALSE(FacebookManager::Service()->Session());
  EXPECT_EQ(GameDataManager::FacebookId(), "105") << "the next login with this id is a same-account login";
}

// The player reads that there is no account, in the game's words; the file and what is wrong with
// it go to the log.
TEST(SocialLogin, WithoutAnIdentityFileTheWindowSaysSo) {
  TempDir dir("bg-social");
  // The file is only named here and never written, so the login window finds no accounts to list.
  BackendInPlace settings("http://127.0.0.1:9/", 5, dir.Path("missing.xml"));
  HeadlessGame game(GameSetup{});
  std::string error;
  ASSERT_TRUE(game.OpenMap(error)) << error;
  LogCapture log;
  // The login is called directly, without the button, and the log is captured only from here on,
  // so lines written while the map opened are not searched.
  FacebookManager::THIS->CallFBLogin();
  auto* picker = FindPopup("CanvasGlobal", "SocialLogin")->GetComponent<SocialLoginWindow>();
  EXPECT_EQ(picker->message->text, Localisation::GetString("NoAccountsHere"));
  // dir.Path with an empty name gives the directory itself, so no path below it can stand in the
  // player's message either.
  EXPECT_EQ(picker->message->text.find(dir.Path("")), std::string::npos) << picker->message->text;
  EXPECT_THAT(log.lines(), ::testing::Contains(WarningLine("no identity file at " + dir.Path("missing.xml"))));
  for (const auto& row : picker->rows) EXPECT_FALSE(row.root->activeSelf());
  // Naming an id directly does not get round the missing file: the call returns false and nobody
  // is logged in.
  EXPECT_FALSE(FacebookManager::THIS->LogInAs("1001"));
  EXPECT_FALSE(NetworkManager::THIS->IsLoggedIn());
}

// Three pictures take three ways: the player's is read from a file, Ben's is downloaded and cut,
// and Cleo's is refused for its size.
TEST(SocialLogin, PicturesComeFromFilesOrDownloadsCutToTheirCorner) {
  TempDir dir("bg-social");
  // At 80 x 70 the picture is larger than the 50 x 50 cut in both directions, so the cut shows in
  // its width and in its height.
  const std::string friendPng = PngBytes(80, 70, Rgba8{10, 10, 200, 255}, dir, "friend.png");
  // Only the file matters here, so the returned bytes are dropped. It lies in the same directory
  // as the identity file, which names it without a path.
  PngBytes(64, 64, Rgba8{200, 10, 10, 255}, dir, "me.png");
  std::string friendsDoc;
  // friendsDoc is captured by reference and is still empty when the server starts. It is filled
  // below and has to be complete before the login, since the server reads it from its own thread.
  FakeHttpServer server([&](const FakeRequest& r) {
    if (r.path.rfind("/pictures/", 0) == 0) return FakeReply::Status(200, friendPng, "image/png");
    // The body is one byte longer than the limit allows, the smallest size that has to be refused.
    if (r.path.rfind("/huge", 0) == 0)
      return FakeReply::Status(200, std::string(FacebookManager::kPictureLimits.maxBytes + 1, 'x'));
    if (r.body.find("GetFriendsProgress") != std::string::npos) return FakeReply::Status(200, friendsDoc, "text/xml");
    return FakeReply::Status(r.body.find("Push") != std::string::npos ? 200 : 204);
  });
  // Both friends are given this same progress, so that both get an avatar on the map. Cleo's
  // avatar can then be checked although she has no picture.
  GameBackend::UserProgress two;
  two.levels.Add({1, 10, 1});
  two.levels.Add({2, 20, 1});
  two.lastOpenLevel = 2;
  // The data attribute of a friend is the serialised progress in Base64, so it can stand in XML
  // whatever bytes the serialiser writes.
  const auto bytes = GameBackend::Serializer::SerializeData(two);
  for (const char* id : {"2002", "3003"})
    friendsDoc += std::string("<f userid=\"") + id + "\" data=\"" + Base64Encode(bytes) + "\"/>";
  friendsDoc = "<Document>" + friendsDoc + "</Document>";
  const std::string identity = dir.File("identity.xml",
                                        "<Identities><Account id=\"1001\" name=\"Ann\" token=\"t\" picture=\"me.png\">"
                                        "<Friend id=\"2002\" name=\"Ben\" picture=\"" +
                                            server.url("/pictures/ben.png?access_token=SECRET") +
                                            "\"/><Friend id=\"3003\" name=\"Cleo\" picture=\"" +
                                            server.url("/huge.png") + "\"/></Account></Identities>");
  BackendInPlace settings(server.url(), 5, identity);
  HeadlessGame game(GameSetup{});
  std::string error;
  ASSERT_TRUE(game.OpenMap(error)) << error;
  LogCapture log;
  ASSERT_TRUE(FacebookManager::THIS->LogInAs("1001"));
  // The friends and their pictures arrive over the network, so it has to come to rest before any
  // of them is looked at.
  ASSERT_TRUE(game.SettleNetwork(10));
  game.RunFrames(5);

  // The player's own picture, from the file beside the identity file, over the character.
  ASSERT_TRUE(InitScript::profilePic);
  // The width is still 64 and not 50: a picture read from a file is not cut, unlike a downloaded
  // one.
  EXPECT_EQ(InitScript::profilePic->image()->width, 64);
  GameObject* badge = FindObject("LevelsMap")->Find("Character/PlayerAvatar/Image");
  ASSERT_NE(badge, nullptr);
  EXPECT_TRUE(badge->GetComponent<SpriteRenderer>()->enabled());
  EXPECT_EQ(badge->GetComponent<SpriteRenderer>()->sprite, InitScript::profilePic);

  // Ben's picture was downloaded and cut to its lower-left 50 x 50; Cleo's was too large.
  ASSERT_EQ(FacebookManager::Friends.size(), 3u);
  // The list has three entries for two friends because the player is in it too. The friends are
  // therefore read at 1 and 2.
  const auto& ben = FacebookManager::Friends[1];
  const auto& cleo = FacebookManager::Friends[2];
  ASSERT_EQ(ben->FacebookID, "2002");
  ASSERT_TRUE(ben->picture);
  EXPECT_EQ(ben->picture->image()->width, 50);
  EXPECT_EQ(ben->picture->image()->height, 50);
  // The green pixel was at column 0, row 69 of the 80 x 70 picture. The lower-left cut keeps rows
  // 20 to 69, so row 69 becomes row 49. A cut from the top would have lost it.
  EXPECT_EQ(ben->picture->image()->at(0, 49), (Rgba8{0, 255, 0, 255}));
  EXPECT_EQ(ben->picture->pixelsPerUnit, 1.0f);
  EXPECT_FALSE(cleo->picture);
  ASSERT_TRUE(ben->avatar);
  EXPECT_TRUE(ben->avatar->GetComponent<SpriteRenderer>()->enabled());
  // The avatar object exists without a picture too; only its renderer is switched off.
  ASSERT_TRUE(cleo->avatar);
  EXPECT_FALSE(cleo->avatar->GetComponent<SpriteRenderer>()->enabled()) << "no picture, no avatar shown";
  // The expected address ends before the question mark, so the line shows which picture was asked
  // for without its query.
  EXPECT_TRUE(log.Contains("get picture for " + server.url("/pictures/ben.png")));
  EXPECT_FALSE(log.Contains("SECRET")) << "an address's query may hold a token";
}

}  // namespace
}  // namespace bg::testing
