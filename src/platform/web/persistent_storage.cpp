#include "platform/web/persistent_storage.h"

#include <emscripten.h>
#include <sqlite3.h>

#include <cstring>

#include "engine/log.h"

namespace bg::WebStorage {
namespace {

std::function<void(bool)> gReady;

EM_JS(void, bg_storage_mount, (const char* folder), {
  var dir = UTF8ToString(folder);
  // Writes are numbered as they are asked for; `confirmed` is the last one the browser has put on
  // its disk, `failed` says the last attempt was refused.
  Module.bgStorage = {dir : dir, busy : false, again : false, asked : 0, confirmed : 0, failed : false};
  // The browser may report a write complete while it still sits in the system's cache; a strict
  // write is reported once it is on the disk, which is what the game calls saved.
  var getDB = IDBFS.getDB;
  IDBFS.getDB = function(name, callback) {
    getDB(
        name, function(err, db) {
          if (db && !db.bgStrict) {
            var transaction = db.transaction.bind(db);
            db.transaction = function(stores, mode) {
              return mode == 'readwrite' ? transaction(stores, mode, {durability : 'strict'})
                                         : transaction(stores, mode);
            };
            db.bgStrict = true;
          }
          callback(err, db);
        });
  };
  try {
    FS.mkdirTree(dir);
    FS.mount(IDBFS, {}, dir);
  } catch (e) {
    Module.ccall('bg_web_storage_ready', null, ['number'], [0]);
    return;
  }
  FS.syncfs(
      true, function(err) {
        if (err) console.warn('stored game data could not be read: ' + err);
        Module.ccall('bg_web_storage_ready', null, ['number'], [err ? 0 : 1]);
      });
});

// One write at a time; a flush asked for while one runs makes one more after it, which carries
// everything written meanwhile.
EM_JS(void, bg_storage_flush, (), {
  var s = Module.bgStorage;
  if (!s) return;
  ++s.asked;
  if (s.busy) {
    s.again = true;
    return;
  }
  s.busy = true;
  var failures = 0;
  var run = function() {
    s.again = false;
    // The folder is read once the database answers, after every write asked for until now.
    var upTo = s.asked;
    FS.syncfs(
        false, function(err) {
          // A file removed while the folder was being read (SQLite's journal, at the end of a
          // commit) fails the whole write: the next one, at once, finds the folder settled.
          if (err && ++failures < 5) {
            s.again = true;
          } else if (err) {
            console.warn('game data could not be written: ' + err);
            s.failed = true;
          } else {
            failures = 0;
            s.failed = false;
            s.confirmed = upTo;
          }
          if (s.again) {
            run();
          } else {
            s.busy = false;
            if (Module.bgOnStored) Module.bgOnStored();
          }
        });
  };
  run();
});

EM_JS(int, bg_storage_pending, (), {
  var s = Module.bgStorage;
  return s && (s.busy || s.again) ? 1 : 0;
});

EM_JS(int, bg_storage_confirmed, (), {
  var s = Module.bgStorage;
  return s && !s.failed && s.confirmed >= s.asked ? 1 : 0;
});

EM_JS(int, bg_storage_failed, (), {
  var s = Module.bgStorage;
  return s && s.failed ? 1 : 0;
});

// SQLite's files go through the default VFS with one change: a sync also writes the folder back.
sqlite3_vfs gVfs;
sqlite3_vfs* gBase = nullptr;
sqlite3_io_methods gMethods;
const sqlite3_io_methods* gBaseMethods = nullptr;

struct File {
  sqlite3_file base;
  sqlite3_file* real() { return reinterpret_cast<sqlite3_file*>(this + 1); }
};

File* Of(sqlite3_file* f) { return reinterpret_cast<File*>(f); }

int Close(sqlite3_file* f) { return Of(f)->real()->pMethods ? Of(f)->real()->pMethods->xClose(Of(f)->real()) : 0; }
int Read(sqlite3_file* f, void* b, int n, sqlite3_int64 o) {
  return Of(f)->real()->pMethods->xRead(Of(f)->real(), b, n, o);
}
int Write(sqlite3_file* f, const void* b, int n, sqlite3_int64 o) {
  return Of(f)->real()->pMethods->xWrite(Of(f)->real(), b, n, o);
}
int Truncate(sqlite3_file* f, sqlite3_int64 n) { return Of(f)->real()->pMethods->xTruncate(Of(f)->real(), n); }
int Sync(sqlite3_file* f, int flags) {
  const int rc = Of(f)->real()->pMethods->xSync(Of(f)->real(), flags);
  if (rc == SQLITE_OK) Flush();
  return rc;
}
int FileSize(sqlite3_file* f, sqlite3_int64* n) { return Of(f)->real()->pMethods->xFileSize(Of(f)->real(), n); }
int Lock(sqlite3_file* f, int l) { return Of(f)->real()->pMethods->xLock(Of(f)->real(), l); }
int Unlock(sqlite3_file* f, int l) { return Of(f)->real()->pMethods->xUnlock(Of(f)->real(), l); }
int CheckLock(sqlite3_file* f, int* out) { return Of(f)->real()->pMethods->xCheckReservedLock(Of(f)->real(), out); }
int Control(sqlite3_file* f, int op, void* arg) {
  return Of(f)->real()->pMethods->xFileControl(Of(f)->real(), op, arg);
}
int SectorSize(sqlite3_file* f) { return Of(f)->real()->pMethods->xSectorSize(Of(f)->real()); }
int Characteristics(sqlite3_file* f) { return Of(f)->real()->pMethods->xDeviceCharacteristics(Of(f)->real()); }

int OpenFile(sqlite3_vfs*, const char* name, sqlite3_file* f, int flags, int* outFlags) {
  File* w = Of(f);
  std::memset(w->real(), 0, static_cast<size_t>(gBase->szOsFile));
  w->base.pMethods = nullptr;
  const int rc = gBase->xOpen(gBase, name, w->real(), flags, outFlags);
  if (rc != SQLITE_OK) return rc;
  gBaseMethods = w->real()->pMethods;
  gMethods.iVersion = 1;  // no shared memory or memory maps: one page holds the file
  gMethods.xClose = Close;
  gMethods.xRead = Read;
  gMethods.xWrite = Write;
  gMethods.xTruncate = Truncate;
  gMethods.xSync = Sync;
  gMethods.xFileSize = FileSize;
  gMethods.xLock = Lock;
  gMethods.xUnlock = Unlock;
  gMethods.xCheckReservedLock = CheckLock;
  gMethods.xFileControl = Control;
  gMethods.xSectorSize = SectorSize;
  gMethods.xDeviceCharacteristics = Characteristics;
  w->base.pMethods = &gMethods;
  return SQLITE_OK;
}

int Delete(sqlite3_vfs*, const char* name, int syncDir) {
  const int rc = gBase->xDelete(gBase, name, syncDir);
  if (rc == SQLITE_OK) Flush();
  return rc;
}

void InstallVfs() {
  if (gBase) return;
  gBase = sqlite3_vfs_find(nullptr);
  if (!gBase) return;
  gVfs = *gBase;
  gVfs.zName = "berrygrove-idb";
  gVfs.szOsFile = static_cast<int>(sizeof(File)) + gBase->szOsFile;
  gVfs.xOpen = OpenFile;
  gVfs.xDelete = Delete;
  sqlite3_vfs_register(&gVfs, 1);
}

}  // namespace

extern "C" EMSCRIPTEN_KEEPALIVE void bg_web_storage_ready(int persistent) {
  if (!persistent)
    Debug::LogWarning("the browser keeps no stored game data here: progress lasts until the page closes");
  auto ready = std::move(gReady);
  gReady = nullptr;
  if (ready) ready(persistent != 0);
}

void Mount(const std::string& folder, std::function<void(bool)> ready) {
  InstallVfs();
  gReady = std::move(ready);
  bg_storage_mount(folder.c_str());
}

void Flush() { bg_storage_flush(); }

int PendingFlushes() { return bg_storage_pending(); }

bool Confirmed() { return bg_storage_confirmed() != 0; }

bool Failed() { return bg_storage_failed() != 0; }

std::shared_ptr<PreferencesStore::LastingStorage> Lasting() {
  struct Browser : PreferencesStore::LastingStorage {
    bool Confirmed() const override { return WebStorage::Confirmed(); }
    bool Failed() const override { return WebStorage::Failed(); }
    void WriteAgain() override { Flush(); }
  };
  return std::make_shared<Browser>();
}

}  // namespace bg::WebStorage
