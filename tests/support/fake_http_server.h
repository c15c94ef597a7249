#pragma once
// A tiny HTTP server on a loopback port, on a thread of its own, for tests of the game's network
// code: it records every request and answers each with what the test scripts (a proper answer,
// garbage, a cut-off body, a reset connection, or nothing at all).
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <strings.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace bg::test {

// A listening socket on a free loopback port (the port is written to `port`); -1 when none could
// be opened.
inline int ListenOnLoopback(int backlog, int& port) {
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  if (fd < 0) return -1;
  int one = 1;
  ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  a.sin_port = 0;
  socklen_t len = sizeof a;
  if (::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || ::listen(fd, backlog) != 0 ||
      ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len) != 0) {
    ::close(fd);
    return -1;
  }
  port = ntohs(a.sin_port);
  return fd;
}

// A connection taken from a listening socket within `milliseconds`; -1 when none came.
inline int AcceptWithin(int listen, int milliseconds) {
  pollfd p{listen, POLLIN, 0};
  if (::poll(&p, 1, milliseconds) <= 0) return -1;
  return ::accept(listen, nullptr, nullptr);
}

struct FakeRequest {
  std::string method;
  std::string path;
  std::string head;  // the request line and headers as received
  std::string body;

  // The value of a header (name compared without case), empty when absent.
  std::string Header(const std::string& name) const {
    size_t at = head.find("\r\n");
    while (at != std::string::npos && at + 2 < head.size()) {
      const size_t next = head.find("\r\n", at + 2);
      const std::string line = head.substr(at + 2, next == std::string::npos ? std::string::npos : next - at - 2);
      const size_t colon = line.find(':');
      if (colon != std::string::npos && colon == name.size() &&
          strncasecmp(line.data(), name.data(), name.size()) == 0) {
        size_t v = colon + 1;
        while (v < line.size() && line[v] == ' ') ++v;
        return line.substr(v);
      }
      at = next;
    }
    return "";
  }
};

struct FakeReply {
  enum class Mode {
    Send,    // send `bytes`, then close
    Reset,   // send `bytes` (may be empty), then reset the connection
    Silent,  // never answer; the connection stays open until the server stops
  };
  Mode mode = Mode::Send;
  std::string bytes;

  static FakeReply Status(int status, const std::string& body = "", const std::string& type = "text/plain") {
    FakeReply r;
    r.bytes = "HTTP/1.1 " + std::to_string(status) + " X\r\nContent-Type: " + type +
              "\r\nContent-Length: " + std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n" + body;
    return r;
  }
  static FakeReply Raw(std::string bytes) {
    FakeReply r;
    r.bytes = std::move(bytes);
    return r;
  }
  // An answer that announces more body than it sends, then closes.
  static FakeReply Truncated(const std::string& body, size_t announced) {
    FakeReply r;
    r.bytes =
        "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(announced) + "\r\nConnection: close\r\n\r\n" + body;
    return r;
  }
  static FakeReply ResetConnection() {
    FakeReply r;
    r.mode = Mode::Reset;
    return r;
  }
  static FakeReply Nothing() {
    FakeReply r;
    r.mode = Mode::Silent;
    return r;
  }
};

class FakeHttpServer {
 public:
  using Handler = std::function<FakeReply(const FakeRequest&)>;

  explicit FakeHttpServer(Handler handler) : handler_(std::move(handler)) {
    listen_ = ListenOnLoopback(16, port_);
    if (listen_ < 0) return;
    thread_ = std::thread([this] { Run(); });
  }

  ~FakeHttpServer() {
    stop_ = true;
    if (thread_.joinable()) thread_.join();
    for (int fd : held_) ::close(fd);
    if (listen_ >= 0) ::close(listen_);
  }

  int port() const { return port_; }
  std::string url(const std::string& path = "/backend") const {
    return "http://127.0.0.1:" + std::to_string(port_) + path;
  }

  std::vector<FakeRequest> requests() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return requests_;
  }
  size_t requestCount() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return requests_.size();
  }

 private:
  void Run() {
    while (!stop_) {
      const int fd = AcceptWithin(listen_, 20);
      if (fd < 0) continue;
      FakeRequest req;
      if (!ReadRequest(fd, req)) {
        ::close(fd);
        continue;
      }
      FakeReply reply;
      {
        std::lock_guard<std::mutex> lock(mutex_);
        requests_.push_back(req);
      }
      reply = handler_(req);
      switch (reply.mode) {
        case FakeReply::Mode::Send:
          // The whole request has been read, so closing ends the connection cleanly (no reset).
          SendAll(fd, reply.bytes);
          ::shutdown(fd, SHUT_WR);
          ::close(fd);
          break;
        case FakeReply::Mode::Reset: {
          SendAll(fd, reply.bytes);
          linger l{1, 0};
          ::setsockopt(fd, SOL_SOCKET, SO_LINGER, &l, sizeof l);
          ::close(fd);
          break;
        }
        case FakeReply::Mode::Silent: held_.push_back(fd); break;
      }
    }
  }

  // Reads the head and a Content-Length body (what the game's client sends).
  bool ReadRequest(int fd, FakeRequest& req) {
    std::string data;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    size_t headEnd = std::string::npos;
    size_t want = 0;
    while (!stop_ && std::chrono::steady_clock::now() < deadline) {
      if (headEnd != std::string::npos && data.size() >= headEnd + 4 + want) break;
      pollfd p{fd, POLLIN, 0};
      if (::poll(&p, 1, 20) <= 0) continue;
      char buf[8192];
      const ssize_t n = ::recv(fd, buf, sizeof buf, 0);
      if (n <= 0) return false;
      data.append(buf, static_cast<size_t>(n));
      if (headEnd == std::string::npos && (headEnd = data.find("\r\n\r\n")) != std::string::npos) {
        req.head = data.substr(0, headEnd);
        const std::string length = req.Header("Content-Length");
        want = length.empty() ? 0 : std::stoul(length);
      }
    }
    if (headEnd == std::string::npos) return false;
    const size_t sp1 = req.head.find(' '), sp2 = req.head.find(' ', sp1 + 1);
    req.method = req.head.substr(0, sp1);
    req.path = req.head.substr(sp1 + 1, sp2 - sp1 - 1);
    req.body = data.substr(headEnd + 4, want);
    return true;
  }

  static void SendAll(int fd, const std::string& bytes) {
    size_t sent = 0;
    while (sent < bytes.size()) {
      const ssize_t n = ::send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
      if (n <= 0) return;
      sent += static_cast<size_t>(n);
    }
  }

  Handler handler_;
  int listen_ = -1;
  int port_ = 0;
  std::atomic<bool> stop_{false};
  std::thread thread_;
  std::vector<int> held_;
  mutable std::mutex mutex_;
  std::vector<FakeRequest> requests_;
};

}  // namespace bg::test
