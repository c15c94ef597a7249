#pragma once
// Opening an address in the system browser (or the store): the privacy policy, the game's store
// page, the maker's other games. The address is handed to the desktop's opener as one argument of
// a program started without a shell, so nothing in it is ever read as a command; and only web
// addresses and the store's own scheme are opened at all.
#include <functional>
#include <string>
#include <string_view>

namespace bg::Links {

// Whether `url` may be opened: "http://", "https://" or "market://" (the store) followed by
// something, printable ASCII only (no spaces, no control characters), at most kMaxLength bytes.
// When it may not, `why` (if given) says why.
constexpr size_t kMaxLength = 2048;
bool IsOpenable(std::string_view url, std::string* why = nullptr);

// Opens `url` through the launcher; a refused address is logged and not opened. True when the
// launcher took it (the browser itself may still fail to show it).
bool OpenURL(const std::string& url);

// What starts the opener: by default "xdg-open URL", found on PATH and spawned without a shell,
// not waited for. Tests put their own in place; an empty function restores the default.
using Launcher = std::function<bool(const std::string& url)>;
void SetLauncher(Launcher launcher);

// The default launcher, reachable on its own so that a test can run it against an opener of its
// own on PATH. Openers that have ended are reaped here, so none is left a zombie for long.
bool SpawnOpener(const std::string& url);

}  // namespace bg::Links
