#pragma once
// A throwaway resource root ("res") and data folder ("data") for one test; the previous ones come
// back when it goes.
#include <filesystem>
#include <string>

#include "engine/resources.h"
#include "support/scratch_dir.h"

namespace bg::testing {

class TempResourceDirs {
 public:
  explicit TempResourceDirs(const std::string& prefix) : dir_(prefix) {
    savedRoot_ = Resources::Root();
    savedData_ = Application::dataPath();
    Resources::SetRoot(dir_.Path("res"));
    Application::SetDataPath(dir_.Path("data"));
  }
  ~TempResourceDirs() {
    Resources::SetRoot(savedRoot_);
    Application::SetDataPath(savedData_);
  }
  TempResourceDirs(const TempResourceDirs&) = delete;
  TempResourceDirs& operator=(const TempResourceDirs&) = delete;
  const std::filesystem::path& path() const { return dir_.path(); }

 private:
  ScratchDir dir_;
  std::string savedRoot_, savedData_;
};

}  // namespace bg::testing
