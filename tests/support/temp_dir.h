#pragma once
// A folder of its own for one test's files, under the system's temporary folder, removed with
// everything in it when the test ends. For that time it can also stand in for the game's resource
// root or data folder; the previous ones come back when it goes.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cerrno>
#include <filesystem>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "engine/resources.h"

namespace bg::testing {

class TempDir {
 public:
  // `prefix` names the folder, so one left behind by a crashed test tells whose it was.
  explicit TempDir(const std::string& prefix = "bg_test") {
    std::string pattern = (std::filesystem::temp_directory_path() / (prefix + "_XXXXXX")).string();
    // Without a folder of its own a test would write wherever it stands: better to stop it.
    if (!mkdtemp(pattern.data())) throw std::system_error(errno, std::generic_category(), "mkdtemp " + pattern);
    path_ = pattern;
  }
  ~TempDir() {
    for (auto it = restore_.rbegin(); it != restore_.rend(); ++it) it->second(it->first);
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::filesystem::path& path() const { return path_; }
  // Where `name` (which may hold subfolders) is in the folder.
  std::string Path(const std::string& name) const { return name.empty() ? path_.string() : (path_ / name).string(); }
  // Writes a file, with the folders it needs, and gives its path.
  std::string File(const std::string& name, const std::string& text) const {
    std::string p = Path(name);
    EXPECT_TRUE(WriteFileText(p, text)) << "could not write " << p;
    return p;
  }

  // The game reads its resources from `sub` (the folder itself when empty) until this folder goes.
  void UseAsResourceRoot(const std::string& sub = "") {
    restore_.emplace_back(Resources::Root(), &Resources::SetRoot);
    Resources::SetRoot(Path(sub));
  }
  // The game keeps its data (files, level overrides) in `sub` until this folder goes.
  void UseAsDataPath(const std::string& sub = "") {
    restore_.emplace_back(Application::dataPath(), &Application::SetDataPath);
    Application::SetDataPath(Path(sub));
  }

 private:
  std::filesystem::path path_;
  std::vector<std::pair<std::string, void (*)(const std::string&)>> restore_;
};

}  // namespace bg::testing
