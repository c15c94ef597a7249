#pragma once
// Pictures from outside the game (the players' profile pictures): PNG files or downloads,
// decoded with limits so that a hostile file can neither crash the game nor fill its memory.
#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "engine/image.h"

namespace bg {

struct PictureLimits {
  size_t maxBytes = 1 << 20;
  int maxWidth = 1024;
  int maxHeight = 1024;
};

// Decodes PNG bytes; nothing (and `error` says why) for anything else or a picture over the limits.
std::optional<Image> DecodePng(std::span<const uint8_t> bytes, std::string& error, const PictureLimits& limits = {});
// Reads and decodes a PNG file.
std::optional<Image> LoadPictureFile(const std::string& path, std::string& error, const PictureLimits& limits = {});
// The part of a picture `width` by `height` pixels from its lower-left corner (less where the
// picture is smaller).
Image LowerLeftCorner(const Image& picture, int width, int height);

}  // namespace bg
