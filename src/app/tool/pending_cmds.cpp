// Commands whose machinery is still being built; each says so plainly instead of pretending.
#include <cstdio>

#include "app/tool/commands.h"

namespace bg::tool {
namespace {
int NotYet(const char* name) {
  std::fprintf(stderr, "berrygrove-tool: '%s' is not available in this build yet\n", name);
  return 2;
}
}  // namespace
int ArtSheet(int, char**) { return NotYet("art"); }
}  // namespace bg::tool
