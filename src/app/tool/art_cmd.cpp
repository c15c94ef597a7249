// "art": the drawn sprites on one sheet, and the synthesised sounds as WAV files, for looking at and
// listening to the game's art outside the game.
#include <cstdio>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "app/tool/commands.h"
#include "art/sounds.h"
#include "art/sprites.h"
#include "engine/image.h"

namespace bg::tool {
namespace {

// Returns 2, the exit status this command keeps for a wrong command line; work that fails returns
// 1.
int Usage() {
  std::fprintf(stderr,
               "usage: berrygrove-tool art FILE.png        draw every sprite on one labelled sheet\n"
               "       berrygrove-tool art --sounds DIR    write every sound and tune as a WAV file\n"
               "       berrygrove-tool art --crosspromo DIR  the pictures of the example cross-promotion feeds\n");
  return 2;
}

// Fetches the sounds name by name, then the music clips by index, and passes each through one
// lambda that writes the file, prints its path and counts it. The first clip that fails ends the
// command with 1, and the files written before it stay in the directory.
int WriteSounds(const std::string& dir) {
  // With an error_code the call reports failure instead of throwing. A directory that already
  // exists is no error.
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  if (ec) {
    std::fprintf(stderr, "berrygrove-tool: cannot create %s: %s\n", dir.c_str(), ec.message().c_str());
    return 1;
  }
  int written = 0;
  auto write = [&](const AudioClipPtr& clip, const std::string& file) {
    // An empty clip pointer counts as a failed write, so it stops the whole export.
    if (!clip) return false;
    const std::string path = (std::filesystem::path(dir) / file).string();
    if (!Art::WriteWav(*clip, path)) return false;
    std::printf("%s\n", path.c_str());
    ++written;
    return true;
  };
  for (const std::string& name : Art::SoundNames()) {
    const auto list = Art::SoundList(name);
    for (size_t i = 0; i < list.size(); ++i) {
      // Variants are numbered from 0 only when a sound has several: three clips of "pop" would
      // give pop-0.wav, pop-1.wav and pop-2.wav, a single one pop.wav.
      const std::string file = list.size() > 1 ? name + "-" + std::to_string(i) + ".wav" : name + ".wav";
      if (!write(list[i], file)) return 1;
    }
  }
  for (int i = 0; i < Art::kMusicClips; ++i) {
    if (!write(Art::MusicClip(i), "music-" + std::to_string(i) + ".wav")) return 1;
  }
  // An export that found no clip at all is a failure too.
  return written > 0 ? 0 : 1;
}

// The example feeds' pictures: an icon per made-up game and the banner.
int WriteCrosspromoPictures(const std::string& dir) {
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  if (ec) {
    std::fprintf(stderr, "berrygrove-tool: cannot create %s: %s\n", dir.c_str(), ec.message().c_str());
    return 1;
  }
  // File names by game index. The list has to grow with kExampleGames: the array takes its size
  // from it, and a missing entry would be a null pointer.
  static const char* kIcons[Art::kExampleGames] = {"pebbleharbor.png", "cometgarden.png", "lanternkeep.png"};
  std::vector<std::pair<std::string, Image>> pictures;
  for (int k = 0; k < Art::kExampleGames; ++k) pictures.emplace_back(kIcons[k], Art::ExampleGameIcon(k));
  pictures.emplace_back("cometgarden-banner.png", Art::ExampleBannerPicture());
  for (const auto& [file, picture] : pictures) {
    const std::string path = (std::filesystem::path(dir) / file).string();
    if (!WritePng(picture, path)) {
      std::fprintf(stderr, "berrygrove-tool: cannot write %s\n", path.c_str());
      return 1;
    }
    std::printf("%s\n", path.c_str());
  }
  return 0;
}

}  // namespace

int ArtSheet(int argc, char** argv) {
  if (argc == 2 && std::string(argv[0]) == "--sounds") return WriteSounds(argv[1]);
  if (argc == 2 && std::string(argv[0]) == "--crosspromo") return WriteCrosspromoPictures(argv[1]);
  // An option without its directory, such as "--sounds" alone, ends up here; the dash test keeps
  // it from being taken for the name of a PNG file.
  if (argc != 1 || argv[0][0] == '-') return Usage();
  const Image sheet = Art::ContactSheet();
  if (!WritePng(sheet, argv[0])) {
    std::fprintf(stderr, "berrygrove-tool: cannot write %s\n", argv[0]);
    return 1;
  }
  std::printf("%s: %dx%d\n", argv[0], sheet.width, sheet.height);
  return 0;
}

}  // namespace bg::tool
