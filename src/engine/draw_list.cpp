/*
 * Records the drawing steps of a frame, each with the pixels it may touch and a hash of what
 * decides them, and replays them in the recorded order, whole or clipped to a region. The tile map
 * folds those hashes into the tiles each step covers and compares them with the previous call's to
 * find the rectangles to redraw. Steps hold plain pointers to images, fonts and layouts, so these
 * must stay in place until the replay is over.
 */
#include "engine/draw_list.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace bg {
namespace {

inline uint64_t Mix(uint64_t h, uint64_t v) {
  h ^= v + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2);
  return h * 0xff51afd7ed558ccdull;
}
inline uint64_t Bits(float f) { return std::bit_cast<uint32_t>(f); }
inline uint64_t MixColor(uint64_t h, Color c) {
  return Mix(Mix(h, Bits(c.r) << 32 | Bits(c.g)), Bits(c.b) << 32 | Bits(c.a));
}
// The length goes in last because the final chunk is padded with zeros: 10 bytes make chunks of 8
// and 2, then the number 10, so a trailing zero byte still changes the hash.
uint64_t HashBytes(uint64_t h, std::string_view s) {
  for (size_t i = 0; i < s.size(); i += 8) {
    uint64_t v = 0;
    std::memcpy(&v, s.data() + i, std::min<size_t>(8, s.size() - i));
    h = Mix(h, v);
  }
  return Mix(h, s.size());
}

}  // namespace

void DrawList::Reset(const Framebuffer& target) {
  screen_ = target.screen();
  fb_ = &target;
  ops_.clear();
}

// Keeps empty bounds out for TileMap::Changed: with x0 and x1 both 0 its last column would be (0 -
// 1) / 32, which truncates to 0, and the step would count for a tile it does not touch.
void DrawList::Push(DrawOp op) {
  if (op.bounds.empty()) return;
  ops_.push_back(op);
}

void DrawList::Clear(Color c) {
  DrawOp op;
  op.kind = DrawOp::kClear;
  op.bounds = screen_;
  op.color = c;
  // The seeds 1 to 4 tell the kinds of step apart.
  op.hash = MixColor(1, c);
  Push(op);
}

void DrawList::Fill(float x0, float y0, float x1, float y1, Color c) {
  DrawOp op;
  op.kind = DrawOp::kFill;
  op.bounds = fb_->FillBounds(x0, y0, x1, y1, c);
  op.color = c;
  op.x0 = x0, op.y0 = y0, op.x1 = x1, op.y1 = y1;
  op.hash = MixColor(Mix(Mix(2, Bits(x0) << 32 | Bits(y0)), Bits(x1) << 32 | Bits(y1)), c);
  Push(op);
}

void DrawList::Image(const std::shared_ptr<const bg::Image>& img, const Quad& q, Color tint, float sx, float sy,
                     float sw, float sh, const ClipRect* cut) {
  DrawOp op;
  op.kind = DrawOp::kImage;
  bool exact = false;
  ClipRect r;
  op.bounds = fb_->DrawBounds(img, q, tint, sx, sy, sw, sh, &exact, &r);
  if (cut) {
    op.bounds = op.bounds.Intersect(*cut);
    op.clipped = true;
    op.clip = op.bounds;
  }
  if (op.bounds.empty()) return;
  op.image = &img;
  op.quad = q;
  op.color = tint;
  op.sx = sx, op.sy = sy, op.sw = sw, op.sh = sh;
  // Pictures never change once made, so the picture is its address.
  uint64_t h = Mix(3, reinterpret_cast<uintptr_t>(img.get()));
  // A negative coordinate passes through uint32_t before it is widened; sign extension would
  // otherwise overwrite the other half of the word.
  if (exact) {
    // Drawn as the picture resampled to whole pixels: a piece breathing by a fraction of a pixel
    // changes nothing on the screen.
    h = Mix(Mix(h, static_cast<uint64_t>(static_cast<uint32_t>(r.x0)) << 32 | static_cast<uint32_t>(r.y0)),
            static_cast<uint64_t>(static_cast<uint32_t>(r.x1)) << 32 | static_cast<uint32_t>(r.y1));
  } else {
    h = Mix(Mix(Mix(h, Bits(q.origin.x) << 32 | Bits(q.origin.y)), Bits(q.axisU.x) << 32 | Bits(q.axisU.y)),
            Bits(q.axisV.x) << 32 | Bits(q.axisV.y));
    h = Mix(Mix(h, Bits(sx) << 32 | Bits(sy)), Bits(sw) << 32 | Bits(sh));
  }
  // The cut decides which of the pixels are drawn.
  if (cut)
    h = Mix(Mix(Mix(h, 5),
                static_cast<uint64_t>(static_cast<uint32_t>(op.clip.x0)) << 32 | static_cast<uint32_t>(op.clip.y0)),
            static_cast<uint64_t>(static_cast<uint32_t>(op.clip.x1)) << 32 | static_cast<uint32_t>(op.clip.y1));
  op.hash = MixColor(h, tint);
  Push(op);
}

void DrawList::Text(Font& font, std::string_view utf8, float x0, float y0, float x1, float y1, const TextStyle& st) {
  // The layout belongs to the font's cache, so TrimLayouts must not run between this call and the
  // replay.
  const TextLayout* layout = font.Layout(utf8, x0, y0, x1, y1, st);
  if (!layout) return;
  DrawOp op;
  op.kind = DrawOp::kText;
  op.bounds = layout->bounds.Intersect(screen_);
  op.font = &font;
  op.layout = layout;
  op.style = st;
  uint64_t h = HashBytes(Mix(4, reinterpret_cast<uintptr_t>(&font)), utf8);
  h = Mix(Mix(h, Bits(x0) << 32 | Bits(y0)), Bits(x1) << 32 | Bits(y1));
  h = Mix(Mix(h, Bits(st.size) << 32 | Bits(st.outline)),
          Bits(st.lineSpacing) << 32 | static_cast<uint64_t>(st.anchor));
  h = Mix(h, static_cast<uint64_t>(st.wrap) << 1 | st.shrinkToFit);
  op.hash = MixColor(MixColor(h, st.color), st.outlineColor);
  Push(op);
}

void DrawList::Draw(Framebuffer& fb, const ClipRect* clip) const {
  for (const DrawOp& op : ops_) {
    if (clip && op.bounds.Intersect(*clip).empty()) continue;
    switch (op.kind) {
      case DrawOp::kClear: fb.Clear(op.color, clip); break;
      case DrawOp::kFill: fb.FillRect(op.x0, op.y0, op.x1, op.y1, op.color, clip); break;
      case DrawOp::kImage: {
        // Not empty after the cut: op.clip equals op.bounds, which the test above found to overlap
        // the region.
        ClipRect c = op.clip;
        if (op.clipped && clip) c = c.Intersect(*clip);
        fb.Draw(*op.image, op.quad, op.color, op.sx, op.sy, op.sw, op.sh, op.clipped ? &c : clip);
        break;
      }
      case DrawOp::kText: op.font->DrawLayout(fb, *op.layout, op.style, clip); break;
    }
  }
}

const std::vector<ClipRect>& TileMap::Changed(const DrawList& list, int width, int height) {
  const int cols = (width + kTile - 1) / kTile, rows = (height + kTile - 1) / kTile;
  // Size is compared as well as tile counts: widths 97 and 100 both make 4 columns, yet the last
  // one is cut at a different edge.
  if (cols != cols_ || rows != rows_ || width != width_ || height != height_) {
    cols_ = cols, rows_ = rows, width_ = width, height_ = height;
    valid_ = false;
  }
  const size_t n = static_cast<size_t>(cols) * rows;
  now_.assign(n, 0);
  // Each tile's hash folds in, in drawing order, every step that touches it: the same steps in the
  // same order give the same pixels.
  for (const DrawOp& op : list.ops()) {
    // x1 and y1 lie one past the last pixel, hence the - 1: bounds from 30 to 33 cover columns 0
    // and 1. Nothing checks the range here, so bounds must lie on the screen.
    const int c0 = op.bounds.x0 / kTile, c1 = (op.bounds.x1 - 1) / kTile;
    const int r0 = op.bounds.y0 / kTile, r1 = (op.bounds.y1 - 1) / kTile;
    for (int r = r0; r <= r1; ++r) {
      uint64_t* row = &now_[static_cast<size_t>(r) * cols];
      for (int c = c0; c <= c1; ++c) row[c] = Mix(row[c], op.hash);
    }
  }
  dirty_.assign(n, 0);
  // Testing valid_ first also keeps last_ from being read while it still has the size of another
  // grid.
  for (size_t i = 0; i < n; ++i) dirty_[i] = !valid_ || now_[i] != last_[i];
  // From here on this list counts as drawn; a caller that skips the redraw needs Invalidate, or
  // the changes are lost.
  now_.swap(last_);
  valid_ = true;
  // Runs of changed tiles along each row, then runs that repeat on the rows below join into one.
  rects_.clear();
  size_t openFrom = 0;  // rectangles from here on may still grow downwards
  for (int r = 0; r < rows; ++r) {
    const size_t rowStart = rects_.size();
    for (int c = 0; c < cols;) {
      if (!dirty_[static_cast<size_t>(r) * cols + c]) {
        ++c;
        continue;
      }
      int e = c;
      while (e < cols && dirty_[static_cast<size_t>(r) * cols + e]) ++e;
      const ClipRect run{c * kTile, r * kTile, std::min(width, e * kTile), std::min(height, (r + 1) * kTile)};
      bool joined = false;
      // With tiles 2 and 3 changed in rows 0 and 1, row 0 gives 64,0 to 128,32 and row 1 stretches
      // it down to 128,64.
      for (size_t k = openFrom; k < rowStart; ++k)
        if (rects_[k].x0 == run.x0 && rects_[k].x1 == run.x1 && rects_[k].y1 == run.y0) {
          rects_[k].y1 = run.y1;
          joined = true;
          break;
        }
      if (!joined) rects_.push_back(run);
      c = e;
    }
    // Rectangles that did not reach this row cannot grow any more.
    size_t w = openFrom;
    for (size_t k = openFrom; k < rects_.size(); ++k)
      if (rects_[k].y1 < (r + 1) * kTile && rects_[k].y1 != height) std::swap(rects_[w++], rects_[k]);
    openFrom = w;
  }
  return rects_;
}

}  // namespace bg
