// https is checked: a server whose certificate nobody vouches for is refused before anything is
// sent, even on this machine.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <openssl/err.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>

#include "platform/http_client.h"
#include "support/fake_http_server.h"

namespace bg {
namespace {

// A self-signed certificate for 127.0.0.1, made for the test.
struct SelfSigned {
  // The order of the calls matters: the name is filled in before it is copied as the issuer, and
  // signing comes last because the signature covers every field set before it.
  SelfSigned() {
    key = EVP_RSA_gen(2048);
    cert = X509_new();
    ASN1_INTEGER_set(X509_get_serialNumber(cert), 1);
    // Valid from a minute ago until an hour from now, so the dates give a client no reason to
    // refuse it.
    X509_gmtime_adj(X509_getm_notBefore(cert), -60);
    X509_gmtime_adj(X509_getm_notAfter(cert), 3600);
    X509_set_pubkey(cert, key);
    X509_NAME* name = X509_get_subject_name(cert);
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("127.0.0.1"), -1, -1,
                               0);
    // Issuer equal to subject, signed with the certificate's own key, is what makes it
    // self-signed: no chain leads from it to a known authority.
    X509_set_issuer_name(cert, name);
    X509_sign(cert, key, EVP_sha256());
  }
  ~SelfSigned() {
    X509_free(cert);
    EVP_PKEY_free(key);
  }
  EVP_PKEY* key = nullptr;
  X509* cert = nullptr;
};

// Accepts connections and answers over TLS with that certificate; counts the requests it read.
class TlsServer {
 public:
  // The thread starts last because Run() uses ctx_ and listen_ at once. ListenOnLoopback fills in
  // port_, which url() and port() then report.
  TlsServer() {
    ctx_ = SSL_CTX_new(TLS_server_method());
    SSL_CTX_use_certificate(ctx_, cert_.cert);
    SSL_CTX_use_PrivateKey(ctx_, cert_.key);
    listen_ = bg::test::ListenOnLoopback(4, port_);
    thread_ = std::thread([this] { Run(); });
  }
  // The thread is joined before the socket and the context go, since Run() may be using both until
  // it returns.
  ~TlsServer() {
    stop_ = true;
    thread_.join();
    ::close(listen_);
    SSL_CTX_free(ctx_);
  }
  std::string url() const { return "https://127.0.0.1:" + std::to_string(port_) + "/backend"; }
  int port() const { return port_; }
  int handshakes() const { return handshakes_; }
  int requests() const { return requests_; }

 private:
  void Run() {
    while (!stop_) {
      pollfd p{listen_, POLLIN, 0};
      // The 20 ms timeout lets the loop look at stop_ again when nobody connects, so the
      // destructor's join does not wait for a client.
      if (::poll(&p, 1, 20) <= 0) continue;
      const int fd = ::accept(listen_, nullptr, nullptr);
      if (fd < 0) continue;
      // Without a receive timeout, a client that connects and then says nothing would hold this
      // thread, and with it the join, for good.
      timeval tv{2, 0};
      ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
      SSL* ssl = SSL_new(ctx_);
      SSL_set_fd(ssl, fd);
      // A client that rejects the certificate breaks off here, so neither counter moves.
      if (SSL_accept(ssl) == 1) {
        ++handshakes_;
        char buf[4096];
        if (SSL_read(ssl, buf, sizeof buf) > 0) {
          // Counted before the answer goes out, so a client that has read the answer finds its
          // request already in requests().
          ++requests_;
          const std::string answer = "HTTP/1.1 200 OK\r\nContent-Length: 2\r\nConnection: close\r\n\r\nok";
          SSL_write(ssl, answer.data(), static_cast<int>(answer.size()));
        }
        SSL_shutdown(ssl);
      }
      SSL_free(ssl);
      ::close(fd);
    }
  }

  SelfSigned cert_;
  SSL_CTX* ctx_ = nullptr;
  int listen_ = -1;
  int port_ = 0;
  // Written on one thread and read on the other, hence atomic.
  std::atomic<bool> stop_{false};
  std::atomic<int> handshakes_{0}, requests_{0};
  std::thread thread_;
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
  // A call that never finishes fails the assertion after ten seconds instead of hanging the test.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!call.done() && std::chrono::steady_clock::now() < deadline) {
    HttpClient::Instance().Poll();
    HttpClient::Instance().WaitForActivity(10);
  }
  ASSERT_TRUE(call.done());
  EXPECT_EQ(call.response().failure, HttpFailure::Other);
  EXPECT_NE(call.response().errorText.find("certificate"), std::string::npos) << call.response().errorText;
  // Still the one request from the unchecked client above; the form post has added none.
  EXPECT_EQ(server.requests(), 1) << "nothing was sent to it";
}

}  // namespace
}  // namespace bg
