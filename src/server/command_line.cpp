/*
 * Turns the program's arguments into one typed command and runs it. RunCommandLine hands the words
 * to ParseCommandLine, which picks a parser and gets back either a command or an error text. The
 * parsers read through Options, which remembers the first complaint, so they can run on and check
 * for errors at the end. Parsing opens no storage; that is left to the run functions. The exit
 * code is 2 for a command line that does not parse, and 1 when adding a user or serving fails.
 */
#include "server/command_line.h"

#include <pthread.h>
#include <signal.h>

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <iostream>
#include <thread>

#include "server/feed_service.h"
#include "server/ids.h"
#include "server/server_log.h"
#include "server/tokens.h"
#include "server/web_files.h"

namespace bg::server {

// Goes to standard output when help is asked for and to standard error after a parse error. Option
// names and defaults are written out here by hand, so a change in the parsers needs one here too.
const char* const kUsage =
    "usage:\n"
    "  berrygrove-server serve [--listen ADDRESS:PORT] [--data DIR | --database URL]\n"
    "                          [--threads N] [--max-body BYTES] [--max-connections N] [--sync full|normal]\n"
    "                          [--private-friends] [--feeds DIR] [--cache-mib N] [--connections N]\n"
    "                          [--web DIR]\n"
    "  berrygrove-server user add ID [--name NAME] [--friends ID,ID,...] [--data DIR | --database URL]\n"
    "  berrygrove-server reports [--since ISO-DATE] [--json] [--data DIR | --database URL]\n"
    "\n"
    "serve answers the game's backend requests; it listens on 127.0.0.1:8080 unless --listen says\n"
    "otherwise and prints the address once it is ready. Records are kept in DIR/backend.db (default\n"
    "$XDG_DATA_HOME/berrygrove-server), or in PostgreSQL with --database postgresql://...\n"
    "user add creates an account and prints its token, which is shown only this once.\n"
    "With --feeds, serve also answers the games' cross-promotion feeds from DIR and keeps their usage\n"
    "reports, which reports counts per game and report type.\n"
    "With --web, serve also serves the game's web page (make web builds it into build-web) at the\n"
    "same address: GET answers files of DIR, the backend takes the posts.\n";

namespace {

// The options after the command words: "--name value" or "--name=value" for those that take a
// value, bare names for flags.
class Options {
 public:
  // Sorts all the words at once into options and positional arguments. "first" is the index after
  // the command words: 1 for "serve", 2 for "user add". A complaint does not stop the loop; the
  // caller has to look at error() afterwards.
  Options(const std::vector<std::string>& args, size_t first, std::vector<std::string> valued,
          std::vector<std::string> flags) {
    const auto known = [](const std::vector<std::string>& names, const std::string& n) {
      return std::find(names.begin(), names.end(), n) != names.end();
    };
    for (size_t i = first; i < args.size(); ++i) {
      const std::string& a = args[i];
      // Only a double dash marks an option, so a word like "-x" counts as a positional argument.
      if (a.rfind("--", 0) != 0) {
        positional_.push_back(a);
        continue;
      }
      // Only the first '=' splits, so a value may hold more of them, as a database URL with
      // parameters does. Without one, eq is npos and substr returns the whole word.
      const size_t eq = a.find('=');
      const std::string name = a.substr(0, eq);
      if (known(flags, name)) {
        if (eq != std::string::npos) Fail(name + " takes no value");
        values_.emplace_back(name, "");
      } else if (!known(valued, name)) {
        Fail("unknown option " + name);
      } else if (eq != std::string::npos) {
        values_.emplace_back(name, a.substr(eq + 1));
      } else if (i + 1 < args.size()) {
        // The next word is taken as the value whatever it looks like, and ++i keeps the loop from
        // reading it again.
        values_.emplace_back(name, args[++i]);
      } else {
        Fail(name + " needs a value");
      }
    }
  }

  // The option's value when it was given (once).
  std::optional<std::string> Take(const std::string& name) {
    // Taking an option removes it from the list, so a second Take of the same name finds nothing.
    // The walk goes on after a match in order to notice a repeated option.
    std::optional<std::string> found;
    for (auto it = values_.begin(); it != values_.end();) {
      if (it->first != name) {
        ++it;
        continue;
      }
      if (found) Fail(name + " is given twice");
      found = it->second;
      it = values_.erase(it);
    }
    return found;
  }
  bool TakeFlag(const std::string& name) { return Take(name).has_value(); }

  const std::string& error() const { return error_; }
  std::vector<std::string>& positional() { return positional_; }
  void Fail(std::string error) {
    // The first complaint is kept, as later ones may only follow from it. The text must not be
    // empty, because an empty error means that all went well.
    if (error_.empty()) error_ = std::move(error);
  }

 private:
  // In the order given, repeats included, until Take removes them; a flag is stored with an empty
  // value.
  std::vector<std::pair<std::string, std::string>> values_;
  std::vector<std::string> positional_;
  std::string error_;
};

// Leaves "out" as it was when the option is absent or refused, so the caller puts the default
// there first. Both bounds are allowed values.
template <typename T>
void TakeNumber(Options& options, const std::string& name, T& out, T low, T high) {
  const auto text = options.Take(name);
  if (!text) return;
  T value{};
  const auto [end, ec] = std::from_chars(text->data(), text->data() + text->size(), value);
  // from_chars stops at the first character that does not fit, so the comparison with the end is
  // what refuses "8x". A number too large for T comes back as an error code, and an unsigned T
  // takes no minus sign.
  if (text->empty() || ec != std::errc() || end != text->data() + text->size() || value < low || value > high) {
    options.Fail(name + " takes a number from " + std::to_string(low) + " to " + std::to_string(high));
    return;
  }
  out = value;
}

// With neither option the defaults in "storage" stand. Values are stored even after a complaint,
// because the parser's closing error check discards the whole command.
void TakeStorage(Options& options, StorageSettings& storage) {
  const auto data = options.Take("--data");
  const auto database = options.Take("--database");
  if (data && database) options.Fail("give either --data or --database, not both");
  if (data) {
    if (data->empty()) options.Fail("--data needs a folder");
    storage.dataDir = *data;
  }
  if (database) {
    if (!IsPostgresUrl(*database)) options.Fail("--database takes a postgresql:// URL");
    storage.databaseUrl = *database;
  }
}

// Builds a result without a command, unlike Options::Fail, which only notes the complaint and lets
// parsing go on.
ParsedCommand Fail(std::string error) { return ParsedCommand{std::nullopt, std::move(error)}; }

// The order of steps matters: the storage options are read before --sync, which depends on them,
// and the thread count before the default number of connections, which is derived from it.
ParsedCommand ParseServe(const std::vector<std::string>& args) {
  Options options(args, 1,
                  {"--listen", "--data", "--database", "--threads", "--max-body", "--max-connections", "--sync",
                   "--cache-mib", "--connections", "--feeds", "--web"},
                  {"--private-friends"});
  ServeCommand serve;
  // A request thread waits while the commit holding its push is synced; the pushes that come in
  // meanwhile on the other threads share the next commit, so more threads than cores pay.
  serve.http.threads = kDefaultThreads;
  if (const auto listen = options.Take("--listen")) {
    std::string error;
    if (auto address = ParseListenAddress(*listen, error)) {
      serve.http.address = *address;
    } else {
      options.Fail("--listen: " + error);
    }
  }
  TakeStorage(options, serve.storage);
  TakeNumber<unsigned>(options, "--threads", serve.http.threads, 1, 256);
  // From 1 KiB to 64 MiB, as 64 << 20 is 67108864 bytes.
  TakeNumber<size_t>(options, "--max-body", serve.http.maxBodyBytes, 1024, size_t{64} << 20);
  TakeNumber<unsigned>(options, "--max-connections", serve.http.maxConnections, 1, 100000);
  TakeNumber<unsigned>(options, "--cache-mib", serve.storage.cacheMib, 0, 1u << 20);
  serve.backend.privateFriends = options.TakeFlag("--private-friends");
  if (const auto feeds = options.Take("--feeds")) {
    // An empty folder name would look to RunServe as if the option had not been given, so
    // "--feeds=" is refused here; --web is treated the same way.
    if (feeds->empty()) options.Fail("--feeds needs a folder");
    serve.feedsDir = *feeds;
  }
  if (const auto web = options.Take("--web")) {
    if (web->empty()) options.Fail("--web needs a folder");
    serve.webDir = *web;
  }
  if (const auto sync = options.Take("--sync")) {
    if (*sync != "full" && *sync != "normal") options.Fail("--sync is full or normal");
    if (!serve.storage.databaseUrl.empty()) options.Fail("--sync is for the SQLite storage");
    // Set only when --sync is given; otherwise the default of the storage settings stands.
    serve.storage.syncEveryCommit = *sync == "full";
  }
  // PostgreSQL takes 100 connections by default, for every process that shares the database.
  serve.storage.connections = serve.storage.databaseUrl.empty()
                                  ? serve.http.threads
                                  : std::min(serve.http.threads, kDefaultPostgresConnections);
  // Read after the default is worked out, so an explicit number replaces it: SQLite with --threads
  // 12 gets 12 connections unless this says otherwise.
  TakeNumber<unsigned>(options, "--connections", serve.storage.connections, 1, 1024);
  if (!options.positional().empty()) options.Fail("serve takes no argument " + options.positional().front());
  if (!options.error().empty()) return Fail(options.error());
  return ParsedCommand{Command(serve), ""};
}

ParsedCommand ParseAddUser(const std::vector<std::string>& args) {
  Options options(args, 2, {"--name", "--friends", "--data", "--database"}, {});
  AddUserCommand add;
  if (options.positional().size() != 1) options.Fail("user add takes one user id");
  // Checked early because front() below needs the one positional argument to be there.
  if (!options.error().empty()) return Fail(options.error());
  add.id = options.positional().front();
  if (!IsValidUserId(add.id)) {
    options.Fail("a user id is 1 to " + std::to_string(kMaxUserIdBytes) + " letters, digits, '.', '_' or '-'");
  }
  if (const auto name = options.Take("--name")) {
    if (!IsValidName(*name)) options.Fail("--name takes up to " + std::to_string(kMaxNameBytes) + " bytes of text");
    add.name = *name;
  }
  if (const auto friends = options.Take("--friends")) {
    size_t start = 0;
    // The "<=" lets an empty last piece be seen. "a,b" has size 3: start goes 0, 2, 4 and the loop
    // ends. "a,b," has size 4, so start 4 gives one more round with an empty id, which is not a
    // valid one.
    while (start <= friends->size()) {
      size_t end = friends->find(',', start);
      if (end == std::string::npos) end = friends->size();
      const std::string id = friends->substr(start, end - start);
      start = end + 1;
      if (!IsValidUserId(id)) {
        options.Fail("--friends takes user ids separated by commas");
        break;
      }
      // A friend listed twice is kept once, at the first place.
      if (std::find(add.friends.begin(), add.friends.end(), id) == add.friends.end()) add.friends.push_back(id);
    }
  }
  TakeStorage(options, add.storage);
  // One connection is enough: the command makes a single call to the storage and ends.
  add.storage.connections = 1;
  if (!options.error().empty()) return Fail(options.error());
  return ParsedCommand{Command(add), ""};
}

ParsedCommand ParseReports(const std::vector<std::string>& args) {
  Options options(args, 1, {"--since", "--data", "--database"}, {"--json"});
  ReportsCommand reports;
  if (const auto since = options.Take("--since")) {
    if (const auto time = ParseIsoDate(*since)) {
      reports.since = *time;
      // The text is kept as typed beside the parsed time.
      reports.sinceText = *since;
    } else {
      options.Fail("--since takes a date, 2027-01-31 or 2027-01-31T18:30:00 (UTC)");
    }
  }
  reports.json = options.TakeFlag("--json");
  TakeStorage(options, reports.storage);
  reports.storage.connections = 1;
  if (!options.positional().empty()) options.Fail("reports takes no argument " + options.positional().front());
  if (!options.error().empty()) return Fail(options.error());
  return ParsedCommand{Command(reports), ""};
}

int RunAddUser(const AddUserCommand& add) {
  try {
    const std::unique_ptr<Storage> storage = OpenStorage(add.storage);
    const std::string token = NewToken();
    // Only the digest goes into the account, so the token cannot be read back from the storage
    // later.
    Account account{add.id, add.name, DigestNewToken(token), add.friends};
    // The token is printed only after the account is stored; when the id is taken, the new token
    // is dropped unseen.
    if (!storage->AddAccount(account)) {
      std::cerr << "berrygrove-server: user " << add.id << " already exists\n";
      return 1;
    }
    // The token is alone on standard output, with errors on standard error, so a script can
    // capture it directly.
    std::cout << token << std::endl;
    return 0;
  } catch (const std::exception& e) {
    std::cerr << "berrygrove-server: " << e.what() << "\n";
    return 1;
  }
}

int RunServe(const ServeCommand& serve) {
  // The server's threads start with these signals blocked, so only sigwait below receives them.
  sigset_t stop;
  sigemptyset(&stop);
  sigaddset(&stop, SIGINT);
  sigaddset(&stop, SIGTERM);
  // Threads inherit the signal mask of the thread that starts them, so this has to come before
  // anything below that may start one.
  pthread_sigmask(SIG_BLOCK, &stop, nullptr);
  // Writing to a connection the client has closed then fails with an error instead of ending the
  // process.
  signal(SIGPIPE, SIG_IGN);
  try {
    const std::unique_ptr<Storage> storage = OpenStorage(serve.storage);
    const Backend backend(*storage, serve.backend);
    std::unique_ptr<ReportStore> reports;
    std::unique_ptr<FeedService> feeds;
    // Without --feeds both pointers stay null. The report store is declared before the feed
    // service that is given a reference to it, so it is destroyed after it.
    if (!serve.feedsDir.empty()) {
      reports = OpenReportStore(serve.storage);
      FeedSettings settings;
      settings.dir = serve.feedsDir;
      settings.fallbackHost = serve.http.address.ToString();
      feeds = std::make_unique<FeedService>(settings, *reports);
    }
    std::unique_ptr<WebFiles> web;
    if (!serve.webDir.empty()) web = std::make_unique<WebFiles>(serve.webDir);
    // Declared last, so it is destroyed first: its handler refers to the backend, the feeds and
    // the web files, which must all still exist while requests are being answered.
    HttpServer http(serve.http, [&backend, &feeds, &web](const HttpRequest& request) {
      // The page's files answer every GET the feeds do not; the backend takes the posts.
      if (web && (request.method == "GET" || request.method == "HEAD")) {
        // The feeds are asked first; an empty answer from them lets the request go on to the
        // page's files.
        if (feeds)
          if (auto answer = feeds->Answer(request)) return std::move(*answer);
        return *web->Answer(request);
      }
      return AnswerRequest(feeds.get(), backend, request);
    });
    if (!serve.http.address.IsLoopback()) {
      ServerLog("listening on " + serve.http.address.ToString() +
                ", which other machines can reach: tokens travel in clear text unless a TLS proxy stands in front");
    }
    // Printed once the server object exists, and flushed by endl, so a script waiting for this
    // line can connect as soon as it reads it.
    std::cout << "listening on " << http.Url() << std::endl;
    int received = 0;
    // The main thread sleeps here until one of the two blocked signals arrives. Returning then
    // destroys the server and the rest in reverse order of declaration.
    sigwait(&stop, &received);
    ServerLog(std::string("stopping on ") + (received == SIGINT ? "SIGINT" : "SIGTERM"));
    return 0;
  } catch (const std::exception& e) {
    std::cerr << "berrygrove-server: " << e.what() << "\n";
    return 1;
  }
}

}  // namespace

ParsedCommand ParseCommandLine(const std::vector<std::string>& args) {
  if (args.empty()) return Fail("no command");
  // "--help" wins wherever it stands, even beside options that would be refused; the bare word
  // "help" counts only in first place.
  if (args[0] == "help" || std::find(args.begin(), args.end(), "--help") != args.end()) {
    return ParsedCommand{Command(HelpCommand{}), ""};
  }
  if (args[0] == "serve") return ParseServe(args);
  // "user" without "add" falls through and is reported as an unknown command.
  if (args[0] == "user" && args.size() >= 2 && args[1] == "add") return ParseAddUser(args);
  if (args[0] == "reports") return ParseReports(args);
  return Fail("unknown command " + args[0]);
}

int RunCommandLine(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  const ParsedCommand parsed = ParseCommandLine(args);
  if (!parsed.command) {
    std::cerr << "berrygrove-server: " << parsed.error << "\n" << kUsage;
    return 2;
  }
  if (std::holds_alternative<HelpCommand>(*parsed.command)) {
    std::cout << kUsage;
    return 0;
  }
  if (const auto* add = std::get_if<AddUserCommand>(&*parsed.command)) return RunAddUser(*add);
  if (const auto* reports = std::get_if<ReportsCommand>(&*parsed.command)) return RunReports(*reports);
  // std::get throws when the command holds another type, so a new kind of command needs its own
  // branch above this line.
  return RunServe(std::get<ServeCommand>(*parsed.command));
}

}  // namespace bg::server
