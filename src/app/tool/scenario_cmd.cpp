// berrygrove-tool scenario FILE [--prefs PATH] [--backend URL] [--identity FILE] [--crosspromo URL]
#include <cstdio>
#include <iostream>
#include <string>

#include "app/common/scenario.h"
#include "app/tool/commands.h"
#include "engine/log.h"
#include "engine/resources.h"
#include "platform/http_client.h"

namespace bg::tool {

// Reads the options, parses a scenario file and runs it with stdout as its output. Both addresses
// are checked as they are read, so a bad one ends the command before the file is opened. Bad
// arguments, an unreadable file and a failed parse return 2; after that the status is whatever
// RunScenario returns.
int Scenario(int argc, char** argv) {
  std::string file;
  ScenarioOptions opts;
  for (int i = 0; i < argc; ++i) {
    std::string a = argv[i];
    // An option given last without its value fails this test, and its leading dash keeps it from
    // being taken as the file, so it ends in the usage message. A second file name ends there too.
    if (a == "--prefs" && i + 1 < argc) {
      opts.prefsPath = argv[++i];
    } else if (a == "--backend" && i + 1 < argc) {
      opts.backend = argv[++i];
      if (const std::string why = CheckHttpUrl(opts.backend); !why.empty()) {
        std::fprintf(stderr, "berrygrove-tool scenario: --backend: %s\n", why.c_str());
        return 2;
      }
    } else if (a == "--crosspromo" && i + 1 < argc) {
      opts.crosspromo = argv[++i];
      if (const std::string why = CheckHttpUrl(opts.crosspromo); !why.empty()) {
        std::fprintf(stderr, "berrygrove-tool scenario: --crosspromo: %s\n", why.c_str());
        return 2;
      }
    } else if (a == "--identity" && i + 1 < argc) {
      opts.identity = argv[++i];
    } else if (file.empty() && !a.empty() && a[0] != '-') {
      file = a;
    } else {
      std::fprintf(
          stderr,
          "usage: berrygrove-tool scenario FILE [--prefs PATH] [--backend URL] [--identity FILE] [--crosspromo URL]\n");
      return 2;
    }
  }
  if (file.empty()) {
    std::fprintf(
        stderr,
        "usage: berrygrove-tool scenario FILE [--prefs PATH] [--backend URL] [--identity FILE] [--crosspromo URL]\n");
    return 2;
  }
  auto text = ReadFileText(file);
  if (!text) {
    std::fprintf(stderr, "berrygrove-tool: cannot read %s\n", file.c_str());
    return 2;
  }
  // Qualified because the function's own name hides the type inside bg::tool.
  bg::Scenario s;
  std::string error;
  if (!ParseScenario(*text, s, error)) {
    std::fprintf(stderr, "%s: %s\n", file.c_str(), error.c_str());
    return 2;
  }
  Debug::SetEcho(false);
  const int rc = RunScenario(s, opts, std::cout, error);
  if (rc != 0) std::fprintf(stderr, "%s: %s\n", file.c_str(), error.c_str());
  return rc;
}

}  // namespace bg::tool
