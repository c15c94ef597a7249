#pragma once
// The game's files in a web page live in the browser's IndexedDB (emscripten's IDBFS): the folder
// is read in once before the game starts, and every time SQLite syncs a file (the end of each
// committed save) the folder is written back, so what the store calls saved is on its way to
// the browser's disk at once rather than at some later moment.
#include <functional>
#include <string>

namespace bg::WebStorage {

// Mounts `folder` on IndexedDB and calls `ready` once what was stored there before is in place
// (with false when the browser gives no persistent storage: the game then plays from memory).
void Mount(const std::string& folder, std::function<void(bool persistent)> ready);

// Writes the folder back to IndexedDB now (a write already under way is followed by one more).
void Flush();

// Writes under way or asked for and not yet done.
int PendingFlushes();

}  // namespace bg::WebStorage
