/*
 * Checks an address, then passes it to the installed launcher or, when none is installed, to
 * xdg-open as a separate process. Refusals and failed launches are logged in escaped form. Child
 * process ids are remembered between calls, and each new launch first collects the children that
 * have ended.
 */
#include "platform/links.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <vector>

#include "engine/log.h"

extern char** environ;

namespace bg::Links {
namespace {

// Must be lower case: StartsWithNoCase() lowers only the address, not the prefix.
constexpr std::string_view kSchemes[] = {"http://", "https://", "market://"};

bool StartsWithNoCase(std::string_view s, std::string_view prefix) {
  if (s.size() < prefix.size()) return false;
  for (size_t i = 0; i < prefix.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(s[i])) != prefix[i]) return false;
  return true;
}

// An address as it may be written to the log: what is not printable shows as \xNN, and a very
// long one is cut.
std::string Printable(std::string_view url) {
  // Each byte becomes two hex digits, high half first: a newline, 0x0a, shows as \x0a.
  static const char* kHex = "0123456789abcdef";
  std::string out;
  for (unsigned char c : url.substr(0, 200)) {
    if (c >= 0x20 && c < 0x7f) {
      out += static_cast<char>(c);
    } else {
      out += "\\x";
      out += kHex[c >> 4];
      out += kHex[c & 15];
    }
  }
  if (url.size() > 200) out += "...";
  return out;
}

// A local static is built on first use, so a launcher can be set even during static
// initialisation.
Launcher& Installed() {
  static Launcher launcher;
  return launcher;
}

std::vector<pid_t>& Spawned() {
  static std::vector<pid_t> pids;
  return pids;
}

// Asks about each remembered pid rather than any child, so exit statuses of other children are
// left for their own waiters. With WNOHANG a running child gives 0 and stays listed; ECHILD means
// there is nothing left to wait for, so the pid is dropped.
void ReapEnded() {
  auto& pids = Spawned();
  pids.erase(std::remove_if(pids.begin(), pids.end(),
                            [](pid_t pid) {
                              int status = 0;
                              const pid_t r = ::waitpid(pid, &status, WNOHANG);
                              return r == pid || (r < 0 && errno == ECHILD);
                            }),
             pids.end());
}

}  // namespace

bool IsOpenable(std::string_view url, std::string* why) {
  auto refuse = [why](const char* reason) {
    if (why) *why = reason;
    return false;
  };
  if (url.size() > kMaxLength) return refuse("the address is too long");
  const std::string_view* scheme = nullptr;
  for (const std::string_view& s : kSchemes)
    if (StartsWithNoCase(url, s)) scheme = &s;
  if (!scheme) return refuse("only http, https and store addresses are opened");
  if (url.size() == scheme->size()) return refuse("the address names nothing after its scheme");
  for (unsigned char c : url)
    if (c <= 0x20 || c >= 0x7f) return refuse("the address holds spaces, control characters or non-ASCII bytes");
  return true;
}

bool OpenURL(const std::string& url) {
  std::string why;
  if (!IsOpenable(url, &why)) {
    Debug::LogError("refused to open link (" + why + "): " + Printable(url));
    return false;
  }
  const Launcher& launcher = Installed();
  const bool taken = launcher ? launcher(url) : SpawnOpener(url);
  if (!taken) Debug::LogError("could not open link: " + Printable(url));
  return taken;
}

void SetLauncher(Launcher launcher) { Installed() = std::move(launcher); }

bool SpawnOpener(const std::string& url) {
  ReapEnded();
  posix_spawn_file_actions_t actions;
  posix_spawnattr_t attr;
  if (posix_spawn_file_actions_init(&actions) != 0) return false;
  if (posix_spawnattr_init(&attr) != 0) {
    posix_spawn_file_actions_destroy(&actions);
    return false;
  }
  // The browser must not read the game's terminal, nor inherit what the game blocked or ignored.
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  // A blocked mask and ignored signals both survive exec, so the child gets an empty mask and
  // default actions for these three signals.
  sigset_t none, defaults;
  sigemptyset(&none);
  sigemptyset(&defaults);
  sigaddset(&defaults, SIGPIPE);
  sigaddset(&defaults, SIGINT);
  sigaddset(&defaults, SIGTERM);
  posix_spawnattr_setsigmask(&attr, &none);
  posix_spawnattr_setsigdefault(&attr, &defaults);
  short flags = POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF;
#ifdef POSIX_SPAWN_SETSID
  flags |= POSIX_SPAWN_SETSID;  // closing the game's terminal does not close the browser
#endif
  posix_spawnattr_setflags(&attr, flags);

  std::string program = "xdg-open";
  // argv needs writable char pointers, hence local copies, which must live until the spawn
  // returns.
  std::string address = url;
  char* argv[] = {program.data(), address.data(), nullptr};
  pid_t pid = 0;
  // The error comes back as the return value, not in errno.
  const int err = posix_spawnp(&pid, program.c_str(), &actions, &attr, argv, environ);
  posix_spawnattr_destroy(&attr);
  posix_spawn_file_actions_destroy(&actions);
  if (err != 0) {
    Debug::LogError(std::string("could not start xdg-open: ") + std::strerror(err));
    return false;
  }
  // Remembered so that a later call can reap it; success here means only that the process was
  // started.
  Spawned().push_back(pid);
  return true;
}

}  // namespace bg::Links
