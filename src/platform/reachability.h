#pragma once
// Whether the device can reach the internet, as the game asks before it waits for an ad between
// levels. The platform's answer: a route to anywhere (a default route) on a network interface that
// is up. A setting can fix the answer instead (the game's --network option, the tools' scripts).
#include <optional>
#include <string_view>

namespace bg {

enum class NetworkReachability {
  NotReachable = 0,
  ReachableViaCarrierDataNetwork = 1,
  ReachableViaLocalAreaNetwork = 2
};

namespace Device {
NetworkReachability InternetReachability();
// Fixes the answer (true: reachable over the local network); nothing gives the real state back.
void SetReachabilityOverride(std::optional<bool> reachable);

// Whether a routing table in the form of /proc/net/route holds a default route that is up.
bool HasDefaultRoute(std::string_view routeTable);
// The same for the form of /proc/net/ipv6_route (the loopback interface does not count).
bool HasDefaultRouteV6(std::string_view routeTable);
}  // namespace Device

}  // namespace bg
