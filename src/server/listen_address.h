#pragma once
// The address the server listens on: "127.0.0.1:8080", "[::1]:8080", "localhost:8080" or any
// other IP literal with a port ("0.0.0.0:8080" to be reachable from other machines). Host names
// other than "localhost" are not looked up.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace bg::server {

struct ListenAddress {
  std::string ip = "127.0.0.1";  // numeric IPv4 or IPv6 text
  uint16_t port = 8080;
  bool ipv6 = false;

  bool IsLoopback() const;
  // "127.0.0.1:8080", "[::1]:8080"
  std::string ToString() const;
};

// Nothing when the text is not an address this server can listen on; `error` says why.
std::optional<ListenAddress> ParseListenAddress(std::string_view text, std::string& error);

}  // namespace bg::server
