// https is checked: a server whose certificate nobody vouches for is refused before anything is
// sent, even on this machine; one whose authority the client was told to trust is answered, the
// authority read once for all the calls. The handshake and the answer's reading happen beside the
// frames: a poll only hands over what came in.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include "platform/http_client.h"
#include "support/temp_dir.h"
#include "support/tls_server.h"

namespace bg {
namespace {

using test::TlsServer;

bool Await(const HttpCall& call, double seconds = 10) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  while (!call.done() && std::chrono::steady_clock::now() < deadline) {
    HttpClient::Instance().Poll();
    HttpClient::Instance().WaitForActivity(10);
  }
  return call.done();
}

// The client trusts the test server's own certificate for as long as it lives.
class TrustingTheServer {
 public:
  explicit TrustingTheServer(const TlsServer& server) : dir_("bg_tls") {
    pem_ = dir_.Path("authority.pem");
    EXPECT_TRUE(server.certificate().WritePem(pem_));
    HttpClient::Instance().SetCertificateAuthorities(pem_);
  }
  ~TrustingTheServer() { HttpClient::Instance().SetCertificateAuthorities(""); }
  const std::string& pem() const { return pem_; }

 private:
  testing::TempDir dir_;
  std::string pem_;
};

// A client that trusts anything, to show the server itself works.
bool HandshakeWithoutChecks(int port) {
  SSL_CTX* ctx = SSL_CTX_new(TLS_client_method());
  SSL_CTX_set_verify(ctx, SSL_VERIFY_NONE, nullptr);
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  a.sin_port = htons(static_cast<uint16_t>(port));
  bool ok = ::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
  SSL* ssl = SSL_new(ctx);
  SSL_set_fd(ssl, fd);
  // After a failed connect the handshake is skipped, but the clean-up below still runs.
  ok = ok && SSL_connect(ssl) == 1;
  if (ok) {
    const std::string request = "GET / HTTP/1.1\r\nHost: x\r\n\r\n";
    SSL_write(ssl, request.data(), static_cast<int>(request.size()));
    char buf[256];
    // Waiting for the answer also means the server has counted this request by the time the
    // function returns.
    ok = SSL_read(ssl, buf, sizeof buf) > 0;
    SSL_shutdown(ssl);
  }
  SSL_free(ssl);
  ::close(fd);
  SSL_CTX_free(ctx);
  return ok;
}

TEST(HttpTls, ACertificateNobodyVouchesForIsRefused) {
  TlsServer server;
  ASSERT_TRUE(HandshakeWithoutChecks(server.port())) << "the test server speaks TLS";
  EXPECT_EQ(server.requests(), 1);

  HttpRequest request;
  request.method = HttpRequest::Method::Post;
  request.url = server.url();
  request.fields = {HttpFormField::Text("tokenstring", "secret")};
  HttpCall call = HttpClient::Instance().Start(request);
  ASSERT_TRUE(Await(call));
  EXPECT_EQ(call.response().failure, HttpFailure::Other);
  EXPECT_NE(call.response().errorText.find("certificate"), std::string::npos) << call.response().errorText;
  EXPECT_EQ(server.requests(), 1) << "nothing was sent to it";
}

TEST(HttpTls, ATrustedAuthorityIsReadOnceForAllTheCalls) {
  TlsServer server;
  TrustingTheServer trust(server);
  HttpRequest request;
  request.url = server.url();
  HttpCall first = HttpClient::Instance().Start(request);
  ASSERT_TRUE(Await(first));
  EXPECT_EQ(first.response().failure, HttpFailure::None) << first.response().errorText;
  EXPECT_EQ(first.response().text(), "ok");

  // Read once and kept: the calls after it do not go back to the file.
  std::filesystem::remove(trust.pem());
  for (int i = 0; i < 3; ++i) {
    HttpCall next = HttpClient::Instance().Start(request);
    ASSERT_TRUE(Await(next));
    EXPECT_EQ(next.response().failure, HttpFailure::None) << next.response().errorText;
  }
  EXPECT_EQ(server.handshakes(), 4) << "each call shook hands over the kept authority";

  // Another authority is read afresh: one that vouches for nobody here refuses the server.
  testing::TempDir other("bg_tls_other");
  const test::SelfSigned stranger;
  ASSERT_TRUE(stranger.WritePem(other.Path("stranger.pem")));
  HttpClient::Instance().SetCertificateAuthorities(other.Path("stranger.pem"));
  HttpCall refused = HttpClient::Instance().Start(request);
  ASSERT_TRUE(Await(refused));
  EXPECT_EQ(refused.response().failure, HttpFailure::Other);
}

TEST(HttpTls, TheHandshakeAndALargeAnswerAreDoneWithoutAPoll) {
  const size_t size = 4u << 20;
  TlsServer server(std::string(size, 'b'));
  TrustingTheServer trust(server);
  std::atomic<bool> decoded{false};
  std::thread::id decodedOn;
  HttpRequest request;
  request.url = server.url();
  request.maxResponseBytes = size;
  request.decode = [&](const HttpResponse& answer) {
    decodedOn = std::this_thread::get_id();
    decoded = true;
    return std::any(answer.body.size());
  };
  HttpCall call = HttpClient::Instance().Start(request);

  // The frames are busy elsewhere: nothing polls while the answer comes in and is read.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!decoded && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  ASSERT_TRUE(decoded) << "the answer was read without a poll";
  EXPECT_NE(decodedOn, std::this_thread::get_id());
  EXPECT_FALSE(call.done()) << "a call ends only in a poll, on the frames' thread";

  HttpClient::Instance().WaitForActivity(1000);
  HttpClient::Instance().Poll();
  ASSERT_TRUE(call.done());
  const HttpResponse& answer = call.response();
  EXPECT_EQ(answer.failure, HttpFailure::None) << answer.errorText;
  EXPECT_EQ(answer.body.size(), size);
  ASSERT_TRUE(answer.decoded.has_value());
  EXPECT_EQ(std::any_cast<size_t>(answer.decoded), size);
}

}  // namespace
}  // namespace bg
