#pragma once
// What the feed readers' fuzz targets share: the input as a downloaded feed, with the log quiet.
#include <cstdint>
#include <string>

#include "engine/log.h"
#include "services/crosspromo/feeds.h"

inline bg::Crosspromo::FeedDocument FuzzedFeed(const uint8_t* data, size_t size) {
  static const bool quiet = (bg::Debug::SetEcho(false), true);
  (void)quiet;
  bg::Crosspromo::FeedDocument d;
  d.text.assign(reinterpret_cast<const char*>(data), size);
  d.xml = bg::ParseXml(d.text);
  return d;
}
