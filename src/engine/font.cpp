/*
 * Turns UTF-8 text into placed glyph bitmaps and draws them with FreeType. Layout looks the text,
 * box and style up in a cache; on a miss MakeLayout has Fit choose the size and lines, then places
 * the glyphs, and DrawLayout paints the result in the colours it is given. Glyphs are cached per
 * pixel size and layouts point straight into that cache, which is not emptied while the font
 * lives. GetGlyph and Metrics share one FreeType face, and currentPx records the pixel size it is
 * set to.
 */
#include "engine/font.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/log.h"
#include "engine/resources.h"

namespace bg {

struct Font::Impl {
  FT_Library lib = nullptr;
  FT_Face face = nullptr;
  int currentPx = 0;
  // The face goes first: FT_Done_FreeType also destroys the faces of its library, so a later
  // FT_Done_Face would touch freed memory.
  ~Impl() {
    if (face) FT_Done_Face(face);
    if (lib) FT_Done_FreeType(lib);
  }
};

namespace {

// One code point of UTF-8 text at byte i and the bytes it takes; a broken sequence reads as one
// replacement character.
size_t DecodeOne(std::string_view s, size_t i, char32_t& cp) {
  unsigned char c = static_cast<unsigned char>(s[i]);
  if (c < 0x80) {
    cp = c;
    return 1;
  }
  // The lead byte's top bits give the length, and a sequence cut off by the end of the text falls
  // through to the replacement. C3 A9 gives (3 << 6) | 0x29 = 0xE9.
  if ((c >> 5) == 6 && i + 1 < s.size()) {
    cp = ((c & 0x1F) << 6) | (s[i + 1] & 0x3F);
    return 2;
  }
  if ((c >> 4) == 14 && i + 2 < s.size()) {
    cp = ((c & 0x0F) << 12) | ((s[i + 1] & 0x3F) << 6) | (s[i + 2] & 0x3F);
    return 3;
  }
  if ((c >> 3) == 30 && i + 3 < s.size()) {
    cp = ((c & 0x07) << 18) | ((s[i + 1] & 0x3F) << 12) | ((s[i + 2] & 0x3F) << 6) | (s[i + 3] & 0x3F);
    return 4;
  }
  cp = 0xFFFD;
  return 1;
}

// Glyphs are drawn only at whole pixel sizes of 4 and up: 23.6 becomes 24, and 1.2 becomes 4.
int PixelSize(float size) { return std::max(4, static_cast<int>(std::lround(size))); }

// Splits at each of the separators, empty pieces included.
template <typename F>
void ForEachPiece(std::string_view text, std::string_view separators, F&& f) {
  // f runs at least once, even for empty text, so Fit has a line to count. Two spaces in a row
  // give an empty piece between them.
  size_t start = 0;
  for (;;) {
    size_t end = text.find_first_of(separators, start);
    f(text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
    if (end == std::string_view::npos) return;
    start = end + 1;
  }
}

}  // namespace

std::u32string DecodeUtf8(std::string_view s) {
  std::u32string out;
  for (size_t i = 0; i < s.size();) {
    char32_t cp;
    i += DecodeOne(s, i, cp);
    out.push_back(cp);
  }
  return out;
}

std::shared_ptr<Font> Font::Default() {
  // Loaded on the first call only; a failure is kept too, so later calls return null without
  // trying again.
  static std::shared_ptr<Font> font = Load("fonts/DejaVuSans-Bold.ttf");
  return font;
}

std::shared_ptr<Font> Font::Load(const std::string& path) {
  auto text = Resources::LoadText(path);
  if (!text) {
    Debug::LogError("font not found: " + path);
    return nullptr;
  }
  std::shared_ptr<Font> f(new Font());
  // FreeType reads the font from this memory without copying it, so the bytes must be in their
  // final place before the face is opened and stay unchanged while it lives.
  f->data_ = std::move(*text);
  f->impl_ = std::make_unique<Impl>();
  if (FT_Init_FreeType(&f->impl_->lib) ||
      FT_New_Memory_Face(f->impl_->lib, reinterpret_cast<const FT_Byte*>(f->data_.data()),
                         static_cast<FT_Long>(f->data_.size()), 0, &f->impl_->face)) {
    Debug::LogError("font cannot be read: " + path);
    return nullptr;
  }
  return f;
}

Font::~Font() = default;

// Returned references stay good because std::map does not move its entries. A character that fails
// to load is cached as an empty glyph with no advance, and so is not tried again.
const Font::Glyph& Font::GetGlyph(char32_t cp, int px) {
  auto key = std::make_pair(px, cp);
  auto it = cache_.find(key);
  if (it != cache_.end()) return it->second;
  Glyph g;
  FT_Face face = impl_->face;
  if (impl_->currentPx != px) {
    FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(px));
    impl_->currentPx = px;
  }
  if (!FT_Load_Char(face, cp, FT_LOAD_RENDER)) {
    FT_GlyphSlot s = face->glyph;
    g.w = static_cast<int>(s->bitmap.width);
    g.h = static_cast<int>(s->bitmap.rows);
    g.left = s->bitmap_left;
    g.top = s->bitmap_top;
    g.advance = s->advance.x / 64.0f;
    g.bitmap.resize(static_cast<size_t>(g.w) * g.h);
    for (int y = 0; y < g.h; ++y)
      std::copy_n(s->bitmap.buffer + y * s->bitmap.pitch, g.w, g.bitmap.begin() + static_cast<ptrdiff_t>(y) * g.w);
  }
  return cache_.emplace(key, std::move(g)).first->second;
}

float Font::Measure(std::string_view utf8, float size) {
  if (!impl_) return 0;
  const int px = PixelSize(size);
  float w = 0;
  for (char32_t cp : DecodeUtf8(utf8)) w += GetGlyph(cp, px).advance;
  return w;
}

std::vector<std::string> Font::Wrap(std::string_view text, float size, float width, float breakWidth) {
  std::vector<std::string> lines;
  ForEachPiece(text, "\n", [&](std::string_view para) {
    std::string line;
    ForEachPiece(para, " ", [&](std::string_view word) {
      std::string candidate = line.empty() ? std::string(word) : line + " " + std::string(word);
      // The first test keeps an overlong word from leaving an empty line before it.
      if (!line.empty() && Measure(candidate, size) > width) {
        lines.push_back(line);
        line = std::string(word);
      } else {
        line = candidate;
      }
      // Only a word on a line of its own can be too wide here: it moved down before it is broken.
      if (Measure(line, size) > breakWidth) BreakWord(std::string(line), PixelSize(size), breakWidth, lines, line);
    });
    lines.push_back(line);
  });
  return lines;
}

// Takes as many letters as fit, then cuts after the last of the four marks among them, if there is
// one. With letters 10 wide and width 60, abc-defghi fits up to e, is cut after the hyphen, and
// defghi stays in `line` for the next word to join.
void Font::BreakWord(std::string_view word, int px, float width, std::vector<std::string>& lines, std::string& line) {
  std::string_view rest = word;
  for (;;) {
    float w = 0;
    size_t fit = 0, after = 0;  // bytes that fit; bytes up to the last '/', '-', '_' or '.' among them
    for (size_t i = 0; i < rest.size();) {
      char32_t cp;
      const size_t len = DecodeOne(rest, i, cp);
      const float advance = GetGlyph(cp, px).advance;
      // A letter wider than the whole line still takes a line of its own.
      if (fit > 0 && w + advance > width) break;
      w += advance;
      i += len;
      fit = i;
      if (cp == '/' || cp == '-' || cp == '_' || cp == '.') after = i;
    }
    if (fit >= rest.size()) break;
    const size_t cut = after > 0 ? after : fit;
    lines.emplace_back(rest.substr(0, cut));
    rest.remove_prefix(cut);
  }
  line = std::string(rest);
}

float Font::Widest(std::string_view text, float size, char separator) {
  float widest = 0;
  const char separators[] = {'\n', separator, 0};
  ForEachPiece(text, separators, [&](std::string_view piece) { widest = std::max(widest, Measure(piece, size)); });
  return widest;
}

Font::LineMetrics Font::Metrics(float size, float lineSpacing) {
  const int px = PixelSize(size);
  FT_Face face = impl_->face;
  if (impl_->currentPx != px) {
    FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(px));
    impl_->currentPx = px;
  }
  const float ascent = face->size->metrics.ascender / 64.0f;
  const float descent = -face->size->metrics.descender / 64.0f;
  return {px, ascent, descent, (ascent + descent) * lineSpacing};
}

TextLines Font::Fit(std::string_view utf8, float boxW, const TextStyle& st) {
  TextLines out;
  if (!impl_) return out;
  out.size = st.size;
  bool tooWide = false;
  if (st.shrinkToFit && boxW > 0) {
    // With `wrap` a line can be as narrow as its widest word; without, each line stays whole.
    const char unit = st.wrap ? ' ' : '\n';
    const float widest = Widest(utf8, st.size, unit);
    if (widest > boxW) {
      const float least = st.size * 0.5f;
      // In proportion, but not below half: at size 24 in a box 100 wide, a widest piece of 150
      // gives 16, and one of 300 gives 12 rather than 8.
      out.size = std::max(least, st.size * boxW / widest);
      // Glyph advances are whole pixels at each pixel size, so text shrunk in proportion can still
      // come out a few pixels too wide: then one pixel size smaller, and so on, down to the smallest
      // pixel size glyphs are drawn at (a window scaled away to nothing asks for less than that).
      while (out.size > least && Widest(utf8, out.size, unit) > boxW) {
        const float smaller = std::max(least, static_cast<float>(PixelSize(out.size) - 1));
        // Ends the search once rounding or the floor of 4 pixels leaves the glyph size the same.
        if (PixelSize(smaller) >= PixelSize(out.size)) break;
        out.size = smaller;
      }
      tooWide = Widest(utf8, out.size, unit) > boxW;
    }
  }
  if (st.wrap || tooWide) {
    // Without a positive box width the break limit is infinite, so words stay whole instead of
    // falling apart into single letters.
    out.lines = Wrap(utf8, out.size, boxW, boxW > 0 ? boxW : std::numeric_limits<float>::infinity());
  } else {
    ForEachPiece(utf8, "\n", [&](std::string_view line) { out.lines.emplace_back(line); });
  }
  const LineMetrics m = Metrics(out.size, st.lineSpacing);
  // The last line adds its plain ascent and descent, without line spacing: 3 lines at 33 with
  // letters 29 high make 2 * 33 + 29 = 95.
  out.height = m.lineHeight * (out.lines.size() - 1) + m.ascent + m.descent;
  return out;
}

// Colours are left out of the key because they move no glyph: recoloured text finds the same
// layout.
size_t Font::LayoutKeyHash::operator()(const LayoutKey& k) const {
  size_t h = std::hash<std::string>()(k.text);
  for (float f : {k.size, k.lineSpacing, k.outline, k.x0, k.y0, k.x1, k.y1})
    h = h * 1099511628211ull ^ std::hash<float>()(f);
  return h * 31 + static_cast<size_t>(k.anchor) * 4 + k.wrap * 2 + k.shrinkToFit;
}

void Font::Draw(Framebuffer& fb, std::string_view utf8, float x0, float y0, float x1, float y1, const TextStyle& st,
                const ClipRect* clip) {
  if (const TextLayout* l = Layout(utf8, x0, y0, x1, y1, st)) DrawLayout(fb, *l, st, clip);
}

const TextLayout* Font::Layout(std::string_view utf8, float x0, float y0, float x1, float y1, const TextStyle& st) {
  if (!impl_ || utf8.empty() || st.color.a <= 0) return nullptr;
  // The key is filled in place, so looking up a kept layout makes no string.
  LayoutKey& key = probe_;
  key.text.assign(utf8.data(), utf8.size());
  key.size = st.size, key.lineSpacing = st.lineSpacing, key.outline = st.outline;
  key.x0 = x0, key.y0 = y0, key.x1 = x1, key.y1 = y1;
  key.anchor = static_cast<int>(st.anchor);
  key.wrap = st.wrap, key.shrinkToFit = st.shrinkToFit;
  auto it = layouts_.find(key);
  if (it != layouts_.end()) return &it->second;
  TextLayout l = MakeLayout(utf8, x0, y0, x1, y1, st);
  // The pointer survives later insertions, as unordered_map keeps its elements in place when it
  // rehashes.
  return &layouts_.emplace(key, std::move(l)).first->second;
}

// Clearing drops every layout at once, so pointers from Layout, those in a DrawList included, must
// not be used afterwards.
void Font::TrimLayouts() {
  // Labels that count (score, clock) make a new layout for each value; a few thousand is plenty.
  if (layouts_.size() > 4096) layouts_.clear();
}

TextLayout Font::MakeLayout(std::string_view utf8, float x0, float y0, float x1, float y1, const TextStyle& st) {
  TextLayout out;
  const TextLines fit = Fit(utf8, x1 - x0, st);
  const std::vector<std::string>& lines = fit.lines;
  const LineMetrics m = Metrics(fit.size, st.lineSpacing);
  const int px = m.px;
  const float ascent = m.ascent, lineH = m.lineHeight, totalH = fit.height;
  // Relies on the order of TextAnchor, three to a row: LowerCenter is 7, so column 1 and row 2.
  const int col = static_cast<int>(st.anchor) % 3, row = static_cast<int>(st.anchor) / 3;
  float top = row == 0 ? y0 : row == 1 ? (y0 + y1 - totalH) / 2 : y1 - totalH;
  const int ow = static_cast<int>(std::lround(st.outline));
  out.outline = std::max(0, ow);
  bool any = false;
  for (size_t li = 0; li < lines.size(); ++li) {
    const auto cps = DecodeUtf8(lines[li]);
    float w = 0;
    for (char32_t cp : cps) w += GetGlyph(cp, px).advance;
    float x = col == 0 ? x0 : col == 1 ? (x0 + x1 - w) / 2 : x1 - w;
    const float baseline = top + ascent + li * lineH;
    TextLayout::Line line{static_cast<uint32_t>(out.glyphs.size()), 0};
    float pen = x;
    for (char32_t cp : cps) {
      const Glyph& g = GetGlyph(cp, px);
      const int gx = static_cast<int>(std::lround(pen)) + g.left;
      const int gy = static_cast<int>(std::lround(baseline)) - g.top;
      // A space has no bitmap: it moves the pen but adds no glyph and does not widen the bounds.
      if (g.w && g.h) {
        out.glyphs.push_back({&g, gx, gy});
        ++line.count;
        const ClipRect r{gx - out.outline, gy - out.outline, gx + g.w + out.outline, gy + g.h + out.outline};
        out.bounds = any ? ClipRect{std::min(out.bounds.x0, r.x0), std::min(out.bounds.y0, r.y0),
                                    std::max(out.bounds.x1, r.x1), std::max(out.bounds.y1, r.y1)}
                         : r;
        any = true;
      }
      pen += g.advance;
    }
    out.lines.push_back(line);
  }
  return out;
}

void Font::DrawLayout(Framebuffer& fb, const TextLayout& l, const TextStyle& st, const ClipRect* clip) {
  const int ow = l.outline;
  for (const TextLayout::Line& line : l.lines) {
    // Outline first, under the letters.
    for (int pass = ow > 0 ? 0 : 1; pass < 2; ++pass) {
      // One pass covers the whole line before the next starts, so no letter is overlaid by its
      // neighbour's outline.
      for (uint32_t i = line.first; i < line.first + line.count; ++i) {
        const TextLayout::Placed& p = l.glyphs[i];
        const Glyph& g = *p.glyph;
        if (pass == 0) {
          // Stamps the glyph at each offset within a rough disc, which the + 1 rounds out. Width 1
          // allows 1 + 1 <= 2, so corners count and there are 8 copies; width 2 takes (2, 1) but
          // not (2, 2).
          for (int dy = -ow; dy <= ow; ++dy)
            for (int dx = -ow; dx <= ow; ++dx)
              if ((dx || dy) && dx * dx + dy * dy <= ow * ow + 1)
                fb.DrawMask(g.bitmap.data(), g.w, g.h, g.w, p.x + dx, p.y + dy, st.outlineColor, clip);
        } else {
          fb.DrawMask(g.bitmap.data(), g.w, g.h, g.w, p.x, p.y, st.color, clip);
        }
      }
    }
  }
}

}  // namespace bg
