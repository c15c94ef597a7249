#pragma once
// A throwaway resource root ("res") and data folder ("data") for one test; the previous ones come
// back when it goes.
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "engine/resources.h"

namespace bg::testing {

class TempResourceDirs {
 public:
  explicit TempResourceDirs(const std::string& prefix) {
    std::string tmpl = (std::filesystem::temp_directory_path() / (prefix + "_XXXXXX")).string();
    if (mkdtemp(tmpl.data())) dir_ = tmpl;
    savedRoot_ = Resources::Root();
    savedData_ = Application::dataPath();
    Resources::SetRoot((dir_ / "res").string());
    Application::SetDataPath((dir_ / "data").string());
  }
  ~TempResourceDirs() {
    Resources::SetRoot(savedRoot_);
    Application::SetDataPath(savedData_);
    std::error_code ec;
    if (!dir_.empty()) std::filesystem::remove_all(dir_, ec);
  }
  TempResourceDirs(const TempResourceDirs&) = delete;
  TempResourceDirs& operator=(const TempResourceDirs&) = delete;
  const std::filesystem::path& path() const { return dir_; }

 private:
  std::filesystem::path dir_;
  std::string savedRoot_, savedData_;
};

}  // namespace bg::testing
