// The backend server under load: many game clients at once, each with its own account and its own
// kept-alive connection, pushing and pulling against one server on loopback, as players do after
// every level and every gem spent. One iteration is one request ("items_per_second" counts the
// requests of all clients together); "p99_ms" is the 99th percentile answer time over all clients. Every answer is
// checked against what that client last pushed, and at the end every account's stored records against its last push, so
// a record lost or handed to the wrong account stops the run with an error.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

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

void GameClients(benchmark::State& state, StorageKind kind, bool syncEveryCommit = true) {
  const int client = state.thread_index();
  const int clients = state.threads();
  if (client == 0) {
    // Set up by the first thread before the loop; the others wait at its start.
    load = new Load;
    load->database = std::make_unique<TestDatabase>(kind);
    load->database->settings().syncEveryCommit = syncEveryCommit;
    bg::server::HttpServerSettings http;
    http.threads = 8;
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
        l.lastProgress[client] = ProgressBytes({{1, client, 3}, {2, round, round % 4}});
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
    if (++step == 6) step = 0, ++round;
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

// Every commit synced to the disk (the default), and `--sync normal`.
void BM_GameClientsSqlite(benchmark::State& state) { GameClients(state, StorageKind::Sqlite); }
BENCHMARK(BM_GameClientsSqlite)->Threads(1)->Threads(16)->Threads(64)->UseRealTime()->MinTime(2.0);
void BM_GameClientsSqliteSyncNormal(benchmark::State& state) { GameClients(state, StorageKind::Sqlite, false); }
BENCHMARK(BM_GameClientsSqliteSyncNormal)->Threads(1)->Threads(16)->Threads(64)->UseRealTime()->MinTime(2.0);

// Runs when BG_TEST_POSTGRES_URL names a database (as in CI's test run).
void BM_GameClientsPostgres(benchmark::State& state) {
  if (!TestPostgresUrl()) {
    state.SkipWithError("set BG_TEST_POSTGRES_URL to measure PostgreSQL");
    for (auto _ : state) {
    }
    return;
  }
  GameClients(state, StorageKind::Postgres);
}
BENCHMARK(BM_GameClientsPostgres)->Threads(1)->Threads(16)->Threads(64)->UseRealTime()->MinTime(2.0);

}  // namespace

BENCHMARK_MAIN();
