#include "engine/resources.h"

#include <dirent.h>
#include <sys/stat.h>
#include <time.h>

#include <array>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <sstream>
#include <system_error>
#include <unordered_map>

namespace fs = std::filesystem;

namespace bg {
namespace {
// Empty means not chosen yet; Root() and dataPath() then fill in a default.
std::string g_root;
std::string g_dataPath;

std::optional<std::string> ExistingFile(const fs::path& p) {
  // With an error code the check does not throw on a file system error; the file just counts as
  // not found.
  std::error_code ec;
  if (fs::is_regular_file(p, ec)) return p.string();
  return std::nullopt;
}

// A resource path must stay inside its folder.
bool SafeRelative(const std::string& path) {
  fs::path p(path);
  if (p.is_absolute()) return false;
  // Refuses any ".." part, even in "a/../b", which would stay inside.
  for (const auto& part : p)
    if (part == "..") return false;
  return !path.empty();
}

// Folders as last listed, so that finding a resource costs one look at its folder instead of one
// for each name it may have (the map asks after every level's file each time it is shown). A
// listing stands while the folder is the same one with the same change time, and only once that
// time lies a few seconds before the listing was read: a name added or taken away in the same
// tick of the file system's clock as the reading cannot hide behind a time that did not move.
class FolderListings {
 public:
  enum class Kind { Missing, RegularFile, Ask };  // Ask: a link, or a folder that cannot be listed
  // What each of `names` is in `folder`, from one look at the folder.
  template <size_t N>
  std::array<Kind, N> Look(const fs::path& folder, const std::array<std::string, N>& names) {
    std::array<Kind, N> kinds;
    kinds.fill(Kind::Missing);
    struct stat st {};
    if (::stat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return kinds;
    std::lock_guard<std::mutex> lock(mutex_);
    Listing& l = listings_[folder.string()];
    if (!l.trusted || l.dev != st.st_dev || l.ino != st.st_ino || l.mtime.tv_sec != st.st_mtim.tv_sec ||
        l.mtime.tv_nsec != st.st_mtim.tv_nsec) {
      if (!Read(folder, st, l)) {
        kinds.fill(Kind::Ask);
        return kinds;
      }
    }
    for (size_t i = 0; i < N; ++i) {
      const auto it = l.types.find(names[i]);
      if (it == l.types.end()) continue;
      if (it->second == DT_REG) kinds[i] = Kind::RegularFile;
      if (it->second == DT_LNK || it->second == DT_UNKNOWN) kinds[i] = Kind::Ask;
    }
    return kinds;
  }

 private:
  struct Listing {
    dev_t dev = 0;
    ino_t ino = 0;
    timespec mtime{};
    bool trusted = false;
    std::unordered_map<std::string, unsigned char> types;
  };
  static constexpr time_t kSettledSeconds = 3;

  static bool Read(const fs::path& folder, const struct stat& st, Listing& l) {
    DIR* d = ::opendir(folder.c_str());
    if (!d) return false;
    l.types.clear();
    while (const dirent* e = ::readdir(d)) l.types.emplace(e->d_name, e->d_type);
    ::closedir(d);
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    l.dev = st.st_dev;
    l.ino = st.st_ino;
    l.mtime = st.st_mtim;
    // A folder changed just now is listed again at the next look.
    l.trusted = now.tv_sec - st.st_mtim.tv_sec >= kSettledSeconds;
    return true;
  }

  std::mutex mutex_;
  std::unordered_map<std::string, Listing> listings_;
};

FolderListings& Listings() {
  static FolderListings listings;
  return listings;
}

std::optional<std::string> FindIn(const std::string& dir, const std::string& path) {
  if (dir.empty()) return std::nullopt;
  const fs::path base = fs::path(dir) / path;
  static constexpr std::array<const char*, 5> kEndings = {"", ".txt", ".xml", ".bytes", ".png"};
  std::array<std::string, kEndings.size()> names;
  const std::string leaf = base.filename().string();
  for (size_t i = 0; i < kEndings.size(); ++i) names[i] = leaf + kEndings[i];
  const auto kinds = Listings().Look(base.parent_path(), names);
  for (size_t i = 0; i < kEndings.size(); ++i) {
    fs::path p = base;
    p += kEndings[i];
    if (kinds[i] == FolderListings::Kind::RegularFile) return p.string();
    if (kinds[i] == FolderListings::Kind::Ask)
      if (auto f = ExistingFile(p)) return f;
  }
  return std::nullopt;
}

}  // namespace

namespace Resources {
void SetRoot(const std::string& dir) { g_root = dir; }
const std::string& Root() {
  // No executable path is known here, so the search beside the program is skipped unless start-up
  // passes argv0 to FindDefaultRoot and hands the result to SetRoot.
  if (g_root.empty()) g_root = FindDefaultRoot(nullptr);
  return g_root;
}

std::string FindDefaultRoot(const char* argv0) {
  if (const char* env = std::getenv("BG_RESOURCES"); env && *env) return env;
  std::error_code ec;
  if (argv0) {
    fs::path exe = fs::weakly_canonical(fs::path(argv0), ec);
    for (fs::path d = exe.parent_path(); !d.empty(); d = d.parent_path()) {
      if (fs::is_directory(d / "resources" / "Levels", ec)) return (d / "resources").string();
      // An installed program: PREFIX/bin beside PREFIX/share.
      const fs::path installed = d / "share" / "berrygrove" / "resources";
      if (fs::is_directory(installed / "Levels", ec)) return installed.string();
      if (d == d.root_path()) break;
    }
  }
  if (fs::is_directory("resources/Levels", ec)) return fs::absolute("resources", ec).string();
#ifdef BG_SOURCE_RESOURCES
  return BG_SOURCE_RESOURCES;
#else
  return "resources";
#endif
}

std::optional<std::string> Resolve(const std::string& path) {
  if (!SafeRelative(path)) return std::nullopt;
  // Reads the variable, not dataPath(), so the data folder is searched only once one of the
  // Application calls has set it.
  if (!g_dataPath.empty()) {
    if (auto f = FindIn((fs::path(g_dataPath) / "BerryGrove" / "Resources").string(), path)) return f;
  }
  return FindIn(Root(), path);
}

std::optional<std::string> LoadText(const std::string& path) {
  auto f = Resolve(path);
  if (!f) return std::nullopt;
  return ReadFileText(*f);
}

std::optional<std::vector<unsigned char>> LoadBytes(const std::string& path) {
  auto text = LoadText(path);
  if (!text) return std::nullopt;
  // Zero bytes survive the detour through a string, as the length is kept and the file is read in
  // binary mode.
  return std::vector<unsigned char>(text->begin(), text->end());
}
}  // namespace Resources

namespace Application {
void SetDataPath(const std::string& dir) { g_dataPath = dir; }
const std::string& dataPath() {
  if (g_dataPath.empty()) g_dataPath = DefaultDataPath();
  return g_dataPath;
}
std::string DefaultDataPath() {
  if (const char* x = std::getenv("XDG_DATA_HOME"); x && *x) return (fs::path(x) / "berrygrove").string();
  if (const char* h = std::getenv("HOME"); h && *h) return (fs::path(h) / ".local/share/berrygrove").string();
  return (fs::temp_directory_path() / "berrygrove").string();
}
}  // namespace Application

std::optional<std::string> ReadFileText(const std::string& path) {
  // Only a regular file: a folder opens as an empty stream, and a device or a pipe may never end.
  std::error_code ec;
  if (!fs::is_regular_file(path, ec)) return std::nullopt;
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream ss;
  ss << in.rdbuf();
  // An empty file gives an empty string, not nothing, so callers can tell it from a failed read.
  return ss.str();
}

bool WriteFileText(const std::string& path, const std::string& text) {
  std::error_code ec;
  fs::path p(path);
  // An error here is left to show up when the file fails to open.
  if (p.has_parent_path()) fs::create_directories(p.parent_path(), ec);
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  if (!out) return false;
  out << text;
  // Flushing first makes a failed write, such as on a full disk, count in the result.
  return static_cast<bool>(out.flush());
}

}  // namespace bg
