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
  // for another reason (a full disk, permissions, locked) is left alone and Save reports failure,
  // trying to open it again at every Save. Once it opens, everything held is written to it, unless
  // it holds preferences that were never read (it could not be read at the start): those are the
  // player's, and are left as they are.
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
  // could not be written; they stay pending and the next Save tries again. A file removed or
  // replaced (by a folder, say) since it was opened is noticed here: the whole store is written
  // again into a fresh file in its place, or, while none can be made there, the save fails.
  bool Save();
  // What Save does about a file removed or replaced, without waiting for a change to save: true
  // when the file is in place (again), false while it cannot be.
  bool KeepFileInPlace();
  // True from a Save that could not write until one that could, or while the lasting storage
  // refuses what was written: what the player did meanwhile is held in memory only.
  bool SaveFailing() const;

  // Storage that keeps the file only once it confirms a write, some moments after the commit (a web
  // page's): Save stays quick and frames go on, and the store counts a save as stored when the
  // storage has confirmed it.
  struct LastingStorage {
    virtual ~LastingStorage() = default;
    // Every write asked for so far has been confirmed.
    virtual bool Confirmed() const = 0;
    // The last write was refused.
    virtual bool Failed() const = 0;
    virtual void WriteAgain() = 0;
  };
  void UseLastingStorage(std::shared_ptr<LastingStorage> storage) { lasting_ = std::move(storage); }
  // Everything saved so far is kept by the file's storage: on the desktop once Save has returned
  // true (the commit is flushed), with lasting storage once it has confirmed the write too. Never
  // for a store with no file.
  bool Stored() const;
  // Whether the player was told of the failing saves under way, so that the next screen does not
  // tell them again; forgotten when a save works.
  bool FailureTold() const { return failureTold_; }
  void SetFailureTold() { failureTold_ = true; }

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
  using Table = std::unordered_map<std::string, Value>;
  // Unavailable: not open, tried again at every Save. Foreign: holds preferences never read, left
  // alone for good.
  enum class FileState { None, Open, Corrupt, Unavailable, Foreign };
  struct FileId {
    unsigned long long device = 0, inode = 0;
    bool operator==(const FileId&) const = default;
  };

  PreferencesStore() = default;
  bool Put(const std::string& key, Value value);
  bool OpenDatabase(bool first, bool quiet);
  bool TakeOpenedFile(bool again, Table loaded);
  bool FileMoved();
  int CheckIntegrity(std::string& damage);
  int LoadAll(Table& into);
  bool SaveNow();
  bool WritePending();
  bool SetCorruptFileAside();
  void CloseDatabase();

  std::string path_;
  sqlite3* db_ = nullptr;
  FileState fileState_ = FileState::None;
  Table values_;
  std::set<std::string> dirty_;  // keys written or deleted since the last Save
  bool clearAll_ = false;        // DeleteAll since the last Save
  bool rewriteAll_ = false;      // the file must receive the whole table (fresh file)
  bool unavailableReported_ = false;
  // The values held started from the file's content (all of it, or it was empty), which is the
  // file `readFile_` names.
  bool readFromFile_ = false;
  FileId readFile_;
  uint64_t revision_ = 0;
  bool saveFailing_ = false;
  bool failureTold_ = false;
  std::shared_ptr<LastingStorage> lasting_;
};

}  // namespace bg
