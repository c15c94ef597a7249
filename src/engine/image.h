#pragma once
// A plain RGBA picture in memory (straight alpha, row-major, top row first) and a sprite cut from it.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/math.h"

namespace bg {

struct Rgba8 {
  uint8_t r = 0, g = 0, b = 0, a = 0;
  constexpr bool operator==(const Rgba8&) const = default;
};

struct Image {
  int width = 0;
  int height = 0;
  std::vector<Rgba8> pixels;  // width * height

  Image() = default;
  Image(int w, int h, Rgba8 fill = {}) : width(w), height(h), pixels(static_cast<size_t>(w) * h, fill) {}
  Rgba8& at(int x, int y) { return pixels[static_cast<size_t>(y) * width + x]; }
  const Rgba8& at(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
  bool empty() const { return width <= 0 || height <= 0; }
};

// A sprite is a picture with a pivot (0..1, from the top-left) and a size in world units.
// A lazy sprite makes its picture (and its pivot, borders and scale) the first time the picture is
// asked for, so programs that never draw, such as the tools, never pay for drawing the art.
struct Sprite;
using SpritePtr = std::shared_ptr<const Sprite>;
struct Sprite {
  std::string name;
  float pixelsPerUnit = 100.0f;  // image pixels per world unit
  Vector2 pivot{0.5f, 0.5f};
  // Nine-slice borders in pixels (left, top, right, bottom); all 0 for a plain sprite.
  int border[4] = {0, 0, 0, 0};

  const std::shared_ptr<const Image>& image() const {
    if (lazy_) Resolve();
    return image_;
  }
  void SetImage(std::shared_ptr<const Image> img) { image_ = std::move(img); }
  float worldWidth() const { return image() ? image()->width / pixelsPerUnit : 0; }
  float worldHeight() const { return image() ? image()->height / pixelsPerUnit : 0; }

  // The fields of a lazy sprite are those of make's sprite once the picture has been asked for.
  static SpritePtr Lazy(std::string name, std::function<SpritePtr()> make);

 private:
  void Resolve() const;
  std::shared_ptr<const Image> image_;
  struct LazyState {
    bool resolved = false;
    std::function<SpritePtr()> make;
  };
  std::shared_ptr<LazyState> lazy_;
};
inline SpritePtr MakeSprite(std::string name, Image img, float pixelsPerUnit = 100.0f) {
  auto s = std::make_shared<Sprite>();
  s->name = std::move(name);
  s->SetImage(std::make_shared<const Image>(std::move(img)));
  s->pixelsPerUnit = pixelsPerUnit;
  return s;
}

// Writes a PNG file; returns false (and logs) on failure.
bool WritePng(const Image& img, const std::string& path);

}  // namespace bg
