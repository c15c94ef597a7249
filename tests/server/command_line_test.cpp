// berrygrove-server as an operator runs it: the command line, `user add`, and `serve` as a child
// process answering over loopback until it is told to stop.
#include "server/command_line.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "server/http_client.h"
#include "support/temp_dir.h"

// POSIX leaves it to the program to declare environ. Child passes it to posix_spawn, so the server
// inherits the test's own environment.
extern char** environ;

namespace bg::testing {
namespace {

using server::ParseCommandLine;

// The server program started with its standard output on a pipe.
class Child {
 public:
  // Only standard output is redirected; standard error stays the test's own, so the server's
  // complaints show up in the test log and never in Line().
  explicit Child(const std::vector<std::string>& args) {
    int out[2];
    if (pipe(out) != 0) return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    // The child keeps just the write end, now its standard output; the read end belongs to the
    // test.
    posix_spawn_file_actions_addclose(&actions, out[0]);
    std::vector<std::string> all = {BG_SERVER_BIN};
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char*> argv;
    // posix_spawn wants a null-terminated array of writable strings. The pointers lead into `all`,
    // so nothing may be added to `all` once this loop has run.
    for (std::string& a : all) argv.push_back(a.data());
    argv.push_back(nullptr);
    if (posix_spawn(&pid_, BG_SERVER_BIN, &actions, nullptr, argv.data(), environ) != 0) pid_ = -1;
    posix_spawn_file_actions_destroy(&actions);
    // The test must drop its own copy of the write end. While any copy is open the pipe has no end
    // of file, and Line() on a child that prints nothing would block for ever instead of returning
    // "".
    close(out[1]);
    out_ = fdopen(out[0], "r");
  }
  ~Child() {
    // A failed ASSERT leaves the test early with `serve` still running, so the child is killed and
    // reaped here. The exited_ flag keeps this from signalling a pid that was already reaped and
    // may since belong to another process.
    if (pid_ > 0 && !exited_) {
      kill(pid_, SIGKILL);
      Wait();
    }
    if (out_) fclose(out_);
  }

  // One line of standard output without its line break; empty at the end.
  std::string Line() {
    char buffer[512];
    // Blocks until the child has written a line or closed its output, which is how the tests wait
    // for a server to be ready. At most 511 characters come back at a time; a longer line would
    // arrive in pieces.
    if (!out_ || !fgets(buffer, sizeof buffer, out_)) return "";
    std::string line(buffer);
    if (!line.empty() && line.back() == '\n') line.pop_back();
    return line;
  }
  void Signal(int sig) { kill(pid_, sig); }
  int Wait() {
    int raw = 0;
    waitpid(pid_, &raw, 0);
    exited_ = true;
    // A child ended by a signal gives -1, not an exit status. Expecting 0 after SIGTERM therefore
    // checks that the server caught the signal and shut down in order, not merely that it is gone.
    return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  }

 private:
  pid_t pid_ = -1;
  FILE* out_ = nullptr;
  bool exited_ = false;
};

TEST(CommandLineTest, ServeListensOnLoopbackUnlessToldOtherwise) {
  const auto parsed = ParseCommandLine({"serve"});
  ASSERT_TRUE(parsed.command) << parsed.error;
  const auto& serve = std::get<server::ServeCommand>(*parsed.command);
  EXPECT_EQ(serve.http.address.ToString(), "127.0.0.1:8080");
  EXPECT_TRUE(serve.storage.databaseUrl.empty());
  EXPECT_FALSE(serve.backend.privateFriends);
  EXPECT_EQ(serve.http.threads, server::kDefaultThreads);
  // With no count and no database URL given, the storage gets as many connections as there are
  // server threads.
  EXPECT_EQ(serve.storage.connections, server::kDefaultThreads);

  const auto cache = ParseCommandLine({"serve", "--cache-mib", "1024"});
  ASSERT_TRUE(cache.command) << cache.error;
  EXPECT_EQ(std::get<server::ServeCommand>(*cache.command).storage.cacheMib, 1024u);

  const auto custom = ParseCommandLine({"serve", "--listen=0.0.0.0:9000", "--database", "postgresql://db/bg",
                                        "--threads", "3", "--max-body", "65536", "--private-friends"});
  ASSERT_TRUE(custom.command) << custom.error;
  const auto& other = std::get<server::ServeCommand>(*custom.command);
  EXPECT_FALSE(other.http.address.IsLoopback());
  EXPECT_EQ(other.storage.databaseUrl, "postgresql://db/bg");
  // An explicit --threads 3 also sets the connections, even with PostgreSQL. The next two cases
  // complete the rule: without --threads a PostgreSQL database gets its own default, and
  // --connections 40 is taken as given.
  EXPECT_EQ(other.storage.connections, 3u);
  const auto pooled = ParseCommandLine({"serve", "--database", "postgresql://db/bg"});
  ASSERT_TRUE(pooled.command) << pooled.error;
  EXPECT_EQ(std::get<server::ServeCommand>(*pooled.command).storage.connections, server::kDefaultPostgresConnections);
  const auto connections = ParseCommandLine({"serve", "--database", "postgresql://db/bg", "--connections", "40"});
  ASSERT_TRUE(connections.command) << connections.error;
  EXPECT_EQ(std::get<server::ServeCommand>(*connections.command).storage.connections, 40u);
  EXPECT_EQ(other.http.maxBodyBytes, 65536u);
  EXPECT_TRUE(other.backend.privateFriends);

  const auto add = ParseCommandLine({"user", "add", "1001", "--name", "Ann Lee", "--friends", "1002,1003,1002"});
  ASSERT_TRUE(add.command) << add.error;
  const auto& user = std::get<server::AddUserCommand>(*add.command);
  EXPECT_EQ(user.id, "1001");
  EXPECT_EQ(user.name, "Ann Lee");
  // The friend 1002 is listed twice on the command line and kept once.
  EXPECT_EQ(user.friends, (std::vector<std::string>{"1002", "1003"}));
}

TEST(CommandLineTest, BadCommandLinesSayWhatIsWrong) {
  // Each entry is a whole command line with something to refuse, for example no command at all, a
  // host name where a numeric address belongs, zero threads, --data together with --database, an
  // option given twice, an empty id between two commas, or a value for a flag that takes none.
  const std::vector<std::vector<std::string>> bad = {
      {},
      {"start"},
      {"serve", "extra"},
      {"serve", "--listen", "example.com:80"},
      {"serve", "--listen"},
      {"serve", "--port", "80"},
      {"serve", "--threads", "0"},
      {"serve", "--max-body", "12k"},
      {"serve", "--cache-mib", "-1"},
      {"serve", "--connections", "0"},
      {"serve", "--data", "d", "--database", "postgresql://db"},
      {"serve", "--database", "mysql://db"},
      {"serve", "--listen", "127.0.0.1:1", "--listen", "127.0.0.1:2"},
      {"user", "add"},
      {"user", "add", "10 01"},
      {"user", "add", "1001", "1002"},
      {"user", "add", "1001", "--friends", "1002,,1003"},
      {"user", "add", "1001", "--name", "line\nbreak"},
      {"user", "remove", "1001"},
      {"serve", "--feeds"},
      {"reports", "--since", "yesterday"},
      {"reports", "extra"},
      {"reports", "--json=yes"},
  };
  for (const auto& args : bad) {
    // Rebuilt as one string only so that a failure names the command line it came from.
    std::string joined;
    for (const auto& a : args) joined += a + " ";
    const auto parsed = ParseCommandLine(args);
    EXPECT_FALSE(parsed.command) << joined;
    EXPECT_FALSE(parsed.error.empty()) << joined;
  }
}

TEST(CommandLineTest, AddedUserIsServedWithThePrintedToken) {
  TempDir data("bg-server-cli");
  const std::string dir = data.path().string();
  Child add({"user", "add", "1001", "--name", "Ann", "--data", dir});
  const std::string token = add.Line();
  // Waiting for the exit makes sure the account is stored before the next process opens the same
  // folder.
  EXPECT_EQ(add.Wait(), 0);
  ASSERT_EQ(token.size(), 64u);
  // Adding an id that exists fails with status 1 and prints no token. A command line that cannot
  // be parsed, as in the next case, exits with 2.
  Child again({"user", "add", "1001", "--data", dir});
  EXPECT_EQ(again.Line(), "");
  EXPECT_EQ(again.Wait(), 1);
  Child wrong({"serve", "--bogus"});
  EXPECT_EQ(wrong.Wait(), 2);

  // Port 0 lets the system pick a free port, so tests running side by side do not collide. The
  // real port is known only from the line the server prints.
  Child serve({"serve", "--listen", "127.0.0.1:0", "--data", dir});
  const std::string ready = serve.Line();
  const std::string prefix = "listening on http://127.0.0.1:";
  ASSERT_EQ(ready.rfind(prefix, 0), 0u) << ready;
  const std::string url = ready.substr(std::string("listening on ").size());
  HttpClient client;
  const auto ask = [&](const std::string& t) {
    return client
        .Post(
            url,
            {{"action", "GetSaveHash"}, {"gamebundle", "com.berrygrove.game"}, {"userid", "1001"}, {"tokenstring", t}})
        .status;
  };
  // The token is accepted, but the new account has no save yet, so the answer is 204 without
  // content.
  EXPECT_EQ(ask(token), 204);
  EXPECT_EQ(ask(std::string(64, '0')), 401);
  serve.Signal(SIGTERM);
  EXPECT_EQ(serve.Wait(), 0);
}

TEST(CommandLineTest, ServedFeedsAndReportsAreCountedByTheReportsCommand) {
  TempDir data("bg-server-cli");
  TempDir feeds("bg-server-feeds");
  std::filesystem::create_directories(feeds.path() / "default");
  std::ofstream(feeds.path() / "default" / "CrossPromotion.xml") << "<Apps/>";
  const std::string dir = data.path().string();
  Child missing({"serve", "--listen", "127.0.0.1:0", "--data", dir, "--feeds", (feeds.path() / "none").string()});
  // A feeds folder that does not exist ends `serve` with status 1. Were the server to start
  // anyway, this Wait() would not return.
  EXPECT_EQ(missing.Wait(), 1);

  Child serve({"serve", "--listen", "127.0.0.1:0", "--data", dir, "--feeds", feeds.path().string()});
  const std::string ready = serve.Line();
  ASSERT_EQ(ready.rfind("listening on ", 0), 0u) << ready;
  const std::string url = ready.substr(std::string("listening on ").size());
  HttpClient client;
  EXPECT_EQ(client.Get(url + "CrossPromotionXMLOut.php?language=English&platform=Android&bundlename=g").body,
            "<Apps/>");
  const std::string report = url + "ReportReceiver.php?platform=Android&language=English&BundleName=g&ReportType=";
  EXPECT_EQ(client.Get(report + "AppStart").status, 200);
  EXPECT_EQ(client.Get(report + "BannerTransition&TargetBundleName=h").status, 200);
  serve.Signal(SIGTERM);
  EXPECT_EQ(serve.Wait(), 0);

  // Two reports were sent, one of each type, so there are two rows of count 1 and a total of 2.
  // The feed request before them is not counted.
  Child json({"reports", "--json", "--data", dir});
  EXPECT_EQ(
      json.Line(),
      R"({"reports":[{"bundle":"g","count":1,"type":"AppStart"},{"bundle":"g","count":1,"type":"BannerTransition"}],)"
      R"("since":null,"total":2})");
  EXPECT_EQ(json.Wait(), 0);
  Child later({"reports", "--since", "2999-01-01", "--data", dir});
  // A start date after every report leaves nothing to count, which is still a success: the command
  // says so and exits with 0.
  EXPECT_EQ(later.Line(), "no reports since 2999-01-01");
  EXPECT_EQ(later.Wait(), 0);
}

}  // namespace
}  // namespace bg::testing
