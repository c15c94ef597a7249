// What stepping the network costs a frame: one poll of the HTTP client with no request under way,
// and with many requests waiting on a server that takes its time (the frame never waits for them).
#include <benchmark/benchmark.h>

#include <vector>

#include "platform/http_client.h"
#include "support/fake_http_server.h"

namespace {

void BM_PollNothingUnderWay(benchmark::State& state) {
  bg::HttpClient& client = bg::HttpClient::Instance();
  for (auto _ : state) client.Poll();
}
BENCHMARK(BM_PollNothingUnderWay);

void BM_PollWithRequestsWaiting(benchmark::State& state) {
  bg::test::FakeHttpServer server([](const bg::test::FakeRequest&) { return bg::test::FakeReply::Nothing(); });
  bg::HttpClient& client = bg::HttpClient::Instance();
  std::vector<bg::HttpCall> calls;
  for (int i = 0; i < state.range(0); ++i) {
    bg::HttpRequest r;
    r.url = server.url();
    r.timeoutSeconds = 3600;
    calls.push_back(client.Start(r));
  }
  // Connected and sent: from here on each poll finds them all waiting.
  for (int i = 0; i < 200; ++i) {
    client.Poll();
    client.WaitForActivity(1);
  }
  for (auto _ : state) client.Poll();
  state.counters["underWay"] = static_cast<double>(client.InFlight());
}
BENCHMARK(BM_PollWithRequestsWaiting)->Arg(1)->Arg(8)->Arg(64);

}  // namespace

BENCHMARK_MAIN();
