#include "platform/prefs_store.h"

#include <sqlite3.h>
#include <sys/stat.h>

#include <algorithm>
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <system_error>

#include "engine/log.h"

namespace fs = std::filesystem;

namespace bg {
namespace {

// Type tags kept next to each value, so a key read back has the type it was written with even
// where SQLite's own typing would blur it (an integral float, a numeric-looking string).
enum TypeTag : int { kInt = 0, kFloat = 1, kString = 2 };

constexpr int kBusyTimeoutMs = 2000;

// One prepared statement, finalised when it goes out of scope.
class Statement {
 public:
  Statement(sqlite3* db, const char* sql) { rc_ = sqlite3_prepare_v2(db, sql, -1, &stmt_, nullptr); }
  ~Statement() { sqlite3_finalize(stmt_); }
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;

  bool ok() const { return rc_ == SQLITE_OK && stmt_ != nullptr; }
  int rc() const { return rc_; }
  sqlite3_stmt* get() { return stmt_; }
  int Step() { return sqlite3_step(stmt_); }
  void Reset() {
    sqlite3_reset(stmt_);
    sqlite3_clear_bindings(stmt_);
  }
  bool BindText(int i, const std::string& s) {
    return sqlite3_bind_text(stmt_, i, s.data(), static_cast<int>(s.size()), SQLITE_TRANSIENT) == SQLITE_OK;
  }

 private:
  sqlite3_stmt* stmt_ = nullptr;
  int rc_ = SQLITE_ERROR;
};

bool IsCorruption(int rc) {
  int primary = rc & 0xff;
  // SQLITE_ERROR while reading our own table means the file holds some other table of that name:
  // as unusable for us as a damaged file.
  return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT || primary == SQLITE_ERROR;
}

bool Exec(sqlite3* db, const char* sql, int* rcOut = nullptr) {
  int rc = sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
  if (rcOut) *rcOut = rc;
  return rc == SQLITE_OK;
}

// A key as it may appear in a log line.
std::string ShownKey(const std::string& key) { return "'" + key.substr(0, 64) + "'"; }

// Integers are kept in 32 bits, but the file may hold wider ones (another tool, a damaged row):
// they read as the nearest value the game can hold, never as something unrelated such as 0.
int ClampedInt(const std::string& key, sqlite3_int64 v) {
  if (v >= INT_MIN && v <= INT_MAX) return static_cast<int>(v);
  const int clamped = v < 0 ? INT_MIN : INT_MAX;
  Debug::LogWarning("Preferences: " + ShownKey(key) + " holds " + std::to_string(v) +
                    ", beyond what the game keeps; read as " + std::to_string(clamped));
  return clamped;
}

// Doubles beyond the float range would not convert; they read as the largest float of their sign.
float ClampedFloat(const std::string& key, double v) {
  if (!std::isfinite(v) || std::fabs(v) <= FLT_MAX) return static_cast<float>(v);
  const float clamped = v < 0 ? -FLT_MAX : FLT_MAX;
  char text[96];
  std::snprintf(text, sizeof text, " holds %g, beyond what the game keeps; read as %g", v,
                static_cast<double>(clamped));
  Debug::LogWarning("Preferences: " + ShownKey(key) + text);
  return clamped;
}

std::string FreeAsidePath(const std::string& path) {
  std::error_code ec;
  std::string base = path + ".corrupt";
  if (!fs::exists(base, ec)) return base;
  for (int i = 1;; ++i) {
    std::string candidate = base + "." + std::to_string(i);
    if (!fs::exists(candidate, ec)) return candidate;
  }
}

}  // namespace

std::shared_ptr<PreferencesStore> PreferencesStore::InMemory() {
  return std::shared_ptr<PreferencesStore>(new PreferencesStore());
}

std::shared_ptr<PreferencesStore> PreferencesStore::OpenFile(const std::string& path) {
  auto store = std::shared_ptr<PreferencesStore>(new PreferencesStore());
  store->path_ = path;
  if (path.empty()) {
    Debug::LogError("Preferences: no file name given; preferences are kept in memory only");
    store->fileState_ = FileState::Unavailable;
    return store;
  }
  store->OpenDatabase(true, false);
  return store;
}

PreferencesStore::~PreferencesStore() { CloseDatabase(); }

void PreferencesStore::CloseDatabase() {
  if (db_) sqlite3_close_v2(db_);
  db_ = nullptr;
}

// Opens the file, reads it, and only then makes it ours (write-ahead log, our table). Nothing is
// written before the file is known to be sound, so that a damaged file is set aside exactly as it
// was found. The outcome decides the file state. `first`: the store's values are the file's;
// after that they are the store's own and the file (a fresh one, or the one read at the start)
// receives them. `quiet`: a failure is not reported, being one of a run of retries.
bool PreferencesStore::OpenDatabase(bool first, bool quiet) {
  auto report = [quiet](const std::string& line) {
    if (!quiet) Debug::LogError(line);
  };
  std::error_code ec;
  fs::path p(path_);
  if (p.has_parent_path()) fs::create_directories(p.parent_path(), ec);

  int rc = sqlite3_open_v2(path_.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  if (rc != SQLITE_OK) {
    report("Preferences: cannot open " + path_ + ": " + (db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc)) +
           "; preferences are kept in memory only");
    CloseDatabase();
    fileState_ = FileState::Unavailable;
    return false;
  }
  sqlite3_busy_timeout(db_, kBusyTimeoutMs);

  std::string damage;
  Table loaded;
  rc = CheckIntegrity(damage);
  if (rc == SQLITE_DONE) rc = LoadAll(loaded);
  if (rc != SQLITE_DONE) {
    const std::string why = sqlite3_errmsg(db_);
    CloseDatabase();
    if (IsCorruption(rc)) {
      Debug::LogError("Preferences: " + path_ + " is not readable (" + why +
                      (first ? "); starting with empty preferences, the file is kept and set aside at the next save"
                             : "); the file is kept and set aside"));
      fileState_ = FileState::Corrupt;
    } else {
      report("Preferences: cannot use " + path_ + " (" + why + "); preferences are kept in memory only");
      fileState_ = FileState::Unavailable;
    }
    return false;
  }
  if (!damage.empty()) {
    // Every value could still be read: they go into a fresh file at the next save.
    if (first) {
      values_ = std::move(loaded);
      ++revision_;
    }
    Debug::LogError("Preferences: " + path_ + " is damaged (" + damage + "); its " + std::to_string(values_.size()) +
                    " values are kept, the file is set aside at the next save");
    CloseDatabase();
    fileState_ = FileState::Corrupt;
    return false;
  }
  if (!TakeOpenedFile(first, std::move(loaded))) return false;

  // WAL with full sync: a committed Save survives a crash or power loss, an interrupted one
  // leaves the previous state. Where WAL is impossible SQLite keeps its rollback journal, which
  // gives the same guarantee.
  const bool ok = Exec(db_, "PRAGMA journal_mode=WAL", &rc) && Exec(db_, "PRAGMA synchronous=FULL", &rc) &&
                  Exec(db_,
                       "CREATE TABLE IF NOT EXISTS prefs ("
                       "key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, value)",
                       &rc);
  if (!ok) {
    report("Preferences: cannot use " + path_ + " (" + sqlite3_errmsg(db_) + "); preferences are kept in memory only");
    CloseDatabase();
    fileState_ = FileState::Unavailable;
    return false;
  }
  fileState_ = FileState::Open;
  return true;
}

// Decides what the values read from a file just opened mean for the store.
bool PreferencesStore::TakeOpenedFile(bool first, Table loaded) {
  FileId id;
  if (struct stat st{}; ::stat(path_.c_str(), &st) == 0) id = {st.st_dev, st.st_ino};
  if (first) {
    values_ = std::move(loaded);
    ++revision_;
    readFromFile_ = true;
    readFile_ = id;
    return true;
  }
  // An empty file (a fresh one in the place of a removed one, or one a full disk left empty), or the
  // file read at the start: everything held is written to it.
  if (loaded.empty() || (readFromFile_ && id == readFile_)) {
    rewriteAll_ = true;
    return true;
  }
  // Preferences this run never started from: the player's progress as it was before the file
  // could not be read. Writing what was played since over them would lose it.
  Debug::LogError("Preferences: " + path_ + " holds " + std::to_string(loaded.size()) +
                  " values this game did not start from (it could not read them when it started); they are left "
                  "as they are, and nothing is saved before the next start");
  CloseDatabase();
  fileState_ = FileState::Foreign;
  return false;
}

// Whether the file open is no longer the one at the path: removed, renamed, or replaced by another
// file or a folder. Writes would still go to the file open, and be lost with it.
bool PreferencesStore::FileMoved() {
  int moved = 0;
  return db_ && sqlite3_file_control(db_, "main", SQLITE_FCNTL_HAS_MOVED, &moved) == SQLITE_OK && moved != 0;
}

// SQLite's own check of the whole file, which reads every page and writes nothing. Its findings
// go to `damage` (empty when it says "ok"); the result is SQLITE_DONE when the check could run.
int PreferencesStore::CheckIntegrity(std::string& damage) {
  Statement check(db_, "PRAGMA quick_check");
  if (!check.ok()) return check.rc();
  int rc;
  while ((rc = check.Step()) == SQLITE_ROW) {
    const auto* t = reinterpret_cast<const char*>(sqlite3_column_text(check.get(), 0));
    std::string line = t ? t : "";
    if (line == "ok") continue;
    std::replace(line.begin(), line.end(), '\n', ' ');
    damage += (damage.empty() ? "" : "; ") + line.substr(0, 200);
  }
  return rc;
}

// Reads our table, if the file has one, into `into`. The result is SQLITE_DONE when everything was
// read.
int PreferencesStore::LoadAll(Table& into) {
  {
    Statement exists(db_, "SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = 'prefs'");
    if (!exists.ok()) return exists.rc();
    const int rc = exists.Step();
    if (rc == SQLITE_DONE) return rc;  // a fresh file
    if (rc != SQLITE_ROW) return rc;
  }
  Statement select(db_, "SELECT key, type, value FROM prefs");
  if (!select.ok()) return select.rc();
  Table loaded;
  int rc;
  while ((rc = select.Step()) == SQLITE_ROW) {
    sqlite3_stmt* s = select.get();
    const auto* k = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
    std::string key(k ? k : "", static_cast<size_t>(sqlite3_column_bytes(s, 0)));
    switch (sqlite3_column_int64(s, 1)) {
      case kInt: loaded[key] = ClampedInt(key, sqlite3_column_int64(s, 2)); break;
      case kFloat: loaded[key] = ClampedFloat(key, sqlite3_column_double(s, 2)); break;
      case kString: {
        const auto* t = reinterpret_cast<const char*>(sqlite3_column_text(s, 2));
        loaded[key] = std::string(t ? t : "", static_cast<size_t>(sqlite3_column_bytes(s, 2)));
        break;
      }
      default: break;  // a type this version does not know: leave it out
    }
  }
  if (rc == SQLITE_DONE) into = std::move(loaded);
  return rc;
}

bool PreferencesStore::Put(const std::string& key, Value value) {
  if (key.empty() || key.size() > kMaxKeyBytes) return false;
  if (auto* s = std::get_if<std::string>(&value); s && s->size() > kMaxStringBytes) return false;
  auto it = values_.find(key);
  if (it != values_.end() && it->second == value) return true;
  values_[key] = std::move(value);
  dirty_.insert(key);
  ++revision_;
  return true;
}

int PreferencesStore::GetInt(const std::string& key, int defaultValue) const {
  auto it = values_.find(key);
  if (it == values_.end()) return defaultValue;
  if (auto* v = std::get_if<int>(&it->second)) return *v;
  return defaultValue;
}

float PreferencesStore::GetFloat(const std::string& key, float defaultValue) const {
  auto it = values_.find(key);
  if (it == values_.end()) return defaultValue;
  if (auto* v = std::get_if<float>(&it->second)) return *v;
  return defaultValue;
}

std::string PreferencesStore::GetString(const std::string& key, const std::string& defaultValue) const {
  auto it = values_.find(key);
  if (it == values_.end()) return defaultValue;
  if (auto* v = std::get_if<std::string>(&it->second)) return *v;
  return defaultValue;
}

bool PreferencesStore::TrySetInt(const std::string& key, int value) { return Put(key, value); }
bool PreferencesStore::TrySetFloat(const std::string& key, float value) { return Put(key, value); }
bool PreferencesStore::TrySetString(const std::string& key, const std::string& value) { return Put(key, value); }

void PreferencesStore::SetInt(const std::string& key, int value) {
  if (!Put(key, value)) Debug::LogError("Preferences: refused to store key '" + key.substr(0, 64) + "'");
}
void PreferencesStore::SetFloat(const std::string& key, float value) {
  if (!Put(key, value)) Debug::LogError("Preferences: refused to store key '" + key.substr(0, 64) + "'");
}
void PreferencesStore::SetString(const std::string& key, const std::string& value) {
  if (!Put(key, value)) Debug::LogError("Preferences: refused to store key '" + key.substr(0, 64) + "'");
}

bool PreferencesStore::HasKey(const std::string& key) const { return values_.count(key) != 0; }

void PreferencesStore::DeleteKey(const std::string& key) {
  if (values_.erase(key)) {
    dirty_.insert(key);
    ++revision_;
  }
}

void PreferencesStore::DeleteAll() {
  ++revision_;
  values_.clear();
  dirty_.clear();
  clearAll_ = true;
}

std::vector<std::string> PreferencesStore::Keys() const {
  std::vector<std::string> keys;
  keys.reserve(values_.size());
  for (const auto& [k, v] : values_) keys.push_back(k);
  std::sort(keys.begin(), keys.end());
  return keys;
}

PreferencesStore::ValueType PreferencesStore::TypeOf(const std::string& key) const {
  auto it = values_.find(key);
  if (it == values_.end()) return ValueType::None;
  if (std::holds_alternative<int>(it->second)) return ValueType::Int;
  if (std::holds_alternative<float>(it->second)) return ValueType::Float;
  return ValueType::String;
}

bool PreferencesStore::SetCorruptFileAside() {
  std::string aside = FreeAsidePath(path_);
  std::error_code ec;
  fs::rename(path_, aside, ec);
  if (ec && fs::exists(path_)) {
    Debug::LogError("Preferences: cannot move the unreadable " + path_ + " aside (" + ec.message() +
                    "); preferences are not saved");
    return false;
  }
  // A journal left beside the bad file belongs to it and must not be replayed into the new one.
  for (const char* suffix : {"-wal", "-shm", "-journal"}) {
    if (fs::exists(path_ + suffix, ec)) fs::rename(path_ + suffix, aside + suffix, ec);
  }
  Debug::LogError("Preferences: the unusable " + path_ + " was kept as " + aside);
  return OpenDatabase(false, false);
}

bool PreferencesStore::Save() {
  bool saved = SaveNow();
  // A write the lasting storage refused is asked for again; until it is confirmed the progress is
  // not kept, whatever the file holds.
  if (saved && lasting_ && lasting_->Failed()) {
    lasting_->WriteAgain();
    if (!saveFailing_) Debug::LogError("Preferences: the storage did not keep " + path_ + "; it is written again");
    saved = false;
  }
  if (saved && saveFailing_) Debug::Log("Preferences: " + path_ + " is saved again");
  saveFailing_ = !saved;
  if (saved) failureTold_ = false;
  return saved;
}

bool PreferencesStore::SaveFailing() const { return saveFailing_ || (lasting_ && lasting_->Failed()); }

bool PreferencesStore::Stored() const {
  return fileState_ == FileState::Open && !saveFailing_ && !HasUnsavedChanges() && !rewriteAll_ &&
         (!lasting_ || (lasting_->Confirmed() && !lasting_->Failed()));
}

bool PreferencesStore::KeepFileInPlace() {
  if (fileState_ == FileState::None || (fileState_ == FileState::Open && !FileMoved())) return true;
  return Save();
}

bool PreferencesStore::SaveNow() {
  if (fileState_ == FileState::None) {
    dirty_.clear();
    clearAll_ = false;
    return true;
  }
  if (fileState_ == FileState::Foreign) return false;
  if (fileState_ == FileState::Open && FileMoved()) {
    Debug::LogError("Preferences: " + path_ +
                    " was removed or replaced while the game ran; everything is written to "
                    "a fresh file in its place");
    CloseDatabase();
    fileState_ = FileState::Unavailable;
  }
  // A file that could not be opened is tried again at every save (a disk full at the start, a
  // folder where the file was): once it opens, everything held goes into it.
  if (fileState_ == FileState::Unavailable && !path_.empty()) OpenDatabase(false, true);
  if (fileState_ == FileState::Corrupt && !SetCorruptFileAside()) return false;
  if (fileState_ != FileState::Open) {
    // Said once: the game saves after nearly every change.
    if (fileState_ == FileState::Unavailable && !unavailableReported_)
      Debug::LogError("Preferences: " + (path_.empty() ? std::string("no file") : path_) +
                      " is not available; preferences are not saved");
    unavailableReported_ = true;
    return false;
  }
  unavailableReported_ = false;
  if (!HasUnsavedChanges() && !rewriteAll_) return true;
  return WritePending();
}

bool PreferencesStore::WritePending() {
  // A disk that refuses once usually refuses every save after it: said once, until one succeeds.
  auto fail = [this](const char* what) {
    if (!saveFailing_)
      Debug::LogError(std::string("Preferences: saving ") + path_ + " failed at " + what + ": " + sqlite3_errmsg(db_) +
                      "; the changes are kept and saved again later");
    Exec(db_, "ROLLBACK");
    return false;
  };
  if (!Exec(db_, "BEGIN IMMEDIATE")) return fail("the start");
  if ((clearAll_ || rewriteAll_) && !Exec(db_, "DELETE FROM prefs")) return fail("clearing");

  // An update in place: a replace would delete the row first and clear any column this version
  // does not write.
  Statement upsert(db_,
                   "INSERT INTO prefs (key, type, value) VALUES (?1, ?2, ?3) "
                   "ON CONFLICT (key) DO UPDATE SET type = excluded.type, value = excluded.value");
  Statement remove(db_, "DELETE FROM prefs WHERE key = ?1");
  if (!upsert.ok() || !remove.ok()) return fail("preparing");

  auto writeKey = [&](const std::string& key) -> bool {
    auto it = values_.find(key);
    if (it == values_.end()) {
      remove.Reset();
      return remove.BindText(1, key) && remove.Step() == SQLITE_DONE;
    }
    upsert.Reset();
    if (!upsert.BindText(1, key)) return false;
    sqlite3_stmt* s = upsert.get();
    const Value& v = it->second;
    bool bound = false;
    if (auto* i = std::get_if<int>(&v)) {
      bound = sqlite3_bind_int(s, 2, kInt) == SQLITE_OK && sqlite3_bind_int(s, 3, *i) == SQLITE_OK;
    } else if (auto* f = std::get_if<float>(&v)) {
      bound = sqlite3_bind_int(s, 2, kFloat) == SQLITE_OK && sqlite3_bind_double(s, 3, *f) == SQLITE_OK;
    } else {
      bound = sqlite3_bind_int(s, 2, kString) == SQLITE_OK && upsert.BindText(3, std::get<std::string>(v));
    }
    return bound && upsert.Step() == SQLITE_DONE;
  };

  if (rewriteAll_) {
    for (const auto& [key, value] : values_)
      if (!writeKey(key)) return fail("writing");
  } else {
    for (const auto& key : dirty_)
      if (!writeKey(key)) return fail("writing");
  }
  if (!Exec(db_, "COMMIT")) return fail("commit");
  dirty_.clear();
  clearAll_ = false;
  rewriteAll_ = false;
  return true;
}

}  // namespace bg
