#pragma once
// The player's key-value preferences: integers, floats and strings by key, kept in one SQLite file.
//
// Every value lives in memory; reads never touch the disk. Writes change memory only and are
// written out by Save(), all changes since the previous Save in one durable transaction, so a
// crash in the middle of a save leaves the previously saved state intact.
//
// Nothing is saved on its own: values set and not saved are gone when the process ends, and the
// destructor does NOT save. The game flushes explicitly right after the writes that matter.
//
// A key holds one type at a time; setting it with another type replaces the value. Reading a key
// with the wrong type answers the default, as if the key were absent.
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <unordered_map>
#include <variant>
#include <vector>

struct sqlite3;

namespace bg {

class PreferencesStore {
 public:
  // Longest key and longest string value a write accepts; longer ones are refused.
  static constexpr size_t kMaxKeyBytes = 1024;
  static constexpr size_t kMaxStringBytes = 1 << 20;

  // Opens (creating folders and file as needed) the store kept in `path`. A file that cannot be
  // read is reported with Debug::LogError and the store starts empty, in memory only: the file is
  // never deleted. A file that is not a database (or is damaged) is set aside, byte for byte as it
  // was found, as `path` + ".corrupt" at the first Save and a fresh file takes its place (with
  // every value that could still be read from the damaged one); a file that could not be opened
  // for another reason (permissions, locked) is left alone and Save reports failure.
  static std::shared_ptr<PreferencesStore> OpenFile(const std::string& path);
  // A store with no file: Save succeeds and keeps nothing.
  static std::shared_ptr<PreferencesStore> InMemory();

  ~PreferencesStore();
  PreferencesStore(const PreferencesStore&) = delete;
  PreferencesStore& operator=(const PreferencesStore&) = delete;

  int GetInt(const std::string& key, int defaultValue = 0) const;
  float GetFloat(const std::string& key, float defaultValue = 0.0f) const;
  std::string GetString(const std::string& key, const std::string& defaultValue = "") const;

  // Plain writes never report failure to the caller: a refused write (empty or oversized key,
  // oversized string) is logged and dropped.
  void SetInt(const std::string& key, int value);
  void SetFloat(const std::string& key, float value);
  void SetString(const std::string& key, const std::string& value);
  // Guarded writes: the same, but a refused write answers false instead of logging.
  bool TrySetInt(const std::string& key, int value);
  bool TrySetFloat(const std::string& key, float value);
  bool TrySetString(const std::string& key, const std::string& value);

  bool HasKey(const std::string& key) const;
  void DeleteKey(const std::string& key);
  void DeleteAll();

  // Writes every change since the last Save. False (and an error in the log) when the changes
  // could not be written; they stay pending and the next Save tries again.
  bool Save();
  // True from a Save that could not write until one that could: what the player did meanwhile is
  // held in memory only.
  bool SaveFailing() const { return saveFailing_; }

  // Keys currently held, sorted (for tools and diagnostics).
  std::vector<std::string> Keys() const;
  // The type of the value a key holds (None when absent), so a tool can read every key back.
  enum class ValueType { None, Int, Float, String };
  ValueType TypeOf(const std::string& key) const;
  // The file behind the store; empty for an in-memory store.
  const std::string& path() const { return path_; }
  // Changes not yet written by Save.
  bool HasUnsavedChanges() const { return clearAll_ || !dirty_.empty(); }
  // Goes up with every change of a value, so a label showing one can tell cheaply that it is
  // still right.
  uint64_t revision() const { return revision_; }

 private:
  using Value = std::variant<int, float, std::string>;
  enum class FileState { None, Open, Corrupt, Unavailable };

  PreferencesStore() = default;
  bool Put(const std::string& key, Value value);
  bool OpenDatabase();
  int CheckIntegrity(std::string& damage);
  int LoadAll();
  bool SaveNow();
  bool WritePending();
  bool SetCorruptFileAside();
  void CloseDatabase();

  std::string path_;
  sqlite3* db_ = nullptr;
  FileState fileState_ = FileState::None;
  std::unordered_map<std::string, Value> values_;
  std::set<std::string> dirty_;  // keys written or deleted since the last Save
  bool clearAll_ = false;        // DeleteAll since the last Save
  bool rewriteAll_ = false;      // the file must receive the whole table (fresh file)
  bool unavailableReported_ = false;
  uint64_t revision_ = 0;
  bool saveFailing_ = false;
};

}  // namespace bg
