#include "engine/resources.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>

namespace fs = std::filesystem;

namespace bg {
namespace {
std::string g_root;
std::string g_dataPath;

std::optional<std::string> ExistingFile(const fs::path& p) {
  std::error_code ec;
  if (fs::is_regular_file(p, ec)) return p.string();
  return std::nullopt;
}

// A resource path must stay inside its folder.
bool SafeRelative(const std::string& path) {
  fs::path p(path);
  if (p.is_absolute()) return false;
  for (const auto& part : p)
    if (part == "..") return false;
  return !path.empty();
}

std::optional<std::string> FindIn(const std::string& dir, const std::string& path) {
  if (dir.empty()) return std::nullopt;
  fs::path base = fs::path(dir) / path;
  if (auto f = ExistingFile(base)) return f;
  for (const char* ext : {".txt", ".xml", ".bytes", ".png"}) {
    fs::path p = base;
    p += ext;
    if (auto f = ExistingFile(p)) return f;
  }
  return std::nullopt;
}
}  // namespace

namespace Resources {
void SetRoot(const std::string& dir) { g_root = dir; }
const std::string& Root() {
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
  return ss.str();
}

bool WriteFileText(const std::string& path, const std::string& text) {
  std::error_code ec;
  fs::path p(path);
  if (p.has_parent_path()) fs::create_directories(p.parent_path(), ec);
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  if (!out) return false;
  out << text;
  return static_cast<bool>(out.flush());
}

}  // namespace bg
