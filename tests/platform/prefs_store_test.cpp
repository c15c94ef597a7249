#include "platform/prefs_store.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cfloat>
#include <climits>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "engine/log.h"
#include "engine/resources.h"
#include "platform/player_prefs.h"
#include "support/failing_disk.h"
#include "support/log_lines.h"
#include "support/temp_dir.h"

namespace bg {
namespace {

using ::testing::AllOf;
using ::testing::Contains;
using ::testing::ElementsAre;
using testing::ErrorLine;
using testing::InfoLine;
using ::testing::Not;
using testing::TempDir;
using testing::WarningLine;

// Runs SQL on the file from a second connection, the way another tool (or a damaged disk) would.
void RawExec(const std::string& file, const std::string& sql) {
  sqlite3* db = nullptr;
  // ASSERT_EQ works only in a function returning void, and on failure it leaves this helper alone:
  // the calling test carries on.
  ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
  char* err = nullptr;
  int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &err);
  // The message is copied because SQLite owns the buffer behind err and the next line frees it. It
  // stays null when the statement succeeds.
  std::string message = err ? err : "";
  sqlite3_free(err);
  // The connection is closed before rc is checked, since a failing ASSERT returns at once and
  // would leave it open on the file under test.
  sqlite3_close(db);
  ASSERT_EQ(rc, SQLITE_OK) << message;
}

// The first column of the first row of a query on the file, as text ("" when there is none).
std::string RawQuery(const std::string& file, const std::string& sql) {
  sqlite3* db = nullptr;
  sqlite3_open(file.c_str(), &db);
  sqlite3_stmt* stmt = nullptr;
  std::string out;
  // SQL that fails to compile gives "" just as an empty result does. Numbers come back as text, so
  // a stored 11 compares as "11".
  if (sqlite3_prepare_v2(db, sql.c_str(), -1, &stmt, nullptr) == SQLITE_OK && sqlite3_step(stmt) == SQLITE_ROW) {
    // The text belongs to the statement and is gone after sqlite3_finalize, hence the copy into
    // out. A NULL column gives a null pointer, which a std::string must not be built from.
    const auto* t = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
    out = t ? t : "";
  }
  // The statement goes first: sqlite3_close refuses a connection that still has one open.
  // Finalizing a null stmt does nothing, so a failed prepare can take this path too.
  sqlite3_finalize(stmt);
  sqlite3_close(db);
  return out;
}

TEST(PreferencesStoreTest, OneTypePerKeyAndWrongTypeReadsDefault) {
  auto store = PreferencesStore::InMemory();
  EXPECT_EQ(store->GetInt("Lifes"), 0);
  EXPECT_EQ(store->GetInt("Lifes", 5), 5);
  EXPECT_EQ(store->GetFloat("Music", 0.4f), 0.4f);
  EXPECT_EQ(store->GetString("DateOfExit", "none"), "none");
  // Reading with a default must not create the key.
  EXPECT_FALSE(store->HasKey("Lifes"));

  store->SetInt("Key", 7);
  EXPECT_EQ(store->GetInt("Key"), 7);
  // No conversion between types: the key holds the int 7, yet a float read gives the caller's -1.0
  // and not 7.0.
  EXPECT_EQ(store->GetFloat("Key", -1.0f), -1.0f);
  EXPECT_EQ(store->GetString("Key", "d"), "d");

  store->SetFloat("Key", 2.5f);  // another type replaces the value
  EXPECT_EQ(store->GetInt("Key", -1), -1);
  EXPECT_EQ(store->GetFloat("Key"), 2.5f);

  store->SetString("Key", "12");
  // The text "12" would parse as a number, but an int read of a string still falls back to the
  // default.
  EXPECT_EQ(store->GetInt("Key", -1), -1);
  EXPECT_EQ(store->GetString("Key"), "12");
  EXPECT_TRUE(store->HasKey("Key"));

  store->DeleteKey("Key");
  EXPECT_FALSE(store->HasKey("Key"));
  EXPECT_EQ(store->GetString("Key", "gone"), "gone");
}

TEST(PreferencesStoreTest, RefusedWritesAreReportedAndDropped) {
  auto store = PreferencesStore::InMemory();
  EXPECT_FALSE(store->TrySetInt("", 1));
  // The limits are inclusive: one byte over is refused here, while a string of exactly
  // kMaxStringBytes is accepted below.
  EXPECT_FALSE(store->TrySetString("Big", std::string(PreferencesStore::kMaxStringBytes + 1, 'x')));
  EXPECT_FALSE(store->TrySetInt(std::string(PreferencesStore::kMaxKeyBytes + 1, 'k'), 1));
  EXPECT_TRUE(store->TrySetString("Ok", std::string(PreferencesStore::kMaxStringBytes, 'x')));
  EXPECT_FALSE(store->HasKey(""));
  EXPECT_FALSE(store->HasKey("Big"));

  LogCapture log;
  // SetInt hands back no result, unlike TrySetInt, so the log is the one place where a caller's
  // refused write shows up.
  store->SetInt("", 3);
  EXPECT_THAT(log.lines(), Contains(ErrorLine("refused to store key ''")));
}

TEST(PreferencesStoreTest, SavedValuesSurviveReopenWithTheirTypes) {
  TempDir dir("bg_prefs");
  const std::string file = dir.Path("nested/folder/prefs.db");  // folders are created
  // Pasted into a statement as text, this key would close the quote and drop the table. It
  // survives only if keys are handed to SQLite as data.
  const std::string trickyKey = "Robert'); DROP TABLE prefs;--";
  // The zero byte sits in the middle of the value. Code that stored or read it as a C string would
  // lose "tail", and the comparison after reopening would fail.
  const std::string text = std::string("Ягоды \"и\" 'кавычки'\n") + '\0' + "tail";
  {
    auto store = PreferencesStore::OpenFile(file);
    store->SetInt("Gems", -20);
    store->SetFloat("Music", 0.4f);
    store->SetFloat("Whole", 3.0f);  // an integral float stays a float
    store->SetString("DateOfExit", "12/23/2026 1:44:35 AM");
    store->SetString("Numeric", "42");  // a numeric string stays a string
    store->SetString("Empty", "");
    store->SetString("Text", text);
    store->SetInt(trickyKey, 1);
    EXPECT_TRUE(store->HasUnsavedChanges());
    ASSERT_TRUE(store->Save());
    EXPECT_FALSE(store->HasUnsavedChanges());
  }
  // The first store ended with its block, so what is read from here on has come from the file.
  auto store = PreferencesStore::OpenFile(file);
  EXPECT_EQ(store->GetInt("Gems"), -20);
  // Exact comparison is right here: a float widened to SQLite's 8-byte real and narrowed again is
  // the same float.
  EXPECT_EQ(store->GetFloat("Music"), 0.4f);
  EXPECT_EQ(store->GetFloat("Whole"), 3.0f);
  EXPECT_EQ(store->GetInt("Whole", -1), -1);
  EXPECT_EQ(store->GetString("DateOfExit"), "12/23/2026 1:44:35 AM");
  EXPECT_EQ(store->GetString("Numeric"), "42");
  EXPECT_EQ(store->GetInt("Numeric", -1), -1);
  // HasKey is what tells a stored empty string from a key that was lost.
  EXPECT_TRUE(store->HasKey("Empty"));
  EXPECT_EQ(store->GetString("Text"), text);
  EXPECT_EQ(store->GetInt(trickyKey), 1);
  EXPECT_EQ(store->Keys().size(), 8u);
}

TEST(PreferencesStoreTest, ChangesWithoutSaveAreLostDeletesPersistAtSave) {
  TempDir dir("bg_prefs");
  const std::string file = dir.Path("prefs.db");
  {
    auto store = PreferencesStore::OpenFile(file);
    store->SetInt("OpenLevel", 3);
    store->SetInt("Lifes", 5);
    store->SetInt("Gems", 20);
    ASSERT_TRUE(store->Save());
    store->SetInt("OpenLevel", 4);  // never saved: the destructor does not save
    store->SetInt("Fresh", 1);
    // An unsaved delete has to be forgotten like an unsaved set: the file still holds Lifes, and
    // the next open finds it.
    store->DeleteKey("Lifes");
  }
  {
    auto store = PreferencesStore::OpenFile(file);
    EXPECT_EQ(store->GetInt("OpenLevel"), 3);
    EXPECT_FALSE(store->HasKey("Fresh"));
    EXPECT_TRUE(store->HasKey("Lifes"));

    store->DeleteKey("Lifes");
    ASSERT_TRUE(store->Save());
  }
  {
    auto store = PreferencesStore::OpenFile(file);
    EXPECT_FALSE(store->HasKey("Lifes"));
    store->DeleteAll();
    store->SetInt("Sound", 1);  // written back after the wipe, as the data reset does
  }
  {
    auto store = PreferencesStore::OpenFile(file);  // DeleteAll without Save changed nothing
    EXPECT_EQ(store->GetInt("Gems"), 20);
    store->DeleteAll();
    // Order matters inside one save: the wipe has to reach the file before this value. The other
    // way round, Sound would be deleted along with the old keys.
    store->SetInt("Sound", 1);
    ASSERT_TRUE(store->Save());
  }
  auto store = PreferencesStore::OpenFile(file);
  EXPECT_EQ(store->Keys(), std::vector<std::string>{"Sound"});
}

TEST(PreferencesStoreTest, SaveIsAllOrNothingAndRetriesWhatFailed) {
  TempDir dir("bg_prefs");
  const std::string file = dir.Path("prefs.db");
  auto store = PreferencesStore::OpenFile(file);
  store->SetInt("Gems", 10);
  store->SetInt("Lifes", 5);
  ASSERT_TRUE(store->Save());

  // The disk refuses one row in the middle of the next save.
  RawExec(file,
          "CREATE TRIGGER refuse BEFORE INSERT ON prefs WHEN NEW.key = 'Poison' "
          "BEGIN SELECT RAISE(ABORT, 'disk says no'); END");
  // One update, one delete and one insert that the trigger refuses. RAISE(ABORT) undoes just the
  // statement that failed and leaves the transaction open, so the other two vanish only if the
  // store rolls the whole save back.
  store->SetInt("Gems", 99);
  store->DeleteKey("Lifes");
  store->SetInt("Poison", 1);
  {
    LogCapture log;
    EXPECT_FALSE(store->Save());
    EXPECT_TRUE(log.Contains("disk says no"));
  }
  EXPECT_TRUE(store->HasUnsavedChanges());
  {
    auto reader = PreferencesStore::OpenFile(file);
    EXPECT_EQ(reader->GetInt("Gems"), 10);  // nothing of the failed save reached the file
    EXPECT_EQ(reader->GetInt("Lifes"), 5);
    EXPECT_FALSE(reader->HasKey("Poison"));
  }

  RawExec(file, "DROP TRIGGER refuse");
  // Nothing is set again between the failed save and this one. The store itself must still
  // remember all three changes, the delete included.
  ASSERT_TRUE(store->Save());
  auto reader = PreferencesStore::OpenFile(file);
  EXPECT_EQ(reader->GetInt("Gems"), 99);
  EXPECT_FALSE(reader->HasKey("Lifes"));
  EXPECT_EQ(reader->GetInt("Poison"), 1);
}

// Storage that keeps the file only once it confirms a write (the browser's): the store calls a
// save stored only after the confirmation, reports a refused write as a failing save (so the
// player is told), asks for the write again at the next Save, and is saved again once it lands.
TEST(PreferencesStoreTest, WithLastingStorageASaveIsStoredOnlyOnceConfirmed) {
  struct Lasting : PreferencesStore::LastingStorage {
    bool confirmed = false, failed = false;
    int writes = 0;
    bool Confirmed() const override { return confirmed; }
    bool Failed() const override { return failed; }
    void WriteAgain() override { ++writes; }
  };
  TempDir dir("bg_prefs");
  auto store = PreferencesStore::OpenFile(dir.Path("prefs.db"));
  auto lasting = std::make_shared<Lasting>();
  store->UseLastingStorage(lasting);

  store->SetInt("Gems", 10);
  ASSERT_TRUE(store->Save());
  EXPECT_FALSE(store->Stored());  // committed, not yet confirmed
  lasting->confirmed = true;
  EXPECT_TRUE(store->Stored());
  store->SetInt("Gems", 11);
  EXPECT_FALSE(store->Stored());  // a change not saved is not stored, confirmed or not

  lasting->failed = true;
  EXPECT_TRUE(store->SaveFailing());
  EXPECT_FALSE(store->Stored());
  {
    LogCapture log;
    EXPECT_FALSE(store->Save());
    EXPECT_TRUE(log.Contains("did not keep"));
  }
  EXPECT_EQ(lasting->writes, 1);
  EXPECT_TRUE(store->SaveFailing());

  lasting->failed = false;
  {
    LogCapture log;
    EXPECT_TRUE(store->Save());
    EXPECT_TRUE(log.Contains("is saved again"));
  }
  EXPECT_FALSE(store->SaveFailing());
  EXPECT_TRUE(store->Stored());
  EXPECT_EQ(PreferencesStore::OpenFile(dir.Path("prefs.db"))->GetInt("Gems"), 11);

  // On the desktop the commit is the confirmation.
  auto desktop = PreferencesStore::OpenFile(dir.Path("desktop.db"));
  desktop->SetInt("Gems", 1);
  EXPECT_FALSE(desktop->Stored());
  ASSERT_TRUE(desktop->Save());
  EXPECT_TRUE(desktop->Stored());

  // A store with no file keeps nothing, whatever it is told.
  auto memory = PreferencesStore::InMemory();
  memory->SetInt("Gems", 1);
  ASSERT_TRUE(memory->Save());
  EXPECT_FALSE(memory->Stored());
}

// GoogleTest runs suites whose name ends in DeathTest before the others, so that fewer threads are
// likely to be alive when the child process is made.
TEST(PreferencesStoreDeathTest, ACrashKeepsWhatWasSavedAndNothingElse) {
  TempDir dir("bg_prefs");
  const std::string file = dir.Path("prefs.db");
  // The child process saves once, changes more and dies without any clean-up.
  EXPECT_EXIT(
      {
        auto store = PreferencesStore::OpenFile(file);
        store->SetInt("Score7", 1250);
        store->Save();
        store->SetInt("Score7", 9999);
        store->SetInt("Unsaved", 1);
        std::_Exit(3);
      },
      ::testing::ExitedWithCode(3), "");
  // _Exit runs no destructors, so the child's store was not closed and this open has to cope with
  // whatever SQLite left on disk. 1250 was saved; 9999 existed in the child's memory alone.
  auto store = PreferencesStore::OpenFile(file);
  EXPECT_EQ(store->GetInt("Score7"), 1250);
  EXPECT_FALSE(store->HasKey("Unsaved"));
}

TEST(PreferencesStoreTest, UnreadableFileIsKeptAndSetAsideAtSave) {
  TempDir dir("bg_prefs");
  const std::string file = dir.Path("prefs.db");
  // Without the header that starts an SQLite database, these bytes cannot be opened as one.
  const std::string garbage(4096, '\x5a');
  ASSERT_TRUE(WriteFileText(file, garbage));

  // Declared outside the block so that the store outlives the log capture that watches it open.
  std::shared_ptr<PreferencesStore> store;
  {
    LogCapture log;
    store = PreferencesStore::OpenFile(file);
    EXPECT_THAT(log.lines(),
                Contains(AllOf(ErrorLine(file), ErrorLine("the file is kept and set aside at the next save"))));
  }
  EXPECT_EQ(store->path(), file);
  EXPECT_TRUE(store->Keys().empty());
  EXPECT_EQ(ReadFileText(file), garbage);  // opening touched nothing

  store->SetInt("Lifes", 5);
  EXPECT_EQ(store->GetInt("Lifes"), 5);
  {
    LogCapture log;
    ASSERT_TRUE(store->Save());
    EXPECT_TRUE(log.Contains(file + ".corrupt"));
  }
  EXPECT_EQ(ReadFileText(file + ".corrupt"), garbage);
  EXPECT_EQ(PreferencesStore::OpenFile(file)->GetInt("Lifes"), 5);

  // A second bad file does not overwrite the first one kept aside.
  store.reset();
  // The old store is released first, so it holds no connection to the file while the bytes under
  // it are replaced.
  ASSERT_TRUE(WriteFileText(file, std::string(1024, 'y')));
  {
    LogCapture quiet;
    // No value is set, yet Save still has work to do: a file that could not be read is moved aside
    // even when there are no changes.
    PreferencesStore::OpenFile(file)->Save();
  }
  // The name .corrupt is taken, so the second bad file goes to .corrupt.1 and the first keeps its
  // bytes.
  EXPECT_EQ(ReadFileText(file + ".corrupt"), garbage);
  EXPECT_TRUE(std::filesystem::exists(file + ".corrupt.1"));
}

// A preferences file written the way another SQLite tool writes one (rollback journal), with one
// page of it overwritten: the table's own page, or only the page of its key index.
TEST(PreferencesStoreTest, ADamagedFileIsSetAsideExactlyAsItWasFound) {
  // SQLite itself creates sqlite_autoindex_prefs_1 for the text primary key, and it lives on a
  // page of its own. That lets one case ruin the rows and the other just the way to look them up.
  const struct {
    const char* what;
    const char* damagedPage;  // whose root page is overwritten
    bool valuesKept;
  } cases[] = {
      {"the rows themselves", "prefs", false},
      {"only the key index, the rows still read", "sqlite_autoindex_prefs_1", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir("bg_prefs");
    const std::string file = dir.Path("prefs.db");
    RawExec(file,
            "CREATE TABLE prefs (key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, value);"
            "INSERT INTO prefs VALUES ('Score5', 0, 4200), ('Level.005.StarsCount', 0, 3)");
    // The page number is asked for instead of assumed, because SQLite decides where each table and
    // index goes.
    const int page = std::stoi(
        RawQuery(file, std::string("SELECT rootpage FROM sqlite_master WHERE name = '") + c.damagedPage + "'"));
    std::string bytes = *ReadFileText(file);
    // SQLite's default page size, which RawExec did not change. Pages count from 1, so page 2
    // would cover bytes 4096 to 8191.
    const size_t pageSize = 4096;
    // The whole page must lie inside the file; otherwise the replace below would lengthen the file
    // or throw instead of damaging it.
    ASSERT_GE(bytes.size(), page * pageSize);
    bytes.replace((page - 1) * pageSize, pageSize, std::string(pageSize, '\x5a'));
    ASSERT_TRUE(WriteFileText(file, bytes));

    std::shared_ptr<PreferencesStore> store;
    {
      LogCapture log;
      store = PreferencesStore::OpenFile(file);
      EXPECT_THAT(log.lines(), Contains(ErrorLine(file))) << "the damage is reported";
    }
    // Compared inside EXPECT_TRUE so that a failure does not print two binary files into the test
    // output.
    EXPECT_TRUE(ReadFileText(file) == bytes) << "opening wrote nothing";
    EXPECT_EQ(store->GetInt("Score5"), c.valuesKept ? 4200 : 0);
    store->SetInt("Lifes", 4);
    {
      LogCapture quiet;
      ASSERT_TRUE(store->Save());
    }
    EXPECT_TRUE(ReadFileText(file + ".corrupt") == bytes) << "set aside byte for byte";
    store.reset();

    auto reopened = PreferencesStore::OpenFile(file);
    EXPECT_EQ(reopened->GetInt("Lifes"), 4);
    // Values rescued from the damaged file were not set through this store, but they still have to
    // be written into the new one. Where the rows were lost, 0 is GetInt's default.
    EXPECT_EQ(reopened->GetInt("Score5"), c.valuesKept ? 4200 : 0);
    EXPECT_EQ(reopened->GetInt("Level.005.StarsCount"), c.valuesKept ? 3 : 0);
    // Answers "ok" only when tables and indexes agree, so a damaged index carried into the new
    // file would show here.
    EXPECT_EQ(RawQuery(file, "PRAGMA integrity_check"), "ok");
  }
}

// Values another tool (or a damaged row) left wider than the game keeps read as the nearest value
// it can hold, never as something unrelated: a best score read as 0 is overwritten by any win.
TEST(PreferencesStoreTest, WideValuesReadAsTheNearestTheGameHolds) {
  TempDir dir("bg_prefs");
  const std::string file = dir.Path("prefs.db");
  {
    auto store = PreferencesStore::OpenFile(file);
    store->SetInt("Gems", 1);
    ASSERT_TRUE(store->Save());
  }
  // The first store was needed to create the table. These rows fill it by position as key, type
  // and value, with type 0 for an int and 1 for a float, so a change of columns breaks this
  // insert.
  RawExec(file,
          "INSERT INTO prefs VALUES ('Score1', 0, 4294967296), ('Score2', 0, 2147483648), "
          "('Score3', 0, -9999999999), ('Score4', 0, 2147483647), ('RestLifeTimer', 1, 1e300), "
          "('Music', 1, -1e300)");
  LogCapture log;
  auto store = PreferencesStore::OpenFile(file);
  // 4294967296 is 2^32, whose low 32 bits are all zero: cutting it down to an int would give 0.
  // Score2 is INT_MAX + 1 and would typically wrap to INT_MIN.
  EXPECT_EQ(store->GetInt("Score1"), INT_MAX);
  EXPECT_EQ(store->GetInt("Score2"), INT_MAX);
  EXPECT_EQ(store->GetInt("Score3"), INT_MIN);
  EXPECT_EQ(store->GetInt("Score4"), INT_MAX);
  // 1e300 is far above FLT_MAX, about 3.4e38, and C++ leaves such a narrowing undefined, so the
  // limit has to be applied before the cast.
  EXPECT_EQ(store->GetFloat("RestLifeTimer"), FLT_MAX);
  EXPECT_EQ(store->GetFloat("Music"), -FLT_MAX);
  EXPECT_THAT(log.lines(), Contains(WarningLine("'Score1' holds 4294967296, beyond what the game keeps")));
  // Score4 is exactly INT_MAX: it fits, so it must not be reported.
  EXPECT_THAT(log.lines(), Not(Contains(WarningLine("'Score4'"))));
}

// A later version may keep more beside a value; rewriting the value must leave that alone.
TEST(PreferencesStoreTest, RewritingAKeyKeepsTheRestOfItsRow) {
  TempDir dir("bg_prefs");
  const std::string file = dir.Path("prefs.db");
  auto store = PreferencesStore::OpenFile(file);
  store->SetInt("Gems", 10);
  ASSERT_TRUE(store->Save());
  RawExec(file, "ALTER TABLE prefs ADD COLUMN note TEXT; UPDATE prefs SET note = 'from the shop' WHERE key = 'Gems'");
  // INSERT OR REPLACE would delete the old row and add a new one, leaving note NULL. The store has
  // to update the value in place.
  store->SetInt("Gems", 11);
  ASSERT_TRUE(store->Save());
  EXPECT_EQ(RawQuery(file, "SELECT value FROM prefs WHERE key = 'Gems'"), "11");
  EXPECT_EQ(RawQuery(file, "SELECT note FROM prefs WHERE key = 'Gems'"), "from the shop");
}

// A full disk: saves fail, say so once, keep every change, and the first save that can write
// writes them all.
TEST(PreferencesStoreTest, ChangesWaitInMemoryWhileTheDiskRefusesThem) {
  TempDir dir("bg_prefs");
  const std::string file = dir.Path("prefs.db");
  // Declared before the store and therefore destroyed after it.
  testing::FailingDisk disk;
  auto store = PreferencesStore::OpenFile(file);
  store->SetInt("Gems", 10);
  ASSERT_TRUE(store->Save());
  EXPECT_FALSE(store->SaveFailing());

  disk.Fail(true);
  store->SetInt("Gems", 25);
  store->SetInt("Score3", 1800);
  {
    LogCapture log;
    EXPECT_FALSE(store->Save());
    EXPECT_FALSE(store->Save());
    // ElementsAre demands exactly this one line, so a second message from the second failed save
    // would break the test.
    EXPECT_THAT(log.lines(), ElementsAre(ErrorLine("failed at commit"))) << "one report for a run of failures";
  }
  // Proves that writes really were turned away, and that the saves did not fail for some other
  // reason.
  EXPECT_GT(disk.refused(), 0);
  EXPECT_TRUE(store->SaveFailing());
  EXPECT_EQ(store->GetInt("Gems"), 25);
  EXPECT_EQ(PreferencesStore::OpenFile(file)->GetInt("Gems"), 10);

  disk.Fail(false);
  {
    LogCapture log;
    EXPECT_TRUE(store->Save());
    // The recovery is announced once, which ends the run of failures.
    EXPECT_THAT(log.lines(), ElementsAre(InfoLine("Preferences: " + file + " is saved again")));
  }
  EXPECT_FALSE(store->SaveFailing());
  store.reset();
  auto reader = PreferencesStore::OpenFile(file);
  EXPECT_EQ(reader->GetInt("Gems"), 25);
  EXPECT_EQ(reader->GetInt("Score3"), 1800);
}

// A disk full when the game starts: the store cannot make the file its own, keeps trying at every
// save, and once the disk takes writes everything held reaches the file, what was in it before
// included.
TEST(PreferencesStoreTest, ADiskFullFromTheStartIsWrittenToOnceItTakesWrites) {
  struct Case {
    const char* what;
    bool fileBefore;  // a file of an older kind (a rollback journal) that must be made ours
  };
  for (const Case c : {Case{"a fresh install", false}, Case{"a file kept with a rollback journal", true}}) {
    TempDir dir("bg_prefs");
    const std::string file = dir.Path("prefs.db");
    if (c.fileBefore)
      RawExec(file,
              "PRAGMA journal_mode=DELETE; CREATE TABLE prefs (key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, "
              "value); INSERT INTO prefs VALUES ('Score2', 0, 4100);");
    testing::FailingDisk disk;
    disk.Fail(true);
    LogCapture log;
    auto store = PreferencesStore::OpenFile(file);
    EXPECT_EQ(store->GetInt("Score2"), c.fileBefore ? 4100 : 0) << c.what << ": what could be read is read";
    store->SetInt("Lauched", 1);
    store->SetInt("Gems", 20);
    EXPECT_FALSE(store->Save()) << c.what;
    store->SetInt("Score1", 900);
    EXPECT_FALSE(store->Save()) << c.what;
    EXPECT_TRUE(store->SaveFailing()) << c.what;
    EXPECT_THAT(log.lines(), ElementsAre(ErrorLine("cannot use " + file), ErrorLine("is not available")))
        << c.what << ": said once, not at every try";

    disk.Fail(false);
    EXPECT_TRUE(store->Save()) << c.what;
    EXPECT_FALSE(store->SaveFailing()) << c.what;
    store.reset();
    auto reader = PreferencesStore::OpenFile(file);
    EXPECT_EQ(reader->GetInt("Lauched"), 1) << c.what;
    EXPECT_EQ(reader->GetInt("Gems"), 20) << c.what;
    EXPECT_EQ(reader->GetInt("Score1"), 900) << c.what;
    EXPECT_EQ(reader->GetInt("Score2"), c.fileBefore ? 4100 : 0) << c.what;
    EXPECT_EQ(RawQuery(file, "PRAGMA journal_mode"), "wal") << c.what;
  }
}

// The file removed, or a folder put in its place, while the store is open: writes would go on
// into the removed file and be lost with it. The whole store is written again into a fresh file,
// as soon as one can be made there.
TEST(PreferencesStoreTest, AFileRemovedOrReplacedByAFolderIsWrittenAgainWhole) {
  TempDir dir("bg_prefs");
  const std::string file = dir.Path("prefs.db");
  auto store = PreferencesStore::OpenFile(file);
  store->SetInt("Gems", 10);
  store->SetInt("Score3", 1800);
  ASSERT_TRUE(store->Save());
  const auto removeFile = [&] {
    for (const char* suffix : {"", "-wal", "-shm"}) std::filesystem::remove(file + suffix);
  };
  const auto onDisk = [&](const std::string& key) { return PreferencesStore::OpenFile(file)->GetInt(key); };

  removeFile();
  store->SetInt("Gems", 25);
  {
    LogCapture log;
    EXPECT_TRUE(store->Save());
    EXPECT_THAT(log.lines(), ElementsAre(ErrorLine(file + " was removed or replaced")));
  }
  EXPECT_EQ(onDisk("Gems"), 25);
  EXPECT_EQ(onDisk("Score3"), 1800) << "what was saved before goes in again";

  // Noticed without a change to save, too.
  removeFile();
  EXPECT_TRUE(store->KeepFileInPlace());
  EXPECT_EQ(onDisk("Score3"), 1800);
  EXPECT_TRUE(store->KeepFileInPlace());

  removeFile();
  std::filesystem::create_directory(file);
  store->SetInt("Lifes", 4);
  {
    LogCapture log;
    EXPECT_FALSE(store->Save());
    EXPECT_FALSE(store->Save());
    EXPECT_FALSE(store->KeepFileInPlace());
    EXPECT_THAT(log.lines(), ElementsAre(ErrorLine(file + " was removed or replaced"), ErrorLine("is not available")));
  }
  EXPECT_TRUE(store->SaveFailing());
  EXPECT_EQ(store->GetInt("Lifes"), 4);
  EXPECT_TRUE(std::filesystem::is_directory(file));

  std::filesystem::remove(file);
  EXPECT_TRUE(store->Save());
  EXPECT_FALSE(store->SaveFailing());
  store.reset();
  EXPECT_EQ(onDisk("Gems"), 25);
  EXPECT_EQ(onDisk("Score3"), 1800);
  EXPECT_EQ(onDisk("Lifes"), 4);
}

// A file that could not be read at the start holds the player's progress as it was; what was
// played since started from nothing, so it never goes over that file.
TEST(PreferencesStoreTest, AFileNeverReadIsNotWrittenOver) {
  TempDir dir("bg_prefs");
  const std::string file = dir.Path("prefs.db");
  std::filesystem::create_directory(file);
  auto store = PreferencesStore::OpenFile(file);
  store->SetInt("Gems", 20);
  EXPECT_FALSE(store->Save());

  std::filesystem::remove(file);
  {
    auto other = PreferencesStore::OpenFile(file);
    other->SetInt("Gems", 480);
    other->SetInt("Score9", 7000);
    ASSERT_TRUE(other->Save());
  }
  {
    LogCapture log;
    EXPECT_FALSE(store->Save());
    EXPECT_FALSE(store->Save());
    EXPECT_THAT(log.lines(), ElementsAre(ErrorLine(file + " holds 2 values this game did not start from")));
  }
  EXPECT_EQ(store->GetInt("Gems"), 20);
  store.reset();
  auto reader = PreferencesStore::OpenFile(file);
  EXPECT_EQ(reader->GetInt("Gems"), 480);
  EXPECT_EQ(reader->GetInt("Score9"), 7000);
}

TEST(PreferencesStoreTest, FileThatCannotBeOpenedLeavesAWorkingMemoryStore) {
  TempDir dir("bg_prefs");
  const std::string folder = dir.Path("i-am-a-folder");
  std::filesystem::create_directories(folder);
  LogCapture log;
  auto store = PreferencesStore::OpenFile(folder);
  store->SetString("UserID", "abc");
  EXPECT_EQ(store->GetString("UserID"), "abc");
  EXPECT_FALSE(store->Save());
  EXPECT_FALSE(store->Save());
  // Unlike an unreadable file, a path that cannot be opened is not set aside: the failed saves
  // leave the folder where it was.
  EXPECT_TRUE(std::filesystem::is_directory(folder));
  // The open failure, then one report for all the saves.
  EXPECT_THAT(log.lines(), ElementsAre(ErrorLine("cannot open " + folder),
                                       ErrorLine(folder + " is not available; preferences are not saved")));
}

TEST(PlayerPrefsTest, FacadeUsesTheStoreItWasGiven) {
  auto store = PreferencesStore::InMemory();
  PlayerPrefs::Use(store);
  PlayerPrefs::SetInt("OpenLevel", 12);
  PlayerPrefs::SetFloat("Music", 0.4f);
  PlayerPrefs::SetString("UserID", "u1");
  EXPECT_EQ(store->GetInt("OpenLevel"), 12);
  EXPECT_EQ(PlayerPrefs::GetFloat("Music"), 0.4f);
  EXPECT_EQ(PlayerPrefs::GetString("UserID"), "u1");
  EXPECT_TRUE(PlayerPrefs::HasKey("OpenLevel"));
  // A store made by InMemory reports success although it has no file. One whose file could not be
  // opened returns false, as the test before this shows.
  EXPECT_TRUE(PlayerPrefs::Save());
  PlayerPrefs::DeleteAll();
  EXPECT_FALSE(store->HasKey("UserID"));

  PlayerPrefs::SetInt("Left", 1);
  // Null makes the facade switch to a store other than this test's, so Left is unknown there. It
  // also keeps later tests off this store.
  PlayerPrefs::Use(nullptr);
  EXPECT_NE(PlayerPrefs::Store(), store);
  EXPECT_FALSE(PlayerPrefs::HasKey("Left"));
  EXPECT_EQ(PlayerPrefs::GetInt("Left", 7), 7);
}

}  // namespace
}  // namespace bg
