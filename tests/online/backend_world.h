#pragma once
// The game against the real backend server: the server in the test process on a loopback port
// over a fresh SQLite folder, its accounts listed in an identity file, and devices (headless games,
// each with a preferences file of its own) that log in through the social login's stand-in.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/common/game_session.h"
#include "engine/log.h"
#include "platform/hash.h"
#include "platform/nrbf/records.h"
#include "platform/player_prefs.h"
#include "platform/prefs_store.h"
#include "server/server_fixture.h"
#include "services/backend/backend_settings.h"
#include "services/backend/facebook_manager.h"
#include "services/backend/game_data_manager.h"
#include "support/online_fixture.h"
#include "support/temp_dir.h"
#include "ui/animation_manager.h"

namespace bg::testing {

struct TestAccount {
  TestAccount(std::string i, std::string n, std::vector<std::string> f = {}, std::string p = "", bool wrong = false)
      : id(std::move(i)), name(std::move(n)), friends(std::move(f)), picture(std::move(p)), wrongToken(wrong) {}
  std::string id;
  std::string name;
  std::vector<std::string> friends;
  std::string picture;  // written into the identity file as given
  bool wrongToken;      // the file holds a token the server does not know
};

class BackendWorld : public ::testing::Test {
 protected:
  // Makes the accounts on the server and lists them in the identity file.
  void Accounts(const std::vector<TestAccount>& accounts) {
    std::string xml = "<Identities>\n";
    for (const TestAccount& a : accounts) {
      const std::string token = AddAccount(server_.storage(), a.id, a.friends);
      tokens_[a.id] = token;
      xml += "  <Account id=\"" + a.id + "\" name=\"" + a.name + "\" token=\"" +
             (a.wrongToken ? "not-" + token : token) + "\"" +
             (a.picture.empty() ? "" : " picture=\"" + a.picture + "\"") + ">\n";
      for (const std::string& f : a.friends) xml += "    <Friend id=\"" + f + "\" name=\"Friend " + f + "\"/>\n";
      xml += "  </Account>\n";
    }
    xml += "</Identities>\n";
    identity_ = dir_.File("identity.xml", xml);
    settings_.emplace(server_.url(), 10, identity_);
  }

  // The preferences a device starts with, written to its file before the game opens it.
  void Prepare(const std::string& device, const std::map<std::string, int>& ints) {
    auto store = PreferencesStore::OpenFile(PrefsPath(device));
    store->SetInt("Lauched", 1);
    store->SetInt("Lifes", 5);
    for (const auto& [k, v] : ints) store->SetInt(k, v);
    ASSERT_TRUE(store->Save());
  }

  // A device on the map, after what its start sent has been answered.
  std::unique_ptr<HeadlessGame> Start(const std::string& device) {
    GameSetup setup;
    setup.prefsPath = PrefsPath(device);
    auto game = std::make_unique<HeadlessGame>(setup);
    std::string error;
    EXPECT_TRUE(game->OpenMap(error)) << error;
    EXPECT_TRUE(game->SettleNetwork(20));
    return game;
  }

  void LogIn(HeadlessGame& game, const std::string& id) {
    ASSERT_NE(FacebookManager::THIS, nullptr);
    ASSERT_TRUE(FacebookManager::THIS->LogInAs(id));
    ASSERT_TRUE(game.SettleNetwork(20));
  }

  // What the server holds for an account.
  std::optional<server::StoredRecord> Stored(const std::string& id, server::RecordKind kind) {
    return server_.storage().GetRecord(id, BackendSettings::kGameBundleId, kind);
  }
  std::optional<GameBackend::UserProgress> StoredProgress(const std::string& id) {
    auto r = Stored(id, server::RecordKind::Progress);
    if (!r) return std::nullopt;
    auto p = nrbf::ReadUserProgress({reinterpret_cast<const uint8_t*>(r->bytes.data()), r->bytes.size()});
    if (!p) return std::nullopt;
    return *p;
  }
  std::optional<GameBackend::UserSave> StoredSave(const std::string& id) {
    auto r = Stored(id, server::RecordKind::Save);
    if (!r) return std::nullopt;
    auto s = nrbf::ReadUserSave({reinterpret_cast<const uint8_t*>(r->bytes.data()), r->bytes.size()});
    if (!s) return std::nullopt;
    return *s;
  }
  // Puts records on the server as another device of that account would have pushed them.
  void Push(const std::string& id, const GameBackend::UserProgress& progress, const GameBackend::UserSave& save) {
    const auto p = nrbf::Write(progress), s = nrbf::Write(save);
    server_.storage().PutRecord(id, BackendSettings::kGameBundleId, server::RecordKind::Progress,
                                {std::string(p.begin(), p.end()), Md5Base64(p)});
    server_.storage().PutRecord(id, BackendSettings::kGameBundleId, server::RecordKind::Save,
                                {std::string(s.begin(), s.end()), Md5Base64(s)});
  }

  static GameBackend::UserProgress ProgressOf(const std::vector<GameBackend::LevelData>& levels) {
    GameBackend::UserProgress p;
    for (const auto& l : levels) p.levels.Add(l);
    p.lastOpenLevel = levels.empty() ? 1 : levels.back().number;
    return p;
  }
  static GameBackend::UserSave SaveOf(int gems, int extraMoves = 0) {
    GameBackend::UserSave s;
    s.bonus1Count = extraMoves;
    s.gemsCount = gems;
    return s;
  }

  std::string PrefsPath(const std::string& device) const { return dir_.Path(device + ".db"); }
  const TempDir& dir() const { return dir_; }

  TempDir dir_{"bg-online"};
  TestDatabase database_{StorageKind::Sqlite};
  RunningServer server_{database_};
  std::map<std::string, std::string> tokens_;
  std::string identity_;
  std::optional<BackendInPlace> settings_;
  LogCapture log_;
};

}  // namespace bg::testing
