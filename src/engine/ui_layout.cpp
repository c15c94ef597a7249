/*
 * Flattens a canvas's object tree into a draw-ordered list of screen rectangles with tint,
 * rotation and scale, and answers where a single element lands. The walk in CollectCanvas does the
 * placing; ComputeUIRect runs the same walk and picks one element out of it, so both agree on
 * positions. OverlayCanvases supplies the active screen canvases, lowest sortingOrder first. A
 * canvas nested in another is handled as part of the outermost one.
 */
#include "engine/ui_layout.h"

#include <algorithm>
#include <cmath>

#include "engine/button.h"
#include "engine/camera.h"
#include "engine/canvas.h"
#include "engine/drawn_transform.h"
#include "engine/rect_transform.h"
#include "engine/world.h"

namespace bg {

void CollectCanvas(const Canvas& canvas, const CameraView& view, std::vector<UIItem>& out, bool showPresses) {
  const GameObject* root = canvas.gameObject();
  // Each element's transform is composed from its parent's on the way down, as DrawnTransformOf
  // would compose it from the root; a screen canvas places its elements relative to itself.
  const DrawnTransform rootXf = DrawnTransformOf(root);
  // A world canvas already passes its tint down through `above`; a screen canvas starts from a
  // blank transform, so its root tint is multiplied into each item instead. Either way it counts
  // once.
  const Color rootTint = canvas.worldSpace ? Color::white() : rootXf.tint;
  const DrawnTransform above = canvas.worldSpace ? rootXf : DrawnTransform{};
  constexpr size_t kCanvasChild = SIZE_MAX;
  struct Pending {
    const GameObject* g;
    size_t parent;  // index into `done` (which grows during the walk), or kCanvasChild
  };
  // Scratch space kept per thread between calls, so this function must not be re-entered during a
  // walk.
  static thread_local std::vector<Pending> stack;
  static thread_local std::vector<DrawnTransform> done;
  stack.clear();
  done.clear();
  if (!root->activeSelf() || root->destroyed()) return;
  const auto& top = root->children();
  // Pushed in reverse so the stack pops siblings in list order: parents come out before their
  // children, earlier siblings first.
  for (auto itc = top.rbegin(); itc != top.rend(); ++itc) stack.push_back({*itc, kCanvasChild});
  while (!stack.empty()) {
    const Pending p = stack.back();
    stack.pop_back();
    const GameObject* g = p.g;
    // Skipping here drops the whole subtree, since its children are never pushed.
    if (!g->activeSelf() || g->destroyed()) continue;
    DrawnTransform xf = ComposeDrawn(p.parent == kCanvasChild ? above : done[p.parent], g);
    if (showPresses)
      if (const Button* b = g->GetComponent<Button>(); b && b->pressed() && b->interactable)
        xf.scale = xf.scale * kPressedScale;
    UIItem it{g, {}, {}, 0, 1};
    it.tint = xf.tint * rootTint;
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
    // Screen y grows downward while the pivot's y is measured from the bottom: height 40, pivot y
    // 0 and c.y 300 give 260 to 300.
    it.rect = {c.x - pivot.x * w, c.y - (1 - pivot.y) * h, c.x + (1 - pivot.x) * w, c.y + pivot.y * h};
    it.rotation = xf.rot;
    it.scale = std::fabs(xf.scale.y) * k;
    out.push_back(it);
    const auto& ch = g->children();
    if (ch.empty()) continue;
    done.push_back(xf);
    for (auto itc = ch.rbegin(); itc != ch.rend(); ++itc) stack.push_back({*itc, done.size() - 1});
  }
}

void OverlayCanvases(World& world, std::vector<Canvas*>& out) {
  out.clear();
  world.ForEachObjectOfType<Canvas>([&](Canvas* c) {
    if (c->worldSpace || !c->isActiveAndEnabled()) return true;
    // A canvas inside another is part of the outer one.
    if (c->gameObject()->parent() && c->gameObject()->parent()->GetComponentInParent<Canvas>()) return true;
    out.push_back(c);
    return true;
  });
  // A stable insertion sort: a handful of canvases, and no scratch buffer to make every frame.
  for (size_t i = 1; i < out.size(); ++i)
    for (size_t j = i; j > 0 && out[j]->sortingOrder < out[j - 1]->sortingOrder; --j) std::swap(out[j], out[j - 1]);
}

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
  // Reached for inactive elements and for the canvas's own object, which the walk never lists;
  // `out` and `tint` stay untouched.
  return false;
}

}  // namespace bg
