// What stepping the network costs a frame: one poll of the HTTP client with no request under way,
// and with many requests waiting on a server that takes its time (the frame never waits for them);
// the longest poll of an https request (its TLS set-up) and of a 16 MiB answer; and the longest
// frame of a friends download whose document is large, and of a friend's picture coming in.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "engine/game_object.h"
#include "engine/image.h"
#include "engine/world.h"
#include "platform/hash.h"
#include "platform/http_client.h"
#include "services/backend/data.h"
#include "services/backend/facebook_manager.h"
#include "support/fake_http_server.h"
#include "support/online_fixture.h"
#include "support/temp_dir.h"
#include "support/tls_server.h"

namespace {

using Clock = std::chrono::steady_clock;

double Seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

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

// One call from its start to its end, polled as the frames poll it (with the pause of a frame's
// other work between polls). The time of an iteration is the longest poll; the first poll, the
// start included, is counted apart.
struct PollTimes {
  double first = 0;
  double worst = 0;
  bool failed = false;
};

PollTimes PollToTheEnd(bg::HttpRequest request) {
  bg::HttpClient& client = bg::HttpClient::Instance();
  PollTimes t;
  auto start = Clock::now();
  bg::HttpCall call = client.Start(std::move(request));
  client.Poll();
  t.first = t.worst = Seconds(Clock::now() - start);
  while (!call.done()) {
    client.WaitForActivity(1);
    start = Clock::now();
    client.Poll();
    t.worst = std::max(t.worst, Seconds(Clock::now() - start));
  }
  t.failed = call.response().failure != bg::HttpFailure::None;
  return t;
}

void ReportPolls(benchmark::State& state, const bg::HttpRequest& request) {
  double first = 0;
  int failed = 0;
  for (auto _ : state) {
    const PollTimes t = PollToTheEnd(request);
    failed += t.failed;
    first += t.first;
    state.SetIterationTime(std::max(t.worst, t.first));
  }
  state.counters["firstPollMs"] = 1000 * first / static_cast<double>(state.iterations());
  state.counters["failed"] = failed;
}

void BM_HttpsRequestLongestPoll(benchmark::State& state) {
  bg::testing::TempDir dir("bg_bench_tls");
  bg::test::TlsServer server;
  const std::string ca = dir.Path("ca.pem");
  server.certificate().WritePem(ca);
  bg::HttpClient::Instance().SetCertificateAuthorities(ca);
  bg::HttpRequest request;
  request.url = server.url();
  ReportPolls(state, request);
  bg::HttpClient::Instance().SetCertificateAuthorities("");
}
BENCHMARK(BM_HttpsRequestLongestPoll)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

void BM_LargeAnswerLongestPoll(benchmark::State& state) {
  const std::string body(static_cast<size_t>(state.range(0)) << 20, 'x');
  bg::test::FakeHttpServer server([&](const bg::test::FakeRequest&) { return bg::test::FakeReply::Status(200, body); });
  bg::HttpRequest request;
  request.url = server.url();
  request.maxResponseBytes = body.size();
  ReportPolls(state, request);
}
BENCHMARK(BM_LargeAnswerLongestPoll)->Arg(16)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

// A friends document of about `mebibytes`, friends with 40 levels each.
std::string FriendsDocument(size_t mebibytes) {
  bg::GameBackend::UserProgress progress;
  for (int n = 1; n <= 40; ++n) progress.levels.Add({n, 10000 + n, 3});
  progress.lastOpenLevel = 40;
  const std::string data = bg::Base64Encode(bg::GameBackend::Serializer::SerializeData(progress));
  std::string doc = "<Document>";
  for (int i = 0; doc.size() < (mebibytes << 20); ++i)
    doc += "<Friend userid=\"" + std::to_string(100000 + i) + "\" data=\"" + data + "\"/>";
  return doc + "</Document>";
}

// The longest frame from asking for the friends' progress to its callback.
void BM_FriendsDocumentLongestFrame(benchmark::State& state) {
  const std::string doc = FriendsDocument(static_cast<size_t>(state.range(0)));
  bg::test::FakeHttpServer server(
      [&](const bg::test::FakeRequest&) { return bg::test::FakeReply::Status(200, doc, "text/xml"); });
  bg::testing::BackendInPlace settings(server.url(), 30);
  bg::World world;
  auto* data = bg::NewGameObject("GameBackend")->AddComponent<bg::GameBackend::Data>();
  const bg::GameBackend::AccessKey key("1001", "token", "com.example.game");
  size_t friends = 0;
  for (auto _ : state) {
    bool answered = false;
    data->friendsProgress.clear();
    data->DownloadFriendsProgress(key, {"1002"}, [&](bg::GameBackend::LoadingError) { answered = true; });
    double worst = 0;
    const auto deadline = Clock::now() + std::chrono::seconds(20);
    while (bg::HttpClient::Instance().Unclaimed() > 0 && Clock::now() < deadline) {
      const auto start = Clock::now();
      world.RunFrame(1.0 / 60);
      worst = std::max(worst, Seconds(Clock::now() - start));
      bg::HttpClient::Instance().WaitForActivity(1);
    }
    state.SetIterationTime(worst);
    friends = answered ? data->friendsProgress.size() : 0;
  }
  state.counters["documentMiB"] = static_cast<double>(doc.size()) / (1 << 20);
  state.counters["friendsRead"] = static_cast<double>(friends);
}
BENCHMARK(BM_FriendsDocumentLongestFrame)
    ->Arg(3)
    ->Arg(16)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);

// The longest frame from asking for a friend's picture (1024 x 1024 pixels, the most taken) to the
// picture in place.
void BM_FriendPictureLongestFrame(benchmark::State& state) {
  bg::testing::TempDir dir("bg_bench_picture");
  bg::Image picture(1024, 1024);
  for (int y = 0; y < picture.height; ++y)
    for (int x = 0; x < picture.width; ++x)
      picture.at(x, y) = {static_cast<uint8_t>(x), static_cast<uint8_t>(y), static_cast<uint8_t>(x ^ y), 255};
  bg::WritePng(picture, dir.Path("picture.png"));
  std::ifstream in(dir.Path("picture.png"), std::ios::binary);
  const std::string png((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  bg::test::FakeHttpServer server(
      [&](const bg::test::FakeRequest&) { return bg::test::FakeReply::Status(200, png, "image/png"); });
  bg::World world;
  auto* social = bg::NewGameObject("Facebook")->AddComponent<bg::FacebookManager>();
  int pictures = 0;
  for (auto _ : state) {
    auto friendData = std::make_shared<bg::FriendData>();
    friendData->FacebookID = "2002";
    social->GetPictureByURL(server.url("/picture.png"), friendData);
    double worst = 0;
    const auto deadline = Clock::now() + std::chrono::seconds(20);
    while (!friendData->picture && Clock::now() < deadline) {
      const auto start = Clock::now();
      world.RunFrame(1.0 / 60);
      worst = std::max(worst, Seconds(Clock::now() - start));
      bg::HttpClient::Instance().WaitForActivity(1);
    }
    pictures += friendData->picture != nullptr;
    state.SetIterationTime(worst);
  }
  state.counters["pngKiB"] = static_cast<double>(png.size()) / 1024;
  state.counters["pictures"] = pictures;
}
BENCHMARK(BM_FriendPictureLongestFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

BENCHMARK_MAIN();
