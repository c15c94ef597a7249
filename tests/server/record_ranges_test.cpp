// Records whose values no game could hold are refused and never stored; those at the edges of
// their ranges are taken.
#include <gtest/gtest.h>

#include <climits>

#include "server/server_fixture.h"
#include "server/test_records.h"

namespace bg::testing {
namespace {

using GameBackend::LevelData;

// Builds serialized records with one value out of range or at its edge, posts them to a running
// server as account 1001, and checks the status and what storage then holds. SaveWith and
// ProgressWith make the bytes, Push sends them, and Stored reads the row straight from storage.
// Both tests push the refused records first, so one missing row at the end shows that none was
// kept.
std::string SaveWith(int32_t GameBackend::UserSave::*field, int32_t value) {
  GameBackend::UserSave save;
  // All other fields keep their defaults, so a 400 can be pinned on this count; the accepted saves
  // show that the defaults pass.
  save.*field = value;
  return AsText(nrbf::Write(save));
}

std::string ProgressWith(std::vector<LevelData> levels, int32_t lastOpenLevel) {
  GameBackend::UserProgress progress;
  for (const LevelData& level : levels) progress.levels.Add(level);
  progress.lastOpenLevel = lastOpenLevel;
  return AsText(nrbf::Write(progress));
}

class RecordRangesTest : public ::testing::TestWithParam<StorageKind> {
 protected:
  void SetUp() override {
    // GTEST_SKIP returns from SetUp and the test body is then not run, so this must come before
    // anything that needs a database.
    BG_SKIP_WITHOUT_POSTGRES(GetParam());
    database_ = std::make_unique<TestDatabase>(GetParam());
    server_ = std::make_unique<RunningServer>(*database_);
    token_ = AddAccount(server_->storage(), "1001");
  }
  long Push(const std::string& action, const std::string& bytes) {
    return client_.Post(server_->url(), PushFields(action, "1001", token_, bytes)).status;
  }
  std::optional<std::string> Stored(server::RecordKind kind) {
    const auto record = server_->storage().GetRecord("1001", kBundle, kind);
    return record ? std::optional(record->bytes) : std::nullopt;
  }

  // Declared before server_ so that it is destroyed after it: the server lets go of its storage
  // before the folder or schema goes.
  std::unique_ptr<TestDatabase> database_;
  std::unique_ptr<RunningServer> server_;
  HttpClient client_;
  std::string token_;
};

TEST_P(RecordRangesTest, SavesWithNegativeCountsAreRefused) {
  using S = GameBackend::UserSave;
  const std::pair<const char*, std::string> refused[] = {
      {"gems INT_MIN", SaveWith(&S::gemsCount, INT_MIN)},
      {"gems -1", SaveWith(&S::gemsCount, -1)},
      {"first boost -5", SaveWith(&S::bonus1Count, -5)},
      {"last boost -1", SaveWith(&S::bonus8Count, -1)},
  };
  for (const auto& [what, bytes] : refused) EXPECT_EQ(Push("PushSave", bytes), 400) << what;
  EXPECT_EQ(Stored(server::RecordKind::Save), std::nullopt);

  const std::string edge = SaveWith(&S::gemsCount, 0);
  EXPECT_EQ(Push("PushSave", edge), 200);
  // Compares bytes, not fields: an accepted record is kept exactly as sent.
  EXPECT_EQ(Stored(server::RecordKind::Save), edge);
  const std::string big = SaveWith(&S::bonus8Count, INT_MAX);
  EXPECT_EQ(Push("PushSave", big), 200);
  EXPECT_EQ(Stored(server::RecordKind::Save), big);
}

TEST_P(RecordRangesTest, ProgressWithStarsScoresOrLevelsOutOfRangeIsRefused) {
  // A level reads as number, score, stars: {1, 100, 99} is level 1 with 99 stars.
  const std::pair<const char*, std::string> refused[] = {
      {"stars 99", ProgressWith({{1, 100, 99}}, 1)},
      {"stars -3", ProgressWith({{1, 100, -3}}, 1)},
      {"stars 4 on a later level", ProgressWith({{1, 100, 3}, {2, 50, 4}}, 2)},
      {"score -5", ProgressWith({{1, -5, 1}}, 1)},
      {"level 0", ProgressWith({{0, 100, 1}}, 1)},
      {"level INT_MIN", ProgressWith({{INT_MIN, 100, 1}}, 1)},
      {"last open level 0", ProgressWith({}, 0)},
      {"last open level -7", ProgressWith({{1, 100, 1}}, -7)},
  };
  for (const auto& [what, bytes] : refused) EXPECT_EQ(Push("PushProgress", bytes), 400) << what;
  EXPECT_EQ(Stored(server::RecordKind::Progress), std::nullopt);

  const std::string edge = ProgressWith({{1, 0, 0}, {2, INT_MAX, 3}}, 2);
  EXPECT_EQ(Push("PushProgress", edge), 200);
  EXPECT_TRUE(Stored(server::RecordKind::Progress));
  // Differs from the refused "last open level 0" only in that number, so an empty level list is no
  // ground for refusal.
  const std::string empty = ProgressWith({}, 1);
  EXPECT_EQ(Push("PushProgress", empty), 200);
}

INSTANTIATE_TEST_SUITE_P(Storage, RecordRangesTest, ::testing::Values(StorageKind::Sqlite, StorageKind::Postgres),
                         StorageKindName);

}  // namespace
}  // namespace bg::testing
