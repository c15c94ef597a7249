#pragma once
// A bare TCP connection to the server on loopback, for requests no HTTP library would send: broken
// framing, bodies that stop halfway, bytes trickled one at a time. Every wait is bounded.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <string>
#include <string_view>
#include <vector>

namespace bg::testing {

// The port of a "http://127.0.0.1:PORT/" address.
inline int PortOf(const std::string& url) {
  const size_t colon = url.rfind(':');
  return std::stoi(url.substr(colon + 1));
}

class RawConnection {
 public:
  explicit RawConnection(int port) {
    fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(static_cast<uint16_t>(port));
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (fd_ >= 0 && ::connect(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
      ::close(fd_);
      fd_ = -1;
    }
  }
  ~RawConnection() { Close(); }
  RawConnection(const RawConnection&) = delete;
  RawConnection& operator=(const RawConnection&) = delete;

  bool connected() const { return fd_ >= 0; }
  void Close() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
  }

  // False once the server has closed its side (or never accepted).
  bool Send(std::string_view bytes) {
    while (fd_ >= 0 && !bytes.empty()) {
      const ssize_t n = ::send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL);
      if (n <= 0) return false;
      bytes.remove_prefix(static_cast<size_t>(n));
    }
    return fd_ >= 0;
  }

  // What arrives until the server closes the connection or `wait` passes without a byte.
  std::string ReadUntilClosed(std::chrono::milliseconds wait = std::chrono::milliseconds(5000)) {
    std::string got;
    closedByPeer_ = false;
    while (fd_ >= 0) {
      pollfd p{fd_, POLLIN, 0};
      if (::poll(&p, 1, static_cast<int>(wait.count())) <= 0) break;
      char buffer[4096];
      const ssize_t n = ::recv(fd_, buffer, sizeof buffer, 0);
      if (n <= 0) {
        closedByPeer_ = true;
        break;
      }
      got.append(buffer, static_cast<size_t>(n));
    }
    return got;
  }
  // Whether the last ReadUntilClosed ended with the server closing the connection.
  bool closedByPeer() const { return closedByPeer_; }

  // Whether the server has closed the connection, looking without waiting.
  bool PeerClosed() {
    if (fd_ < 0) return true;
    pollfd p{fd_, POLLIN, 0};
    if (::poll(&p, 1, 0) <= 0) return false;
    char byte;
    const ssize_t n = ::recv(fd_, &byte, 1, MSG_PEEK | MSG_DONTWAIT);
    return n == 0 || (n < 0 && errno != EAGAIN);
  }

 private:
  int fd_ = -1;
  bool closedByPeer_ = false;
};

// The status codes of the answers in a stream of bytes, in order.
inline std::vector<int> StatusesIn(std::string_view stream) {
  std::vector<int> statuses;
  for (size_t at = stream.find("HTTP/1."); at != std::string_view::npos; at = stream.find("HTTP/1.", at + 1)) {
    if (at + 12 <= stream.size()) statuses.push_back(std::stoi(std::string(stream.substr(at + 9, 3))));
  }
  return statuses;
}

}  // namespace bg::testing
