// The backend server under load: many game clients at once, each with its own account and its own
// kept-alive connection, pushing and pulling against one server on loopback, as players do after
// every level and every gem spent. One iteration is one request ("items_per_second" counts the
// requests of all clients together); "p99_ms" is the 99th percentile answer time over all clients. Every answer is
// checked against what that client last pushed, and at the end every account's stored records against its last push, so
// a record lost or handed to the wrong account stops the run with an error.
#include <benchmark/benchmark.h>

#include <sched.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <map>
#include <memory>
#include <pqxx/pqxx>
#include <random>
#include <regex>
#include <string>
#include <vector>

#include "server/command_line.h"
#include "server/http_client.h"
#include "server/server_fixture.h"
#include "server/test_records.h"

namespace {

using bg::server::RecordKind;
using namespace bg::testing;

struct Load {
  std::unique_ptr<TestDatabase> database;
  std::unique_ptr<RunningServer> server;
  std::vector<std::string> tokens;
  std::vector<std::vector<double>> latencyMs;  // one list per client thread
  std::vector<std::string> lastSave, lastProgress;
  std::vector<std::string> errors;
};
Load* load = nullptr;

std::string User(int client) { return "player" + std::to_string(client); }

// `savesOnly`: every request a "PushSave", as when players spend gems; else the mix of a session.
void GameClients(benchmark::State& state, StorageKind kind, bool syncEveryCommit = true, bool savesOnly = false) {
  const int client = state.thread_index();
  const int clients = state.threads();
  if (client == 0) {
    // Set up by the first thread before the loop; the others wait at its start.
    load = new Load;
    load->database = std::make_unique<TestDatabase>(kind);
    load->database->settings().syncEveryCommit = syncEveryCommit;
    bg::server::HttpServerSettings http;
    http.threads = bg::server::kDefaultThreads;
    load->server = std::make_unique<RunningServer>(*load->database, bg::server::BackendSettings{}, http);
    for (int c = 0; c < clients; ++c) load->tokens.push_back(AddAccount(load->server->storage(), User(c)));
    load->latencyMs.assign(clients, {});
    load->lastSave.assign(clients, "");
    load->lastProgress.assign(clients, "");
    load->errors.assign(clients, "");
  }
  HttpClient http;
  int step = 0, round = 0;
  for (auto _ : state) {
    Load& l = *load;
    const std::string user = User(client);
    const std::string& token = l.tokens[client];
    const std::string& url = l.server->url();
    std::vector<PostField> fields;
    switch (step) {
      case 0:
        l.lastSave[client] = SaveBytes(client * 100000 + round, client % 7);
        fields = PushFields("PushSave", user, token, l.lastSave[client]);
        break;
      case 1: fields = Login("GetSaveHash", user, token); break;
      case 2: fields = Login("GetSave", user, token); break;
      case 3:
        // Progress only grows, as a player's does: the backend keeps the best of every level.
        l.lastProgress[client] = ProgressBytes({{1, client, 3}, {2, round, std::min(3, round / 4)}});
        fields = PushFields("PushProgress", user, token, l.lastProgress[client]);
        break;
      case 4: fields = Login("GetProgress", user, token); break;
      default:
        fields = {{"action", "GetFriendsProgress"}, {"gamebundle", kBundle}};
        for (int f = 1; f <= 5; ++f) fields.push_back({"friendsids[]", User((client + f) % clients)});
        break;
    }
    const auto start = std::chrono::steady_clock::now();
    const PostAnswer answer = http.Post(url, fields);
    l.latencyMs[client].push_back(
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());

    const bool ok = (step == 1 && answer.body == HashOf(l.lastSave[client])) ||
                    (step == 2 && answer.body == l.lastSave[client]) ||
                    (step == 4 && answer.body == l.lastProgress[client]) ||
                    (step == 5 && (answer.status == 200 || answer.status == 204)) ||
                    ((step == 0 || step == 3) && answer.status == 200);
    if (!ok && l.errors[client].empty()) {
      l.errors[client] = "client " + std::to_string(client) + " step " + std::to_string(step) + ": status " +
                         std::to_string(answer.status);
    }
    if (++step == 6 || savesOnly) step = 0, ++round;
  }
  state.SetItemsProcessed(state.iterations());
  if (client != 0) return;
  // Past the loop every thread has finished its requests.
  Load& l = *load;
  std::vector<double> all;
  for (const auto& list : l.latencyMs) all.insert(all.end(), list.begin(), list.end());
  std::sort(all.begin(), all.end());
  if (!all.empty()) state.counters["p99_ms"] = all[std::min(all.size() - 1, all.size() * 99 / 100)];
  std::string error;
  for (const std::string& e : l.errors) error = error.empty() ? e : error;
  for (int c = 0; c < clients && error.empty(); ++c) {
    const auto save = l.server->storage().GetRecord(User(c), kBundle, RecordKind::Save);
    const auto progress = l.server->storage().GetRecord(User(c), kBundle, RecordKind::Progress);
    if ((!l.lastSave[c].empty() && (!save || save->bytes != l.lastSave[c])) ||
        (!l.lastProgress[c].empty() && (!progress || progress->bytes != l.lastProgress[c]))) {
      error = "stored records of " + User(c) + " are not its last push";
    }
  }
  if (!error.empty()) state.SkipWithError(error.c_str());
  l.server.reset();
  l.database.reset();
  delete load;
  load = nullptr;
}

// Runs when BG_TEST_POSTGRES_URL names a database (as in CI's test run).
bool SkippedWithoutPostgres(benchmark::State& state) {
  if (TestPostgresUrl()) return false;
  state.SkipWithError("set BG_TEST_POSTGRES_URL to measure PostgreSQL");
  for (auto _ : state) {
  }
  return true;
}

// Every commit synced to the disk (the default), and `--sync normal`.
void BM_GameClientsSqlite(benchmark::State& state) { GameClients(state, StorageKind::Sqlite); }
BENCHMARK(BM_GameClientsSqlite)->Threads(1)->Threads(16)->Threads(64)->UseRealTime()->MinTime(2.0);
void BM_GameClientsSqliteSyncNormal(benchmark::State& state) { GameClients(state, StorageKind::Sqlite, false); }
BENCHMARK(BM_GameClientsSqliteSyncNormal)->Threads(1)->Threads(16)->Threads(64)->UseRealTime()->MinTime(2.0);

void BM_GameClientsPostgres(benchmark::State& state) {
  if (SkippedWithoutPostgres(state)) return;
  GameClients(state, StorageKind::Postgres);
}
BENCHMARK(BM_GameClientsPostgres)->Threads(1)->Threads(16)->Threads(64)->UseRealTime()->MinTime(2.0);

// Saves alone, each answered only once it is on the disk: what group commit is for.
void BM_SavesSqlite(benchmark::State& state) { GameClients(state, StorageKind::Sqlite, true, true); }
BENCHMARK(BM_SavesSqlite)->Threads(1)->Threads(16)->Threads(64)->UseRealTime()->MinTime(2.0);
void BM_SavesPostgres(benchmark::State& state) {
  if (SkippedWithoutPostgres(state)) return;
  GameClients(state, StorageKind::Postgres, true, true);
}
BENCHMARK(BM_SavesPostgres)->Threads(1)->Threads(16)->Threads(64)->UseRealTime()->MinTime(2.0);

// The friends leaderboard on a database of many players: 100 000 accounts, each with the
// progress of 3 levels, and clients each asking for the progress of their 1 000 friends (ids
// spread over the whole database), as the game does without logging in. One iteration is one
// request; "p99_ms" as above. The database is filled once per storage, straight in SQL (a
// player at a time would take minutes), and served by a server as `serve` sets it up.
constexpr int kAccounts = 100000;
constexpr int kFriends = 1000;

struct Leaderboard {
  std::unique_ptr<TestDatabase> database;
  std::unique_ptr<RunningServer> server;
  std::vector<std::vector<double>> latencyMs;
  std::vector<std::string> errors;
};

void FillPlayers(const TestDatabase& database, StorageKind kind) {
  const std::string bytes = [] {
    std::vector<bg::GameBackend::LevelData> levels;
    for (int l = 1; l <= 3; ++l) levels.push_back({l, 1000 * l, l % 4});
    return ProgressBytes(levels);
  }();
  const std::string hash = HashOf(bytes);
  if (kind == StorageKind::Sqlite) {
    sqlite3* db = nullptr;
    sqlite3_open((std::filesystem::path(database.settings().dataDir) / "backend.db").c_str(), &db);
    sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
    sqlite3_stmt* account = nullptr;
    sqlite3_stmt* record = nullptr;
    sqlite3_prepare_v2(db, "INSERT INTO accounts VALUES (?1, '', x'00', x'00', 0)", -1, &account, nullptr);
    sqlite3_prepare_v2(db, "INSERT INTO records VALUES (?1, ?2, 'progress', ?3, ?4, 0)", -1, &record, nullptr);
    for (int i = 0; i < kAccounts; ++i) {
      const std::string id = User(i);
      sqlite3_bind_text(account, 1, id.c_str(), -1, SQLITE_TRANSIENT);
      sqlite3_step(account);
      sqlite3_reset(account);
      sqlite3_bind_text(record, 1, id.c_str(), -1, SQLITE_TRANSIENT);
      sqlite3_bind_text(record, 2, kBundle, -1, SQLITE_STATIC);
      sqlite3_bind_blob(record, 3, bytes.data(), static_cast<int>(bytes.size()), SQLITE_STATIC);
      sqlite3_bind_text(record, 4, hash.c_str(), -1, SQLITE_STATIC);
      sqlite3_step(record);
      sqlite3_reset(record);
    }
    sqlite3_finalize(account);
    sqlite3_finalize(record);
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(db);
    return;
  }
  pqxx::connection c(database.settings().databaseUrl);
  pqxx::work w(c);
  w.exec_params(
      "INSERT INTO accounts (id, name, token_salt, token_digest) "
      "SELECT 'player' || i, '', '\\x00', '\\x00' FROM generate_series(0, $1 - 1) AS i",
      kAccounts);
  w.exec_params(
      "INSERT INTO records (user_id, bundle, kind, bytes, hash) "
      "SELECT 'player' || i, $2, 'progress', $3, $4 FROM generate_series(0, $1 - 1) AS i",
      kAccounts, kBundle, pqxx::binarystring(bytes), hash);
  w.commit();
}

void FriendsLeaderboard(benchmark::State& state, StorageKind kind) {
  // Filled once and kept for the runs at every client count.
  static std::map<StorageKind, std::unique_ptr<Leaderboard>> boards;
  static Leaderboard* board = nullptr;
  const int client = state.thread_index();
  const int clients = state.threads();
  if (client == 0) {
    auto& b = boards[kind];
    if (!b) {
      b = std::make_unique<Leaderboard>();
      b->database = std::make_unique<TestDatabase>(kind);
      b->database->Open(1);  // makes the tables
      FillPlayers(*b->database, kind);
      bg::server::HttpServerSettings http;
      http.threads = bg::server::kDefaultThreads;
      b->server = std::make_unique<RunningServer>(*b->database, bg::server::BackendSettings{}, http);
    }
    board = b.get();
    board->latencyMs.assign(clients, {});
    board->errors.assign(clients, "");
  }
  // The form is encoded once: what is measured is the server's side of the request.
  std::mt19937 random(static_cast<unsigned>(client) + 1);
  std::string form = "action=GetFriendsProgress&gamebundle=" + std::string(kBundle);
  for (int f = 0; f < kFriends; ++f) form += "&friendsids%5B%5D=" + User(static_cast<int>(random() % kAccounts));
  const std::vector<std::string> headers = {"Content-Type: application/x-www-form-urlencoded"};
  HttpClient http;
  for (auto _ : state) {
    Leaderboard& b = *board;
    const auto start = std::chrono::steady_clock::now();
    const PostAnswer answer = http.PostRaw(b.server->url(), form, headers);
    b.latencyMs[client].push_back(
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    // Every friend listed has a record: the document holds one element per distinct id.
    if ((answer.status != 200 || answer.body.size() < size_t{kFriends} * 100) && b.errors[client].empty()) {
      b.errors[client] = "client " + std::to_string(client) + ": status " + std::to_string(answer.status);
    }
  }
  state.SetItemsProcessed(state.iterations());
  if (client != 0) return;
  std::vector<double> all;
  for (const auto& list : board->latencyMs) all.insert(all.end(), list.begin(), list.end());
  std::sort(all.begin(), all.end());
  if (!all.empty()) state.counters["p99_ms"] = all[std::min(all.size() - 1, all.size() * 99 / 100)];
  for (const std::string& e : board->errors) {
    if (!e.empty()) {
      state.SkipWithError(e.c_str());
      break;
    }
  }
}

void BM_FriendsLeaderboardSqlite(benchmark::State& state) { FriendsLeaderboard(state, StorageKind::Sqlite); }
BENCHMARK(BM_FriendsLeaderboardSqlite)->Threads(1)->Threads(16)->UseRealTime()->MinTime(3.0);
void BM_FriendsLeaderboardPostgres(benchmark::State& state) {
  if (SkippedWithoutPostgres(state)) return;
  FriendsLeaderboard(state, StorageKind::Postgres);
}
BENCHMARK(BM_FriendsLeaderboardPostgres)->Threads(1)->Threads(16)->UseRealTime()->MinTime(3.0);

// Several `berrygrove-server serve` processes over one PostgreSQL database, each pinned to two
// cores of its own, the clients spread over them as a balancer in front would spread them: 64
// clients making loads ("GetSave", the second argument 0) or saves ("PushSave", 1). The processes
// share nothing but the database, so what one stored another serves; every load is checked
// against the client's save, whichever process took it.
class ServerProcess {
 public:
  ServerProcess(const std::string& databaseUrl, const std::string& password, int firstCore) {
    int out[2];
    if (::pipe(out) != 0) return;
    pid_ = ::fork();
    if (pid_ == 0) {
      cpu_set_t cores;
      CPU_ZERO(&cores);
      const int count = static_cast<int>(std::max(1L, ::sysconf(_SC_NPROCESSORS_ONLN)));
      CPU_SET(firstCore % count, &cores);
      CPU_SET((firstCore + 1) % count, &cores);
      ::sched_setaffinity(0, sizeof cores, &cores);
      ::dup2(out[1], 1);
      ::close(out[0]);
      // The password goes in the environment, never on a command line that `ps` shows.
      if (!password.empty()) ::setenv("PGPASSWORD", password.c_str(), 1);
      ::execl(BG_SERVER_BIN, BG_SERVER_BIN, "serve", "--listen", "127.0.0.1:0", "--database", databaseUrl.c_str(),
              static_cast<char*>(nullptr));
      ::_exit(127);
    }
    ::close(out[1]);
    // "listening on http://127.0.0.1:PORT/"
    std::string line;
    char c;
    while (line.find('\n') == std::string::npos && ::read(out[0], &c, 1) == 1) line += c;
    ::close(out[0]);
    const size_t at = line.find("http://");
    if (at != std::string::npos) url_ = line.substr(at, line.find('\n') - at);
  }
  ~ServerProcess() {
    if (pid_ <= 0) return;
    ::kill(pid_, SIGTERM);
    ::waitpid(pid_, nullptr, 0);
  }
  ServerProcess(const ServerProcess&) = delete;
  ServerProcess& operator=(const ServerProcess&) = delete;
  const std::string& url() const { return url_; }

 private:
  pid_t pid_ = -1;
  std::string url_;
};

struct ScaleOut {
  std::unique_ptr<TestDatabase> database;
  std::unique_ptr<bg::server::Storage> storage;
  std::vector<std::unique_ptr<ServerProcess>> processes;
  std::vector<std::string> tokens, lastSave, errors;
  bool started = true;
};
ScaleOut* scaleOut = nullptr;

void BM_ScaleOutPostgres(benchmark::State& state) {
  if (SkippedWithoutPostgres(state)) return;
  const int client = state.thread_index();
  const int clients = state.threads();
  const int processes = static_cast<int>(state.range(0));
  const bool saves = state.range(1) == 1;
  if (client == 0) {
    scaleOut = new ScaleOut;
    ScaleOut& s = *scaleOut;
    s.database = std::make_unique<TestDatabase>(StorageKind::Postgres);
    s.storage = s.database->Open(1);
    for (int c = 0; c < clients; ++c) s.tokens.push_back(AddAccount(*s.storage, User(c)));
    // postgresql://USER:PASSWORD@HOST...: the password is handed over apart.
    std::string url = s.database->settings().databaseUrl, password;
    std::smatch m;
    if (std::regex_match(url, m, std::regex(R"(^(postgres(?:ql)?://[^:@/]+):([^@/]*)(@.*)$)"))) {
      password = m[2];
      url = std::string(m[1]) + std::string(m[3]);
    }
    for (int p = 0; p < processes; ++p) s.processes.push_back(std::make_unique<ServerProcess>(url, password, 2 * p));
    s.lastSave.assign(clients, "");
    s.errors.assign(clients, "");
    for (const auto& p : s.processes) s.started = s.started && !p->url().empty();
    if (!s.started) s.errors[0] = "a server process did not start";
  }
  HttpClient http;
  int round = 0;
  for (auto _ : state) {
    ScaleOut& s = *scaleOut;
    if (!s.started) continue;
    // Each request to the next process, as a round-robin balancer does.
    const std::string& url = s.processes[static_cast<size_t>(client + round) % s.processes.size()]->url();
    const std::string user = User(client);
    if (saves || round == 0) {
      s.lastSave[client] = SaveBytes(client * 100000 + round);
      if (http.Post(url, PushFields("PushSave", user, s.tokens[client], s.lastSave[client])).status != 200 &&
          s.errors[client].empty()) {
        s.errors[client] = "a save was refused";
      }
    } else if (http.Post(url, Login("GetSave", user, s.tokens[client])).body != s.lastSave[client] &&
               s.errors[client].empty()) {
      s.errors[client] = "a load did not give back the last save";
    }
    ++round;
  }
  state.SetItemsProcessed(state.iterations());
  if (client != 0) return;
  for (const std::string& e : scaleOut->errors) {
    if (!e.empty()) {
      state.SkipWithError(e.c_str());
      break;
    }
  }
  scaleOut->processes.clear();
  scaleOut->storage.reset();
  scaleOut->database.reset();
  delete scaleOut;
  scaleOut = nullptr;
}
BENCHMARK(BM_ScaleOutPostgres)
    ->ArgsProduct({{1, 2, 4}, {0, 1}})
    ->ArgNames({"processes", "saves"})
    ->Threads(64)
    ->UseRealTime()
    ->MinTime(3.0);

}  // namespace

BENCHMARK_MAIN();
