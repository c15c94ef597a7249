#pragma once
// The game's files in a web page live in the browser's IndexedDB (emscripten's IDBFS): the folder
// is read in once before the game starts, and every time SQLite syncs a file (the end of each
// committed save) the folder is written back. The write finishes a few moments after the commit;
// the store counts a save as stored only once the browser confirms it.
#include <functional>
#include <memory>
#include <string>

#include "platform/prefs_store.h"

namespace bg::WebStorage {

// Mounts `folder` on IndexedDB and calls `ready` once what was stored there before is in place
// (with false when the browser gives no persistent storage: the game then plays from memory).
void Mount(const std::string& folder, std::function<void(bool persistent)> ready);

// Writes the folder back to IndexedDB now (a write already under way is followed by one more).
void Flush();

// Writes under way or asked for and not yet done.
int PendingFlushes();

// Every write asked for so far is on the browser's disk.
bool Confirmed();
// The last write was refused (after a few tries); the next Flush tries again.
bool Failed();

// The same, as the preferences store asks it, so that what the game calls saved is what the
// browser has confirmed.
std::shared_ptr<PreferencesStore::LastingStorage> Lasting();

}  // namespace bg::WebStorage
