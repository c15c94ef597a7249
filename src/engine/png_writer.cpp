/*
 * Writes an image as an 8-bit RGBA PNG through libpng, giving false when the image is empty, the
 * file cannot be opened or libpng fails.
 */
#include <png.h>

#include <cstdio>
#include <memory>

#include "engine/image.h"
#include "engine/log.h"

namespace bg {

bool WritePng(const Image& img, const std::string& path) {
  if (img.empty()) {
    Debug::LogError("WritePng: empty image");
    return false;
  }
  // Closes the file on each way out below, including the return after a libpng error.
  std::unique_ptr<FILE, int (*)(FILE*)> fp(std::fopen(path.c_str(), "wb"), &std::fclose);
  if (!fp) {
    Debug::LogError("WritePng: cannot open " + path);
    return false;
  }
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (!png || !info) {
    png_destroy_write_struct(&png, &info);
    return false;
  }
  // libpng reports errors by jumping back here, so both structs are created before this point and
  // their pointers stay unchanged until the final destroy.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    Debug::LogError("WritePng: libpng failed on " + path);
    return false;
  }
  png_init_io(png, fp.get());
  png_set_IHDR(png, info, img.width, img.height, 8, PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  for (int y = 0; y < img.height; ++y) {
    png_write_row(png, reinterpret_cast<png_const_bytep>(&img.pixels[static_cast<size_t>(y) * img.width]));
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return true;
}

}  // namespace bg
