// libFuzzer target for the push-campaign feed: every campaign read has an id that can be part of a
// preference key (1 to 64 bytes, no control characters), whatever the answer held.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "feed_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const bg::Crosspromo::FeedDocument d = FuzzedFeed(data, size);
  for (const auto& c : bg::Crosspromo::XMLParser::ParsePushCampaignXML(d)) {
    const std::string& id = c.PushCampaignId;
    if (id.empty() || id.size() > bg::Crosspromo::PushCampaign::kMaxIdBytes) std::abort();
    for (const char ch : id) {
      if (static_cast<unsigned char>(ch) < 0x20 || ch == 0x7f) std::abort();
    }
  }
  return 0;
}
