#pragma once
// Links a test's game opens are kept here instead of reaching a browser.
#include <string>
#include <vector>

#include "platform/links.h"

namespace bg::testing {

class RecordedLinks {
 public:
  RecordedLinks() {
    Links::SetLauncher([this](const std::string& url) {
      opened.push_back(url);
      return true;
    });
  }
  ~RecordedLinks() { Links::SetLauncher(nullptr); }
  RecordedLinks(const RecordedLinks&) = delete;
  RecordedLinks& operator=(const RecordedLinks&) = delete;

  std::vector<std::string> opened;
};

}  // namespace bg::testing
