/*
 * Records the world as one ordered list of draw commands, then draws that list into a framebuffer.
 * Overlay canvases with a negative sorting order go in first, then sprites and world-space
 * canvases mixed by layer, order and depth, then the remaining overlays, so later entries land on
 * top. RenderWorld draws the whole list; FrameRenderer asks its tile map which rectangles changed
 * and draws the list clipped to each. Both start with NewDrawingFrame and reset the list before
 * recording, and the picture copies must stay valid until drawing ends.
 */
#include "engine/render.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/canvas.h"
#include "engine/draw_list.h"
#include "engine/drawn_transform.h"
#include "engine/font.h"
#include "engine/raster.h"
#include "engine/text.h"
#include "engine/ui_image.h"
#include "engine/ui_layout.h"
#include "engine/world.h"

namespace bg {
namespace {

// The screen rectangle a clipped sprite at `at` (drawn position, world units) may draw in; false
// when its clip's frame is gone, and then it is drawn whole.
bool ClipOf(const SpriteClip& clip, const CameraView& view, Vector2 at, ClipRect& out) {
  const GameObject* frame = clip.frame.get();
  if (!frame || clip.tops.empty() || clip.columnWidth <= 0) return false;
  const DrawnTransform f = DrawnTransformOf(frame);
  // toLocalX divides by both scales' frame, so a frame flattened to zero leaves the sprite
  // unclipped.
  if (f.scale.x == 0 || f.scale.y == 0) return false;
  const auto toLocalX = [&](float x) { return (x - f.pos.x) / f.scale.x; };
  const auto toWorld = [&](float lx, float ly) {
    return view.ToScreen({f.pos.x + lx * f.scale.x, f.pos.y + ly * f.scale.y});
  };
  const int n = static_cast<int>(clip.tops.size());
  // The columns under the sprite's middle and under its sides, a little inside them, so a piece
  // resting in its cell stands over its own column alone.
  const float lx = toLocalX(at.x);
  // With columns 1 wide from left 0, a sprite at local x 2.5 reaches from 2.05 to 2.95 and stays
  // in column 2; at 2.8 it reaches from 2.35 to 3.25, and the higher top of columns 2 and 3
  // counts.
  const float reach = 0.45f * clip.columnWidth;
  const int c0 = static_cast<int>(std::floor((lx - reach - clip.left) / clip.columnWidth));
  const int c1 = static_cast<int>(std::floor((lx + reach - clip.left) / clip.columnWidth));
  // Starting at the bottom means a sprite beside all the columns gets a rectangle of no height,
  // which clips it away entirely, unlike a false return.
  float top = clip.bottom;
  for (int c = std::max(c0, 0); c <= std::min(c1, n - 1); ++c) top = std::max(top, clip.tops[static_cast<size_t>(c)]);
  const Vector2 a = toWorld(clip.left, top), b = toWorld(clip.left + clip.columnWidth * n, clip.bottom);
  // Screen y runs against world y and a negative scale swaps sides, so the corners are sorted to
  // keep x0 <= x1 and y0 <= y1.
  out = {static_cast<int>(std::lround(std::min(a.x, b.x))), static_cast<int>(std::lround(std::min(a.y, b.y))),
         static_cast<int>(std::lround(std::max(a.x, b.x))), static_cast<int>(std::lround(std::max(a.y, b.y)))};
  return true;
}

void DrawSprite(DrawList& fb, const CameraView& view, const SpriteRenderer& sr, const DrawnTransform& xf) {
  SpritePtr sp = sr.gameObject()->anim.sprite ? sr.gameObject()->anim.sprite : sr.sprite;
  if (!sp || !sp->image()) return;
  const Image& img = *sp->image();
  const Quad q = SpriteQuadOf(sr, *sp, view, xf);
  ClipRect cut;
  // ClipOf fills the rectangle only when it returns true; otherwise a null clip is passed.
  const bool clipped = sr.clip && ClipOf(*sr.clip, view, xf.pos, cut);
  fb.Image(sp->image(), q, sr.color * xf.tint, 0, 0, static_cast<float>(img.width), static_cast<float>(img.height),
           clipped ? &cut : nullptr);
}

void DrawAxisAligned(DrawList& fb, const std::shared_ptr<const Image>& img, float sx, float sy, float sw, float sh,
                     float x0, float y0, float x1, float y1, Color tint) {
  // Keeps the divisions below from meeting zero and drops the empty cells of a sliced image.
  if (sw <= 0 || sh <= 0 || x1 <= x0 || y1 <= y0) return;
  Quad q;
  // Screen pixels per source pixel: 20 source pixels across a box 50 wide give 2.5.
  q.axisU = {(x1 - x0) / sw, 0};
  q.axisV = {0, (y1 - y0) / sh};
  q.origin = {x0, y0};
  fb.Image(img, q, tint, sx, sy, sw, sh);
}

// The sprite of a running animation wins over the image's own. With no sprite at all the box is
// filled with plain colour, while a sprite whose picture is missing draws nothing. Sliced and
// Filled return before the rotation is looked at; a Sliced image with no border falls through to
// the plain drawing.
void DrawImage(DrawList& fb, const UIImage& im, const UIRect& r, Color tint, float rotation) {
  SpritePtr sp = im.gameObject()->anim.sprite ? im.gameObject()->anim.sprite : im.sprite;
  Color c = im.color * tint;
  if (!sp || !sp->image()) {
    if (c.a > 0 && !sp) fb.Fill(r.x0, r.y0, r.x1, r.y1, c);
    return;
  }
  const auto& img = sp->image();
  const float W = static_cast<float>(img->width), H = static_cast<float>(img->height);
  UIRect d = r;
  if (im.preserveAspect && W > 0 && H > 0) {
    float bw = r.x1 - r.x0, bh = r.y1 - r.y0;
    // The smaller ratio fits the whole picture: 100 x 50 in a 200 x 200 box gives k = 2, so 200 x
    // 100, centred.
    float k = std::min(bw / W, bh / H);
    float cx = (r.x0 + r.x1) / 2, cy = (r.y0 + r.y1) / 2;
    d = {cx - W * k / 2, cy - H * k / 2, cx + W * k / 2, cy + H * k / 2};
  }
  if (im.type == UIImage::Type::Sliced && (sp->border[0] || sp->border[1] || sp->border[2] || sp->border[3])) {
    const float L = sp->border[0], T = sp->border[1], R = sp->border[2], B = sp->border[3];
    // Corners keep their pixel size unless the box is smaller than the corners.
    const float k = std::min({1.0f, (d.x1 - d.x0) / std::max(1.0f, L + R), (d.y1 - d.y0) / std::max(1.0f, T + B)});
    // Borders of 20 and 20 in a box 30 wide give k = 0.75: the corners shrink to 15 each and the
    // middle column, now without width, is skipped.
    const float xs[4] = {d.x0, d.x0 + L * k, d.x1 - R * k, d.x1};
    const float ys[4] = {d.y0, d.y0 + T * k, d.y1 - B * k, d.y1};
    const float us[4] = {0, L, W - R, W};
    const float vs[4] = {0, T, H - B, H};
    for (int j = 0; j < 3; ++j)
      for (int i = 0; i < 3; ++i)
        DrawAxisAligned(fb, img, us[i], vs[j], us[i + 1] - us[i], vs[j + 1] - vs[j], xs[i], ys[j], xs[i + 1], ys[j + 1],
                        c);
    return;
  }
  if (im.type == UIImage::Type::Filled) {
    // Source and box are cut by the same fraction, so the picture is uncovered from the left and
    // never squeezed. At 0 nothing is drawn.
    const float f = Mathf::Clamp01(im.fillAmount);
    DrawAxisAligned(fb, img, 0, 0, W * f, H, d.x0, d.y0, d.x0 + (d.x1 - d.x0) * f, d.y1, c);
    return;
  }
  if (rotation != 0) {
    const float cx = (d.x0 + d.x1) / 2, cy = (d.y0 + d.y1) / 2;
    const float kx = (d.x1 - d.x0) / W, ky = (d.y1 - d.y0) / H;
    // Screen y points down, so a counter-clockwise turn is negative here.
    const Vector2 aU = Rotated({kx, 0}, -rotation), aV = Rotated({0, ky}, -rotation);
    Quad q;
    q.axisU = aU;
    q.axisV = aV;
    // Stepping back half the picture along both turned axes keeps the box's centre fixed while it
    // turns.
    q.origin = Vector2{cx, cy} - aU * (W / 2) - aV * (H / 2);
    fb.Image(img, q, c, 0, 0, W, H);
    return;
  }
  DrawAxisAligned(fb, img, 0, 0, W, H, d.x0, d.y0, d.x1, d.y1, c);
}

// Components are drawn in their order on the object, so a later label lies over an earlier image.
// The role check is what makes the static casts valid.
void DrawUIItem(DrawList& fb, const UIItem& it) {
  for (const auto& comp : it.obj->components()) {
    auto* c = comp.get();
    const Component::DrawRole role = c->drawRole();
    if (role != Component::DrawRole::Image && role != Component::DrawRole::Label) continue;
    if (!c->isActiveAndEnabled()) continue;
    if (role == Component::DrawRole::Image) {
      DrawImage(fb, *static_cast<const UIImage*>(c), it.rect, it.tint, it.rotation);
    } else {
      auto* tx = static_cast<const Text*>(c);
      Font* font = tx->font ? tx->font.get() : Font::Default().get();
      if (!font) continue;
      // A copy, so scale and tint never build up in the component from frame to frame. The outline
      // takes only the tint's alpha: it fades with the text but keeps its colour.
      TextStyle st = tx->style;
      st.size *= it.scale;
      st.outline *= it.scale;
      st.color = tx->color * it.tint;
      st.outlineColor = st.outlineColor * Color(1, 1, 1, it.tint.a);
      fb.Text(*font, tx->text, it.rect.x0, it.rect.y0, it.rect.x1, it.rect.y1, st);
    }
  }
}

// Everything drawn among the world's sprites: sprite renderers and world-space canvases.
bool DrawnInWorld(Component* c) {
  return c->drawRole() == Component::DrawRole::Sprite || c->drawRole() == Component::DrawRole::Canvas;
}
// Its address, not its value, is the key passed along with the DrawnInWorld filter.
constexpr char kDrawnInWorldKey = 0;

// The scratch lists a frame is built in, kept from frame to frame so a steady frame makes none.
struct FrameScratch {
  std::vector<Canvas*> overlays;
  std::vector<UIItem> ui;
  std::vector<WorldDrawn> items;
};

void BuildFrame(World& world, DrawList& out, FrameScratch& scratch) {
  const CameraView view = ViewOf(world);
  if (Camera* cam = Camera::main())
    out.Clear(cam->backgroundColor);
  else
    out.Clear(Color::black());
  if (Font* f = Font::Default().get()) f->TrimLayouts();

  OverlayCanvases(world, scratch.overlays);
  // All canvases share one item list, so each must be drawn before the next is collected.
  auto drawCanvas = [&](const Canvas& c) {
    scratch.ui.clear();
    CollectCanvas(c, view, scratch.ui, true);
    for (auto& it : scratch.ui) DrawUIItem(out, it);
  };
  for (Canvas* c : scratch.overlays)
    if (c->sortingOrder < 0) drawCanvas(*c);

  WorldDrawOrder(world, scratch.items);
  for (const WorldDrawn& it : scratch.items) {
    if (it.sprite)
      DrawSprite(out, view, *it.sprite, it.xf);
    else
      drawCanvas(*it.canvas);
  }
  for (Canvas* c : scratch.overlays)
    if (c->sortingOrder >= 0) drawCanvas(*c);
}

}  // namespace

void WorldDrawOrder(World& world, std::vector<WorldDrawn>& out) {
  out.clear();
  size_t seq = 0;
  world.ForEachIndexed(&kDrawnInWorldKey, DrawnInWorld, [&](Component* comp) {
    const GameObject* o = comp->gameObject();
    if (comp->drawRole() == Component::DrawRole::Sprite) {
      auto* sr = static_cast<const SpriteRenderer*>(comp);
      if (!sr->isActiveAndEnabled() || (!sr->sprite && !o->anim.sprite)) return true;
      DrawnTransform xf = DrawnTransformOf(o);
      out.push_back({SortingLayerIndex(sr->sortingLayerName), sr->sortingOrder, xf.z, seq++, sr, nullptr, xf});
    } else {
      auto* cv = static_cast<const Canvas*>(comp);
      // Overlay canvases have the same role but are drawn separately by BuildFrame, so they are
      // left out here.
      if (!cv->worldSpace || !cv->isActiveAndEnabled()) return true;
      DrawnTransform xf = DrawnTransformOf(o);
      out.push_back({SortingLayerIndex(cv->sortingLayerName), cv->sortingOrder, xf.z, seq++, nullptr, cv, xf});
    }
    return true;
  });
  // std::sort does not keep equal items in order; the sequence number settles ties, so overlapping
  // items don't swap between frames.
  std::sort(out.begin(), out.end(), [](const WorldDrawn& a, const WorldDrawn& b) {
    if (a.layer != b.layer) return a.layer < b.layer;
    if (a.order != b.order) return a.order < b.order;
    if (a.z != b.z) return a.z > b.z;  // farther from the camera first
    return a.seq < b.seq;
  });
}

// The world's y points up and the source's down, hence the negated sy, and the second negation
// when going to the screen. At 32 pixels per unit, scale 1 and a view of 50 pixels per unit, one
// source pixel covers 50 / 32 = 1.5625 screen pixels.
Quad SpriteQuadOf(const SpriteRenderer& sr, const Sprite& sprite, const CameraView& view, const DrawnTransform& xf) {
  const Image& img = *sprite.image();
  float sx = xf.scale.x / sprite.pixelsPerUnit, sy = xf.scale.y / sprite.pixelsPerUnit;
  // An explicit size replaces pixelsPerUnit, but only when both sides are positive.
  if (sr.size.x > 0 && sr.size.y > 0) {
    sx = xf.scale.x * sr.size.x / img.width;
    sy = xf.scale.y * sr.size.y / img.height;
  }
  // Flipping before the pivot offset is worked out mirrors the sprite about its pivot, not its
  // middle.
  if (sr.flipX) sx = -sx;
  const Vector2 aU = Rotated({sx, 0}, xf.rot), aV = Rotated({0, -sy}, xf.rot);
  const Vector2 o = xf.pos + Rotated({-sprite.pivot.x * img.width * sx, sprite.pivot.y * img.height * sy}, xf.rot);
  Quad q;
  q.origin = view.ToScreen(o);
  q.axisU = {aU.x * view.ppu, -aU.y * view.ppu};
  q.axisV = {aV.x * view.ppu, -aV.y * view.ppu};
  return q;
}

int SortingLayerIndex(const std::string& name) {
  if (name == "Background") return 0;
  if (name == "Default") return 1;
  if (name == "Effects") return 2;
  if (name == "UI") return 3;
  if (name == "Top") return 4;
  // An unknown name sorts with Default.
  return 1;
}

void RenderWorld(World& world, Framebuffer& fb) {
  static thread_local FrameScratch scratch;
  // Kept per thread to reuse its memory; the framebuffer given here counts only for the first
  // call, so Reset passes the current one each time.
  static thread_local DrawList list(fb);
  NewDrawingFrame();
  list.Reset(fb);
  BuildFrame(world, list, scratch);
  list.Draw(fb);
}

struct FrameRenderer::Impl {
  FrameScratch scratch;
  DrawList list;
  TileMap tiles;
  explicit Impl(const Framebuffer& fb) : list(fb) {}
};

FrameRenderer::FrameRenderer() = default;
FrameRenderer::~FrameRenderer() = default;

// Pixels outside the returned rectangles are left as they were, so the framebuffer must still hold
// the previous frame; if something else has drawn into it, call Invalidate first.
const std::vector<ClipRect>& FrameRenderer::Render(World& world, Framebuffer& fb) {
  if (!impl_) impl_ = std::make_unique<Impl>(fb);
  // Another framebuffer doesn't hold the last frame's pixels, so nothing can be carried over. Only
  // the address is compared.
  if (&fb != target_) {
    target_ = &fb;
    impl_->tiles.Invalidate();
  }
  NewDrawingFrame();
  impl_->list.Reset(fb);
  BuildFrame(world, impl_->list, impl_->scratch);
  const std::vector<ClipRect>& changed = impl_->tiles.Changed(impl_->list, fb.width, fb.height);
  // The full list is replayed for each rectangle, since anything in it may overlap there; clipping
  // leaves the pixels inside the same as in a full draw.
  for (const ClipRect& r : changed) impl_->list.Draw(fb, &r);
  return changed;
}

void FrameRenderer::Invalidate() {
  if (impl_) impl_->tiles.Invalidate();
}

}  // namespace bg
