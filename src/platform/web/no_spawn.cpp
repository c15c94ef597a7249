// A page cannot start programs: links open in a new tab (the launcher the page installs), so the
// desktop's opener, still linked in, finds no way to start one.
#include <spawn.h>

#include <cerrno>

extern "C" int posix_spawnp(pid_t*, const char*, const posix_spawn_file_actions_t*, const posix_spawnattr_t*,
                            char* const[], char* const[]) {
  return ENOSYS;
}
