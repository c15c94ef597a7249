// Requests made to hurt the server: framing that two readers could read two ways, clients that
// trickle their requests or hold bodies open, and a player who must still be answered beside them.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "server/raw_connection.h"
#include "server/server_fixture.h"
#include "server/test_records.h"

namespace bg::testing {
namespace {

using namespace std::chrono_literals;

class HostileClientsTest : public ::testing::TestWithParam<StorageKind> {
 protected:
  void SetUp() override {
    BG_SKIP_WITHOUT_POSTGRES(GetParam());
    database_ = std::make_unique<TestDatabase>(GetParam());
  }
  void Start(server::HttpServerSettings http = {}) {
    server_ = std::make_unique<RunningServer>(*database_, server::BackendSettings{}, http);
    token_ = AddAccount(server_->storage(), "1001");
  }
  int port() const { return PortOf(server_->url()); }
  std::string AskHash() const {
    return "action=GetSaveHash&gamebundle=com.berrygrove.game&userid=1001&tokenstring=" + token_;
  }
  // A whole request a player's client would send, over its own connection.
  long PlayerAsks() {
    HttpClient player;
    return player.Post(server_->url(), Login("GetSaveHash", "1001", token_)).status;
  }

  std::unique_ptr<TestDatabase> database_;
  std::unique_ptr<RunningServer> server_;
  std::string token_;
};

TEST_P(HostileClientsTest, AmbiguousBodyLengthsAreRefusedAndTheConnectionClosed) {
  Start();
  // Behind a proxy that reads the other length, the second request would be a different one.
  const std::string hidden =
      "POST / HTTP/1.1\r\nHost: x\r\nContent-Type: application/x-www-form-urlencoded\r\n"
      "Content-Length: " +
      std::to_string(AskHash().size()) + "\r\n\r\n" + AskHash();
  const std::string body = AskHash();
  const std::string chunk = [&] {
    char size[16];
    std::snprintf(size, sizeof size, "%zx", body.size());
    return std::string(size) + "\r\n" + body + "\r\n0\r\n\r\n";
  }();
  struct Case {
    const char* what;
    std::string framing;
    std::string payload;
  };
  const Case cases[] = {
      {"two different lengths",
       "Content-Length: " + std::to_string(body.size()) +
           "\r\nContent-Length: " + std::to_string(body.size() + hidden.size()) + "\r\n",
       body + hidden},
      {"the same length twice",
       "Content-Length: " + std::to_string(body.size()) + "\r\nContent-Length: " + std::to_string(body.size()) + "\r\n",
       body + hidden},
      {"a length beside chunked",
       "Content-Length: " + std::to_string(chunk.size()) + "\r\nTransfer-Encoding: chunked\r\n", chunk + hidden},
      {"chunked beside a length", "Transfer-Encoding: chunked\r\nContent-Length: 3\r\n", chunk + hidden},
      {"a length that is a list", "Content-Length: " + std::to_string(body.size()) + ", 5\r\n", body + hidden},
  };
  for (const Case& c : cases) {
    RawConnection raw(port());
    ASSERT_TRUE(raw.connected());
    raw.Send("POST / HTTP/1.1\r\nHost: x\r\nContent-Type: application/x-www-form-urlencoded\r\n" + c.framing + "\r\n" +
             c.payload);
    const std::string answer = raw.ReadUntilClosed();
    EXPECT_EQ(StatusesIn(answer), std::vector<int>{400}) << c.what << ":\n" << answer;
    EXPECT_TRUE(raw.closedByPeer()) << c.what;
  }
  EXPECT_EQ(PlayerAsks(), 204);
}

TEST_P(HostileClientsTest, ChunkedBodyFarOverTheLimitIsAnswered413) {
  server::HttpServerSettings http;
  http.maxBodyBytes = 300 * 1024;
  Start(http);
  HttpClient client;
  const std::vector<std::string> chunked = {"Content-Type: application/x-www-form-urlencoded",
                                            "Transfer-Encoding: chunked"};
  for (const size_t size : {size_t{400} * 1024, size_t{10} << 20}) {
    const PostAnswer answer = client.PostRaw(server_->url(), AskHash() + "&pad=" + std::string(size, 'x'), chunked);
    EXPECT_EQ(answer.status, 413) << size << " bytes";
  }
  EXPECT_EQ(PlayerAsks(), 204);
}

// Slow clients as many as the server takes, each trickling a request a byte at a time, for up
// to `stay`; each stops once the server has closed it. Returns how many the server closed.
int TrickleFrom(int port, int clients, std::string request, std::chrono::milliseconds stay, std::atomic<bool>& stop) {
  std::vector<std::unique_ptr<RawConnection>> slow;
  for (int i = 0; i < clients; ++i) slow.push_back(std::make_unique<RawConnection>(port));
  const auto until = std::chrono::steady_clock::now() + stay;
  std::vector<bool> closed(slow.size(), false);
  size_t at = 0;
  while (!stop && std::chrono::steady_clock::now() < until && at < request.size()) {
    bool anyOpen = false;
    for (size_t i = 0; i < slow.size(); ++i) {
      if (closed[i]) continue;
      if (!slow[i]->connected() || slow[i]->PeerClosed() || !slow[i]->Send(request.substr(at, 1))) {
        closed[i] = true;
      } else {
        anyOpen = true;
      }
    }
    if (!anyOpen) break;
    ++at;
    std::this_thread::sleep_for(250ms);
  }
  int count = 0;
  for (size_t i = 0; i < slow.size(); ++i) count += closed[i] || slow[i]->PeerClosed();
  return count;
}

TEST_P(HostileClientsTest, SlowHeadersAreCutOffAndAPlayerIsAnsweredBesideThem) {
  server::HttpServerSettings http;
  http.maxConnections = 48;
  http.threads = 2;
  Start(http);
  std::atomic<bool> stop{false};
  const std::string request = "POST / HTTP/1.1\r\nHost: x\r\nX-Padding: " + std::string(400, 'p') + "\r\n\r\n";
  std::atomic<int> closed{-1};
  std::thread slow([&] { closed = TrickleFrom(port(), 48, request, 40s, stop); });
  std::this_thread::sleep_for(1s);
  // The player's client gives up after its own 30 s; the slow ones would stay 40 s.
  EXPECT_EQ(PlayerAsks(), 204);
  stop = true;
  slow.join();
  EXPECT_GT(closed, 0);
}

TEST_P(HostileClientsTest, SlowHeadsAndBodiesAreAnswered408) {
  server::HttpServerSettings http;
  http.headTimeout = 300ms;
  http.bodyGrace = 300ms;
  http.minBodyBytesPerSecond = 2000;
  Start(http);
  const std::string head = "POST / HTTP/1.1\r\nHost: x\r\nContent-Type: application/x-www-form-urlencoded\r\n";

  RawConnection trickle(port());
  const std::string request = head + "X-Padding: " + std::string(200, 'p') + "\r\n\r\n";
  for (size_t at = 0; at < request.size() && !trickle.PeerClosed(); ++at) {
    trickle.Send(request.substr(at, 1));
    std::this_thread::sleep_for(20ms);
  }
  EXPECT_EQ(StatusesIn(trickle.ReadUntilClosed()), std::vector<int>{408});
  EXPECT_TRUE(trickle.closedByPeer());

  RawConnection stalled(port());
  stalled.Send(head + "Content-Length: 100000\r\n\r\n" + std::string(500, 'x'));
  EXPECT_EQ(StatusesIn(stalled.ReadUntilClosed()), std::vector<int>{408});
  EXPECT_TRUE(stalled.closedByPeer());

  // Nothing at all after opening is a head that never comes.
  RawConnection silent(port());
  EXPECT_EQ(silent.ReadUntilClosed(), "");
  EXPECT_TRUE(silent.closedByPeer());

  // A body that keeps its pace is taken, however long it takes in all.
  RawConnection steady(port());
  const std::string body = AskHash() + "&pad=" + std::string(1500, 'x');
  steady.Send(head + "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n");
  for (size_t at = 0; at < body.size(); at += 250) {
    steady.Send(body.substr(at, 250));
    std::this_thread::sleep_for(50ms);
  }
  EXPECT_EQ(StatusesIn(steady.ReadUntilClosed(500ms)), std::vector<int>{204});
}

TEST_P(HostileClientsTest, UnfinishedBodiesHoldNoMoreThanTheirBudget) {
  server::HttpServerSettings http;
  http.maxHeldBodyBytes = 1 << 20;
  http.threads = 2;
  Start(http);
  const std::string head =
      "POST / HTTP/1.1\r\nHost: x\r\nContent-Type: application/x-www-form-urlencoded\r\n"
      "Content-Length: 250000\r\n\r\n";
  std::vector<std::unique_ptr<RawConnection>> holders;
  for (int i = 0; i < 24; ++i) {
    holders.push_back(std::make_unique<RawConnection>(port()));
    holders.back()->Send(head + std::string(200000, 'x'));
  }
  // Whatever the server has read of them by now stays within the budget.
  std::this_thread::sleep_for(300ms);
  EXPECT_LE(server_->http().HeldBodyBytes(), size_t{1} << 20);
  int busy = 0;
  for (auto& h : holders) {
    const std::vector<int> statuses = StatusesIn(h->ReadUntilClosed(100ms));
    busy += statuses == std::vector<int>{503};
  }
  EXPECT_GT(busy, 0);
  EXPECT_EQ(PlayerAsks(), 204);
  holders.clear();
}

INSTANTIATE_TEST_SUITE_P(Storage, HostileClientsTest, ::testing::Values(StorageKind::Sqlite, StorageKind::Postgres),
                         StorageKindName);

}  // namespace
}  // namespace bg::testing
