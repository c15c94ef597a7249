#pragma once
// berrygrove-server's commands:
//   serve [--listen ADDRESS:PORT] [--data DIR | --database URL] [--threads N] [--max-body BYTES]
//         [--max-connections N] [--sync full|normal] [--private-friends] [--cache-mib N]
//         [--connections N]
//   user add ID [--name NAME] [--friends ID,ID,...] [--data DIR | --database URL]
//   reports [--since ISO-DATE] [--json] [--data DIR | --database URL]
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "server/backend.h"
#include "server/http_server.h"
#include "server/reports_command.h"
#include "server/storage.h"

namespace bg::server {

inline constexpr unsigned kDefaultThreads = 64;
inline constexpr unsigned kDefaultPostgresConnections = 16;

struct ServeCommand {
  HttpServerSettings http;
  BackendSettings backend;
  StorageSettings storage;
  std::string feedsDir;  // the cross-promotion feeds and reports are served only with a folder
  std::string webDir;    // the game's web page, served beside the backend only with a folder
};

struct AddUserCommand {
  std::string id;
  std::string name;
  std::vector<std::string> friends;
  StorageSettings storage;
};

struct HelpCommand {};

using Command = std::variant<ServeCommand, AddUserCommand, ReportsCommand, HelpCommand>;

struct ParsedCommand {
  std::optional<Command> command;
  std::string error;  // when there is no command
};

ParsedCommand ParseCommandLine(const std::vector<std::string>& args);

extern const char* const kUsage;

// The whole program: parses, runs, and returns the exit status (0 done, 1 failed, 2 bad command
// line). `serve` runs until SIGINT or SIGTERM.
int RunCommandLine(int argc, char** argv);

}  // namespace bg::server
