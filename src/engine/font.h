#pragma once
// Text drawing with FreeType: a font file from the resources, glyphs rasterised per pixel size
// and cached.
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/math.h"
#include "engine/raster.h"

namespace bg {

enum class TextAnchor {
  UpperLeft,
  UpperCenter,
  UpperRight,
  MiddleLeft,
  MiddleCenter,
  MiddleRight,
  LowerLeft,
  LowerCenter,
  LowerRight
};

struct TextStyle {
  float size = 24;  // pixel height of the em square on screen
  Color color = Color::white();
  Color outlineColor = Color(0, 0, 0, 0.8f);
  float outline = 0;  // outline width in screen pixels; 0 for none
  TextAnchor anchor = TextAnchor::MiddleCenter;
  // Lines break at spaces; a word wider than the box is broken between letters, after a '/',
  // '-', '_' or '.' where one falls on the line.
  bool wrap = false;
  float lineSpacing = 1.15f;
  // A line (with `wrap`: a word) wider than the box is drawn smaller, down to half the size; what
  // is still too wide at half the size is broken into lines as `wrap` breaks them.
  bool shrinkToFit = true;
};

// The lines a text is laid out in across a box's width, and the size they are drawn at.
struct TextLines {
  std::vector<std::string> lines;
  float size = 0;    // the style's size, or smaller when the text was shrunk to fit
  float height = 0;  // from the first line's top to the last line's bottom, in pixels
};

struct TextLayout;

class Font {
 public:
  // The game's font ("fonts/DejaVuSans-Bold.ttf" under the resources); null when it cannot load.
  static std::shared_ptr<Font> Default();
  static std::shared_ptr<Font> Load(const std::string& resourcePath);
  ~Font();

  // Width in pixels of one line at a size.
  float Measure(std::string_view utf8, float size);
  // How a text is broken into lines and sized in a box `width` pixels wide, as Draw lays it out.
  TextLines Fit(std::string_view utf8, float width, const TextStyle& style);
  // Draws text into the box (screen pixels, y down).
  void Draw(Framebuffer& fb, std::string_view utf8, float x0, float y0, float x1, float y1, const TextStyle& style,
            const ClipRect* clip = nullptr);

  // Where the glyphs of a text go in its box, worked out once for a text, style and box and then
  // kept: a label drawn again unchanged costs no shaping, wrapping or measuring. Null when there is
  // nothing to draw. Valid until TrimLayouts.
  const TextLayout* Layout(std::string_view utf8, float x0, float y0, float x1, float y1, const TextStyle& style);
  // Draws a layout of this font in the style's colours.
  void DrawLayout(Framebuffer& fb, const TextLayout& layout, const TextStyle& style, const ClipRect* clip = nullptr);
  // Forgets the kept layouts once there are many (between frames, never while one is drawn).
  void TrimLayouts();

  struct Glyph {
    int w = 0, h = 0, left = 0, top = 0;
    float advance = 0;
    std::vector<uint8_t> bitmap;
  };

 private:
  Font() = default;
  const Glyph& GetGlyph(char32_t cp, int px);
  // Lines of at most `width` at spaces; a word wider than `breakWidth` is broken between letters.
  std::vector<std::string> Wrap(std::string_view text, float size, float width, float breakWidth);
  void BreakWord(std::string_view word, int px, float width, std::vector<std::string>& lines, std::string& line);
  float Widest(std::string_view text, float size, char separator);
  struct LineMetrics {
    int px;
    float ascent, descent, lineHeight;
  };
  LineMetrics Metrics(float size, float lineSpacing);
  TextLayout MakeLayout(std::string_view utf8, float x0, float y0, float x1, float y1, const TextStyle& style);
  struct Impl;
  std::unique_ptr<Impl> impl_;
  std::map<std::pair<int, char32_t>, Glyph> cache_;
  std::string data_;
  struct LayoutKey {
    std::string text;
    float size, lineSpacing, outline, x0, y0, x1, y1;
    int anchor;
    bool wrap, shrinkToFit;
    bool operator==(const LayoutKey&) const = default;
  };
  struct LayoutKeyHash {
    size_t operator()(const LayoutKey& k) const;
  };
  std::unordered_map<LayoutKey, TextLayout, LayoutKeyHash> layouts_;
  LayoutKey probe_{};
};

// The glyphs of one text in place: per line, its outline pass and then its letters, in the order
// they are drawn.
struct TextLayout {
  struct Placed {
    const Font::Glyph* glyph;
    int x, y;  // top-left of the glyph's bitmap on the screen
  };
  struct Line {
    uint32_t first = 0, count = 0;
  };
  std::vector<Placed> glyphs;
  std::vector<Line> lines;
  int outline = 0;    // outline width in whole pixels; 0 for none
  ClipRect bounds{};  // every pixel the text may touch, outline included
};

std::u32string DecodeUtf8(std::string_view s);

}  // namespace bg
