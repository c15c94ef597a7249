#include <algorithm>
#include <cmath>

#include "engine/font.h"
#include "engine/raster.h"
#include "engine/render.h"
#include "engine/ui.h"
#include "engine/world.h"

namespace bg {
namespace {

struct Xf {
  Vector2 pos{};
  float z = 0;
  float rot = 0;
  Vector2 scale{1, 1};
  Color tint{1, 1, 1, 1};
};

Vector2 Rot(Vector2 v, float deg) {
  if (deg == 0) return v;
  const float r = deg * Mathf::Deg2Rad, c = std::cos(r), s = std::sin(r);
  return {v.x * c - v.y * s, v.x * s + v.y * c};
}

// World transform with the animation overlays applied, up to (not including) `stop`.
Xf Effective(const GameObject* g, const GameObject* stop = nullptr) {
  Xf parent;
  if (g->parent() && g->parent() != stop) parent = Effective(g->parent(), stop);
  const Transform& t = g->transform();
  const AnimOverlay& a = g->anim;
  Vector3 lp = t.localPosition + a.offset;
  Xf out;
  Vector2 off = Rot({lp.x * parent.scale.x, lp.y * parent.scale.y}, parent.rot);
  out.pos = parent.pos + off;
  out.z = parent.z + lp.z;
  out.rot = parent.rot + t.localRotation + a.rotation;
  out.scale = {parent.scale.x * t.localScale.x * a.scale.x, parent.scale.y * t.localScale.y * a.scale.y};
  out.tint = parent.tint * a.tint;
  return out;
}

struct CameraView {
  Vector2 center{};
  float ppu = 1;  // screen pixels per world unit
  int w = 540, h = 960;
  Vector2 ToScreen(Vector2 wp) const { return {w * 0.5f + (wp.x - center.x) * ppu, h * 0.5f - (wp.y - center.y) * ppu}; }
};

CameraView ViewOf(const World& world) {
  CameraView v;
  v.w = world.screenWidth;
  v.h = world.screenHeight;
  if (Camera* cam = Camera::main()) {
    Vector3 p = cam->transform().position();
    v.center = {p.x, p.y};
    v.ppu = v.h / (2.0f * std::max(0.01f, cam->orthographicSize));
  } else {
    v.ppu = v.h / 10.0f;
  }
  return v;
}

void DrawSprite(Framebuffer& fb, const CameraView& view, const SpriteRenderer& sr, const Xf& xf) {
  SpritePtr sp = sr.gameObject()->anim.sprite ? sr.gameObject()->anim.sprite : sr.sprite;
  if (!sp || !sp->image()) return;
  const Image& img = *sp->image();
  float sx = xf.scale.x / sp->pixelsPerUnit, sy = xf.scale.y / sp->pixelsPerUnit;
  if (sr.size.x > 0 && sr.size.y > 0) {
    sx = xf.scale.x * sr.size.x / img.width;
    sy = xf.scale.y * sr.size.y / img.height;
  }
  if (sr.flipX) sx = -sx;
  const Vector2 aU = Rot({sx, 0}, xf.rot), aV = Rot({0, -sy}, xf.rot);
  const Vector2 o = xf.pos + Rot({-sp->pivot.x * img.width * sx, sp->pivot.y * img.height * sy}, xf.rot);
  Quad q;
  q.origin = view.ToScreen(o);
  q.axisU = {aU.x * view.ppu, -aU.y * view.ppu};
  q.axisV = {aV.x * view.ppu, -aV.y * view.ppu};
  fb.Draw(sp->image(), q, sr.color * xf.tint, 0, 0, static_cast<float>(img.width), static_cast<float>(img.height));
}

void DrawAxisAligned(Framebuffer& fb, const std::shared_ptr<const Image>& img, float sx, float sy, float sw, float sh,
                     float x0, float y0, float x1, float y1, Color tint) {
  if (sw <= 0 || sh <= 0 || x1 <= x0 || y1 <= y0) return;
  Quad q;
  q.axisU = {(x1 - x0) / sw, 0};
  q.axisV = {0, (y1 - y0) / sh};
  q.origin = {x0, y0};
  fb.Draw(img, q, tint, sx, sy, sw, sh);
}

void DrawImage(Framebuffer& fb, const UIImage& im, const UIRect& r, Color tint, float rotation) {
  SpritePtr sp = im.gameObject()->anim.sprite ? im.gameObject()->anim.sprite : im.sprite;
  Color c = im.color * tint;
  if (!sp || !sp->image()) {
    if (c.a > 0 && !sp) fb.FillRect(r.x0, r.y0, r.x1, r.y1, c);
    return;
  }
  const auto& img = sp->image();
  const float W = static_cast<float>(img->width), H = static_cast<float>(img->height);
  UIRect d = r;
  if (im.preserveAspect && W > 0 && H > 0) {
    float bw = r.x1 - r.x0, bh = r.y1 - r.y0;
    float k = std::min(bw / W, bh / H);
    float cx = (r.x0 + r.x1) / 2, cy = (r.y0 + r.y1) / 2;
    d = {cx - W * k / 2, cy - H * k / 2, cx + W * k / 2, cy + H * k / 2};
  }
  if (im.type == UIImage::Type::Sliced && (sp->border[0] || sp->border[1] || sp->border[2] || sp->border[3])) {
    const float L = sp->border[0], T = sp->border[1], R = sp->border[2], B = sp->border[3];
    // Corners keep their pixel size unless the box is smaller than the corners.
    const float k = std::min({1.0f, (d.x1 - d.x0) / std::max(1.0f, L + R), (d.y1 - d.y0) / std::max(1.0f, T + B)});
    const float xs[4] = {d.x0, d.x0 + L * k, d.x1 - R * k, d.x1};
    const float ys[4] = {d.y0, d.y0 + T * k, d.y1 - B * k, d.y1};
    const float us[4] = {0, L, W - R, W};
    const float vs[4] = {0, T, H - B, H};
    for (int j = 0; j < 3; ++j)
      for (int i = 0; i < 3; ++i)
        DrawAxisAligned(fb, img, us[i], vs[j], us[i + 1] - us[i], vs[j + 1] - vs[j], xs[i], ys[j], xs[i + 1], ys[j + 1], c);
    return;
  }
  if (im.type == UIImage::Type::Filled) {
    const float f = Mathf::Clamp01(im.fillAmount);
    DrawAxisAligned(fb, img, 0, 0, W * f, H, d.x0, d.y0, d.x0 + (d.x1 - d.x0) * f, d.y1, c);
    return;
  }
  if (rotation != 0) {
    const float cx = (d.x0 + d.x1) / 2, cy = (d.y0 + d.y1) / 2;
    const float kx = (d.x1 - d.x0) / W, ky = (d.y1 - d.y0) / H;
    // Screen y points down, so a counter-clockwise turn is negative here.
    const Vector2 aU = Rot({kx, 0}, -rotation), aV = Rot({0, ky}, -rotation);
    Quad q;
    q.axisU = aU;
    q.axisV = aV;
    q.origin = Vector2{cx, cy} - aU * (W / 2) - aV * (H / 2);
    fb.Draw(img, q, c, 0, 0, W, H);
    return;
  }
  DrawAxisAligned(fb, img, 0, 0, W, H, d.x0, d.y0, d.x1, d.y1, c);
}

struct UIItem {
  const GameObject* obj;
  UIRect rect;
  Color tint;
  float rotation;
  float scale;  // screen pixels per canvas unit
};

// Walks a canvas in hierarchy order; parents draw before children.
void CollectCanvas(const Canvas& canvas, const CameraView& view, std::vector<UIItem>& out) {
  const GameObject* root = canvas.gameObject();
  std::vector<const GameObject*> stack{root};
  while (!stack.empty()) {
    const GameObject* g = stack.back();
    stack.pop_back();
    if (!g->activeSelf() || g->destroyed()) continue;
    if (g != root) {
      UIItem it{g, {}, {}, 0, 1};
      const Xf xf = canvas.worldSpace ? Effective(g) : Effective(g, root);
      const Xf rootXf = Effective(root);
      it.tint = xf.tint * (canvas.worldSpace ? Color::white() : rootXf.tint);
      Vector2 size{0, 0}, pivot{0.5f, 0.5f};
      if (auto* rt = g->GetComponent<RectTransform>()) {
        size = rt->size;
        pivot = rt->pivot;
      }
      Vector2 c;
      float k;
      if (canvas.worldSpace) {
        c = view.ToScreen(xf.pos);
        k = view.ppu;
      } else {
        c = {view.w * 0.5f + xf.pos.x, view.h * 0.5f - xf.pos.y};
        k = 1;
      }
      const float w = size.x * std::fabs(xf.scale.x) * k, h = size.y * std::fabs(xf.scale.y) * k;
      it.rect = {c.x - pivot.x * w, c.y - (1 - pivot.y) * h, c.x + (1 - pivot.x) * w, c.y + pivot.y * h};
      it.rotation = xf.rot;
      it.scale = std::fabs(xf.scale.y) * k;
      out.push_back(it);
    }
    const auto& ch = g->children();
    for (auto itc = ch.rbegin(); itc != ch.rend(); ++itc) stack.push_back(*itc);
  }
}

void DrawUIItem(Framebuffer& fb, const UIItem& it) {
  for (const auto& comp : it.obj->components()) {
    auto* c = comp.get();
    if (!c->isActiveAndEnabled()) continue;
    if (auto* im = dynamic_cast<UIImage*>(c)) {
      DrawImage(fb, *im, it.rect, it.tint, it.rotation);
    } else if (auto* tx = dynamic_cast<Text*>(c)) {
      auto font = tx->font ? tx->font : Font::Default();
      if (!font) continue;
      TextStyle st = tx->style;
      st.size *= it.scale;
      st.outline *= it.scale;
      st.color = tx->color * it.tint;
      st.outlineColor = st.outlineColor * Color(1, 1, 1, it.tint.a);
      font->Draw(fb, tx->text, it.rect.x0, it.rect.y0, it.rect.x1, it.rect.y1, st);
    }
  }
}

std::vector<Canvas*> OverlayCanvases(World& world) {
  std::vector<Canvas*> out;
  for (Canvas* c : world.FindObjectsOfType<Canvas>()) {
    if (c->worldSpace || !c->isActiveAndEnabled()) continue;
    // A canvas inside another is part of the outer one.
    if (c->gameObject()->parent() && c->gameObject()->parent()->GetComponentInParent<Canvas>()) continue;
    out.push_back(c);
  }
  std::stable_sort(out.begin(), out.end(), [](Canvas* a, Canvas* b) { return a->sortingOrder < b->sortingOrder; });
  return out;
}

}  // namespace

int SortingLayerIndex(const std::string& name) {
  if (name == "Background") return 0;
  if (name == "Default") return 1;
  if (name == "Effects") return 2;
  if (name == "UI") return 3;
  if (name == "Top") return 4;
  return 1;
}

Camera* Camera::main() {
  World* w = World::Current();
  if (!w) return nullptr;
  for (GameObject* g : w->FindGameObjectsWithTag("MainCamera"))
    if (auto* c = g->GetComponent<Camera>(); c && c->isActiveAndEnabled()) return c;
  return nullptr;
}

float Camera::pixelsPerUnit() const {
  World* w = gameObject()->world();
  return w->screenHeight / (2.0f * std::max(0.01f, orthographicSize));
}

Vector3 Camera::ScreenToWorldPoint(Vector3 s) const {
  World* w = gameObject()->world();
  const float ppu = pixelsPerUnit();
  Vector3 p = transform().position();
  return {p.x + (s.x - w->screenWidth * 0.5f) / ppu, p.y + (s.y - w->screenHeight * 0.5f) / ppu, p.z + s.z};
}

Vector3 Camera::WorldToScreenPoint(Vector3 wp) const {
  World* w = gameObject()->world();
  const float ppu = pixelsPerUnit();
  Vector3 p = transform().position();
  return {w->screenWidth * 0.5f + (wp.x - p.x) * ppu, w->screenHeight * 0.5f + (wp.y - p.y) * ppu, wp.z - p.z};
}

void RenderWorld(World& world, Framebuffer& fb) {
  World* prev = World::Current();
  (void)prev;
  const CameraView view = ViewOf(world);
  if (Camera* cam = Camera::main())
    fb.Clear(cam->backgroundColor);
  else
    fb.Clear(Color::black());

  auto overlays = OverlayCanvases(world);
  auto drawOverlay = [&](Canvas* c) {
    std::vector<UIItem> items;
    CollectCanvas(*c, view, items);
    for (auto& it : items) DrawUIItem(fb, it);
  };
  for (Canvas* c : overlays)
    if (c->sortingOrder < 0) drawOverlay(c);

  struct Item {
    int layer, order;
    float z;
    size_t seq;
    const SpriteRenderer* sr;
    const Canvas* canvas;
    Xf xf;
  };
  std::vector<Item> items;
  size_t seq = 0;
  for (const auto& o : world.objects()) {
    if (!o || o->destroyed() || !o->activeInHierarchy()) continue;
    for (const auto& comp : o->components()) {
      if (auto* sr = dynamic_cast<SpriteRenderer*>(comp.get())) {
        if (!sr->isActiveAndEnabled() || (!sr->sprite && !o->anim.sprite)) continue;
        Xf xf = Effective(o.get());
        items.push_back({SortingLayerIndex(sr->sortingLayerName), sr->sortingOrder, xf.z, seq++, sr, nullptr, xf});
      } else if (auto* cv = dynamic_cast<Canvas*>(comp.get())) {
        if (!cv->worldSpace || !cv->isActiveAndEnabled()) continue;
        Xf xf = Effective(o.get());
        items.push_back({SortingLayerIndex(cv->sortingLayerName), cv->sortingOrder, xf.z, seq++, nullptr, cv, xf});
      }
    }
  }
  std::sort(items.begin(), items.end(), [](const Item& a, const Item& b) {
    if (a.layer != b.layer) return a.layer < b.layer;
    if (a.order != b.order) return a.order < b.order;
    if (a.z != b.z) return a.z > b.z;  // farther from the camera first
    return a.seq < b.seq;
  });
  for (const Item& it : items) {
    if (it.sr) {
      DrawSprite(fb, view, *it.sr, it.xf);
    } else {
      std::vector<UIItem> ui;
      CollectCanvas(*it.canvas, view, ui);
      for (auto& u : ui) DrawUIItem(fb, u);
    }
  }
  for (Canvas* c : overlays)
    if (c->sortingOrder >= 0) drawOverlay(c);
}

// ---- interface layout and input

bool ComputeUIRect(World& world, const GameObject* g, UIRect& out, Color* tint) {
  const Canvas* canvas = g->GetComponentInParent<Canvas>();
  while (canvas && canvas->gameObject()->parent() && canvas->gameObject()->parent()->GetComponentInParent<Canvas>())
    canvas = canvas->gameObject()->parent()->GetComponentInParent<Canvas>();
  if (!canvas) return false;
  std::vector<UIItem> items;
  CollectCanvas(*canvas, ViewOf(world), items);
  for (auto& it : items)
    if (it.obj == g) {
      out = it.rect;
      if (tint) *tint = it.tint;
      return true;
    }
  return false;
}

void Canvas::SetInputEnabled(bool on) {
  raycasterEnabled = on;
  if (!on) EventSystem::CancelPress(*gameObject()->world());
}

namespace {
// The topmost element under the pointer that takes input, and the button it belongs to.
const GameObject* HitTest(World& w, Vector2 screenPt, Button** button) {
  *button = nullptr;
  const CameraView view = ViewOf(w);
  auto overlays = OverlayCanvases(w);
  for (auto ci = overlays.rbegin(); ci != overlays.rend(); ++ci) {
    Canvas* c = *ci;
    if (!c->raycasterEnabled) continue;
    std::vector<UIItem> items;
    CollectCanvas(*c, view, items);
    for (auto it = items.rbegin(); it != items.rend(); ++it) {
      if (!it->rect.Contains(screenPt) || !it->obj->activeInHierarchy()) continue;
      bool target = false;
      for (const auto& comp : it->obj->components())
        if (auto* gr = dynamic_cast<Graphic*>(comp.get()); gr && gr->isActiveAndEnabled() && gr->raycastTarget) target = true;
      if (!target) continue;
      for (const GameObject* p = it->obj; p && p != c->gameObject(); p = p->parent())
        if (auto* b = p->GetComponent<Button>(); b && b->isActiveAndEnabled()) {
          *button = b;
          break;
        }
      return it->obj;
    }
  }
  return nullptr;
}

Vector2 PointerOnScreen(World& w) { return {w.input.pointer.x, w.screenHeight - w.input.pointer.y}; }
}  // namespace

void EventSystem::Install(World& w) {
  World* wp = &w;
  w.preUpdate.push_back([wp] {
    World& world = *wp;
    if (world.input.pressedThisFrame) {
      Button* b = nullptr;
      HitTest(world, PointerOnScreen(world), &b);
      if (b && b->interactable) {
        b->pressed_ = true;
        world.uiPressedButton = b;
      }
    }
    if (world.input.releasedThisFrame) {
      auto* b = static_cast<Button*>(world.uiPressedButton.get());
      world.uiPressedButton.reset();
      if (b) {
        b->pressed_ = false;
        Button* under = nullptr;
        HitTest(world, PointerOnScreen(world), &under);
        if (under == b && b->interactable && b->isActiveAndEnabled()) b->onClick.Invoke();
      }
    }
  });
}

bool EventSystem::IsPointerOverUI(World& w) {
  Button* b = nullptr;
  return HitTest(w, PointerOnScreen(w), &b) != nullptr;
}

void EventSystem::CancelPress(World& w) {
  if (auto* b = static_cast<Button*>(w.uiPressedButton.get())) b->pressed_ = false;
  w.uiPressedButton.reset();
}

}  // namespace bg
