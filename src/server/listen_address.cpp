/*
 * Turns listen address text into a numeric IP, a port and a family flag, and back again. Parsing
 * picks the family by a leading bracket, splits off the port and has inet_pton check the IP. The
 * IP is stored without brackets, so the other methods rely on the ipv6 flag to read it.
 */
#include "server/listen_address.h"

#include <arpa/inet.h>

#include <charconv>

namespace bg::server {

bool ListenAddress::IsLoopback() const {
  if (ipv6) {
    in6_addr a{};
    return inet_pton(AF_INET6, ip.c_str(), &a) == 1 && IN6_IS_ADDR_LOOPBACK(&a);
  }
  in_addr a{};
  return inet_pton(AF_INET, ip.c_str(), &a) == 1 && (ntohl(a.s_addr) >> 24) == 127;
}

std::string ListenAddress::ToString() const { return (ipv6 ? "[" + ip + "]" : ip) + ":" + std::to_string(port); }

std::optional<ListenAddress> ParseListenAddress(std::string_view text, std::string& error) {
  ListenAddress result;
  std::string_view host, port;
  if (!text.empty() && text.front() == '[') {
    const size_t close = text.find(']');
    if (close == std::string_view::npos || close + 1 >= text.size() || text[close + 1] != ':') {
      error = "an IPv6 address is written [ADDRESS]:PORT";
      return std::nullopt;
    }
    // For "[::1]:8080" close is 4, so the host is "::1" and the port starts at 6.
    host = text.substr(1, close - 1);
    port = text.substr(close + 2);
    result.ipv6 = true;
  } else {
    const size_t colon = text.rfind(':');
    if (colon == std::string_view::npos) {
      error = "the address is written ADDRESS:PORT";
      return std::nullopt;
    }
    host = text.substr(0, colon);
    port = text.substr(colon + 1);
  }
  unsigned value = 0;
  const auto [end, ec] = std::from_chars(port.data(), port.data() + port.size(), value);
  // from_chars stops at the first non-digit without an error, so "80x" is caught by comparing end.
  if (port.empty() || ec != std::errc() || end != port.data() + port.size() || value > 65535) {
    error = "the port must be a number from 0 to 65535";
    return std::nullopt;
  }
  result.port = static_cast<uint16_t>(value);
  result.ip = host == "localhost" ? "127.0.0.1" : std::string(host);
  if (result.ipv6) {
    in6_addr a{};
    if (inet_pton(AF_INET6, result.ip.c_str(), &a) != 1) {
      error = "not an IPv6 address: " + result.ip;
      return std::nullopt;
    }
  } else {
    in_addr a{};
    if (inet_pton(AF_INET, result.ip.c_str(), &a) != 1) {
      error = "not an IPv4 address: " + result.ip + " (host names are not looked up)";
      return std::nullopt;
    }
  }
  return result;
}

}  // namespace bg::server
