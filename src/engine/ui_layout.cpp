#include "engine/ui_layout.h"

#include <algorithm>
#include <cmath>

#include "engine/camera.h"
#include "engine/canvas.h"
#include "engine/drawn_transform.h"
#include "engine/rect_transform.h"
#include "engine/world.h"

namespace bg {

void CollectCanvas(const Canvas& canvas, const CameraView& view, std::vector<UIItem>& out) {
  const GameObject* root = canvas.gameObject();
  std::vector<const GameObject*> stack{root};
  while (!stack.empty()) {
    const GameObject* g = stack.back();
    stack.pop_back();
    if (!g->activeSelf() || g->destroyed()) continue;
    if (g != root) {
      UIItem it{g, {}, {}, 0, 1};
      const DrawnTransform xf = canvas.worldSpace ? DrawnTransformOf(g) : DrawnTransformOf(g, root);
      const DrawnTransform rootXf = DrawnTransformOf(root);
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

}  // namespace bg
