/*
 * Turns PNG bytes into an RGBA Image and cuts a corner out of one. LoadPictureFile checks the
 * file's size, reads it whole and hands the bytes to DecodePng, which checks the byte count again
 * and then the dimensions before it makes room for pixels. A failure gives nullopt with the reason
 * in `error`; a success leaves `error` untouched.
 */
#include "platform/picture.h"

#include <png.h>

#include <filesystem>
#include <fstream>
#include <vector>

namespace bg {

std::optional<Image> DecodePng(std::span<const uint8_t> bytes, std::string& error, const PictureLimits& limits) {
  if (bytes.size() > limits.maxBytes) {
    error = "the picture is larger than " + std::to_string(limits.maxBytes) + " bytes";
    return std::nullopt;
  }
  png_image png{};
  png.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&png, bytes.data(), bytes.size())) {
    error = std::string("not a PNG picture: ") + png.message;
    return std::nullopt;
  }
  // Only the header has been read so far, so an oversized picture is turned away before its pixels
  // take memory: 1024 x 1024 at four bytes each is 4 MiB.
  if (png.width == 0 || png.height == 0 || png.width > static_cast<png_uint_32>(limits.maxWidth) ||
      png.height > static_cast<png_uint_32>(limits.maxHeight)) {
    error = "the picture is " + std::to_string(png.width) + " x " + std::to_string(png.height) + " pixels, over " +
            std::to_string(limits.maxWidth) + " x " + std::to_string(limits.maxHeight);
    png_image_free(&png);
    return std::nullopt;
  }
  png.format = PNG_FORMAT_RGBA;
  Image img(static_cast<int>(png.width), static_cast<int>(png.height));
  // Stride 0 means rows packed without gaps, top row first.
  if (!png_image_finish_read(&png, nullptr, img.pixels.data(), 0, nullptr)) {
    error = std::string("a damaged PNG picture: ") + png.message;
    png_image_free(&png);
    return std::nullopt;
  }
  return img;
}

std::optional<Image> LoadPictureFile(const std::string& path, std::string& error, const PictureLimits& limits) {
  std::error_code ec;
  const auto size = std::filesystem::file_size(path, ec);
  if (ec) {
    error = "no picture file " + path;
    return std::nullopt;
  }
  if (size > limits.maxBytes) {
    error = "the picture file " + path + " is larger than " + std::to_string(limits.maxBytes) + " bytes";
    return std::nullopt;
  }
  std::ifstream in(path, std::ios::binary);
  std::vector<uint8_t> bytes(static_cast<size_t>(size));
  if (!in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()))) {
    error = "cannot read the picture file " + path;
    return std::nullopt;
  }
  return DecodePng(bytes, error, limits);
}

Image LowerLeftCorner(const Image& picture, int width, int height) {
  const int w = std::min(width, picture.width), h = std::min(height, picture.height);
  // A negative size gives an empty image, and the loops below do not run.
  Image out(std::max(w, 0), std::max(h, 0));
  // Row 0 is the top: with height 100 and h = 30, output row 0 comes from row 70.
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) out.at(x, y) = picture.at(x, picture.height - h + y);
  return out;
}

}  // namespace bg
