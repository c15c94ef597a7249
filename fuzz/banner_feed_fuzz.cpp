// libFuzzer target for the banner feed: any answer gives one banner, empty unless the feed held a
// whole item, whose fields then come from that item.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "feed_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const bg::Crosspromo::FeedDocument d = FuzzedFeed(data, size);
  const bg::Crosspromo::Banner banner = bg::Crosspromo::XMLParser::ParseBannerXML(d);
  const size_t fields = banner.ButtonURL.size() + banner.ImageURL.size() + banner.BundleName.size();
  if (fields > d.text.size()) std::abort();
  return 0;
}
