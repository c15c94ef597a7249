#pragma once
// Text and binary resources by path under the game's resources folder, plus the application's
// writable data folder. A resource path may name a file exactly or without its ending
// ("Levels/7" finds Levels/7.txt), the way packed resources are addressed.
#include <optional>
#include <string>
#include <vector>

namespace bg {

namespace Resources {
// The folder that holds the packed resources. Found at start-up (see FindDefaultRoot).
void SetRoot(const std::string& dir);
const std::string& Root();
// Resolves the packed resources folder: $BG_RESOURCES, then resources/ beside or above the
// executable, then the source tree's folder.
std::string FindDefaultRoot(const char* argv0);

// Full file path of a resource, or nothing when it does not exist. Looks in the data folder's
// "BerryGrove/Resources" first (files the game wrote for itself), then in the packed resources.
std::optional<std::string> Resolve(const std::string& path);
std::optional<std::string> LoadText(const std::string& path);
std::optional<std::vector<unsigned char>> LoadBytes(const std::string& path);
}  // namespace Resources

namespace Application {
// The writable folder for the player's files (preferences, snapshots).
void SetDataPath(const std::string& dir);
const std::string& dataPath();
// $XDG_DATA_HOME/berrygrove or ~/.local/share/berrygrove.
std::string DefaultDataPath();
}  // namespace Application

// Reads or writes a whole file; false / nothing on failure. Only a regular file is read (also
// through a link): a folder, a device or a pipe reads as nothing.
std::optional<std::string> ReadFileText(const std::string& path);
bool WriteFileText(const std::string& path, const std::string& text);

}  // namespace bg
