// Finding resources by name, with the folders' listings the lookups keep: whatever was written,
// removed or linked since is found as the files stand now.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <functional>
#include <string>

#include "engine/resources.h"
#include "support/temp_dir.h"

namespace bg {
namespace {

namespace fs = std::filesystem;

// The folder's change time put back by `seconds`, as a folder left alone that long has it.
void AgeFolder(const fs::path& folder, double seconds) {
  fs::last_write_time(folder, fs::last_write_time(folder) - std::chrono::duration_cast<fs::file_time_type::duration>(
                                                                std::chrono::duration<double>(seconds)));
}

TEST(Resources, LookupsSeeTheFilesAsTheyStandNow) {
  const struct {
    const char* name;
    // Done to the "Levels" folder after a first lookup of "Levels/7", with the folder's time
    // given; then "Levels/7" must be found exactly when `found`.
    std::function<void(testing::TempDir&)> change;
    bool found;
  } cases[] = {
      {"a file added to a folder left alone", [](testing::TempDir& d) { d.File("Levels/7.txt", "x"); }, true},
      {"a file added within the same tick of the folder's clock",
       [](testing::TempDir& d) {
         // The folder was listed just after a change: a second change that leaves its time as it
         // was (a coarse clock) must still show.
         const auto before = fs::last_write_time(d.Path("Levels"));
         d.File("Levels/7.txt", "x");
         fs::last_write_time(d.Path("Levels"), before);
       },
       true},
      {"a file taken away",
       [](testing::TempDir& d) {
         d.File("Levels/7.txt", "x");
         AgeFolder(d.Path("Levels"), 10);
         ASSERT_TRUE(Resources::Resolve("Levels/7"));
         fs::remove(d.Path("Levels/7.txt"));
       },
       false},
      {"a link to a file", [](testing::TempDir& d) { fs::create_symlink(d.Path("other.txt"), d.Path("Levels/7.txt")); },
       true},
      {"a folder of the file's name", [](testing::TempDir& d) { fs::create_directories(d.Path("Levels/7.txt")); },
       false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    testing::TempDir dir("bg_resources");
    dir.UseAsResourceRoot();
    dir.File("Levels/1.txt", "x");
    dir.File("other.txt", "x");
    const bool fresh = std::string(c.name).find("same tick") != std::string::npos;
    if (!fresh) AgeFolder(dir.Path("Levels"), 10);
    EXPECT_FALSE(Resources::Resolve("Levels/7"));
    EXPECT_TRUE(Resources::Resolve("Levels/1"));
    c.change(dir);
    EXPECT_EQ(Resources::Resolve("Levels/7").has_value(), c.found);
    EXPECT_EQ(Resources::LoadText("Levels/7").has_value(), c.found);
  }
}

}  // namespace
}  // namespace bg
