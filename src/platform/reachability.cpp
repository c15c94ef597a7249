/*
 * Decides whether the device is online by looking for a default route that is up in the kernel's
 * IPv4 and IPv6 routing tables. Both parsers work on text handed to them, so only
 * InternetReachability touches the files. An override, when set, answers before any file is read.
 */
#include "platform/reachability.h"

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace bg {
namespace {

std::optional<bool> g_override;

constexpr unsigned long kRouteUp = 0x1;  // RTF_UP

std::vector<std::string> Fields(const std::string& line) {
  std::istringstream in(line);
  std::vector<std::string> f;
  for (std::string w; in >> w;) f.push_back(w);
  return f;
}

// A file that cannot be opened yields an empty string, which the parsers below read as a table
// without routes.
std::string ReadAll(const char* path) {
  std::ifstream in(path);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

unsigned long Hex(const std::string& s) { return std::strtoul(s.c_str(), nullptr, 16); }

}  // namespace

namespace Device {

bool HasDefaultRoute(std::string_view routeTable) {
  // Iface Destination Gateway Flags RefCnt Use Metric Mask ...; the first line names the columns.
  std::istringstream in{std::string(routeTable)};
  std::string line;
  std::getline(in, line);
  while (std::getline(in, line)) {
    const auto f = Fields(line);
    // Short lines are dropped here, so the indexing up to f[7] below stays in bounds.
    if (f.size() < 8 || f[0] == "lo") continue;
    // Destination and mask must both be zero to match every address. Flags are hexadecimal: "0003"
    // has bit 0x1 set and counts as up, "0002" does not.
    if (f[1] == "00000000" && f[7] == "00000000" && (Hex(f[3]) & kRouteUp)) return true;
  }
  return false;
}

bool HasDefaultRouteV6(std::string_view routeTable) {
  // destination, its prefix length, source, its prefix length, next hop, metric, refs, use, flags,
  // interface; no header line.
  std::istringstream in{std::string(routeTable)};
  std::string line;
  while (std::getline(in, line)) {
    const auto f = Fields(line);
    if (f.size() < 10 || f[9] == "lo") continue;
    if (f[0] == std::string(32, '0') && f[1] == "00" && (Hex(f[8]) & kRouteUp)) return true;
  }
  return false;
}

NetworkReachability InternetReachability() {
  if (g_override)
    return *g_override ? NetworkReachability::ReachableViaLocalAreaNetwork : NetworkReachability::NotReachable;
  // The IPv6 table is read only when IPv4 has no default route.
  const bool reachable = HasDefaultRoute(ReadAll("/proc/net/route")) ||
                         HasDefaultRouteV6(ReadAll("/proc/net/ipv6_route"));
  return reachable ? NetworkReachability::ReachableViaLocalAreaNetwork : NetworkReachability::NotReachable;
}

void SetReachabilityOverride(std::optional<bool> reachable) { g_override = reachable; }

}  // namespace Device
}  // namespace bg
