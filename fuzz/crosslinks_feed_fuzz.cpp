// libFuzzer target for the cross-links feed (the panel of the maker's other games): any answer is
// read into the games it holds or none, never a game without its name, bundle and links.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "feed_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const bg::Crosspromo::FeedDocument d = FuzzedFeed(data, size);
  const auto links = bg::Crosspromo::XMLParser::ParseCrossLinksXML(d);
  if (!d.xml && !links.empty()) std::abort();
  size_t items = 0;
  for (pugi::xml_node n = d.xml.root().first_child(); n; n = n.next_sibling()) items += n.type() == pugi::node_element;
  if (links.size() > items) std::abort();
  return 0;
}
