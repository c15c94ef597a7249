/*
 * Turns a road of scene points into a polyline and walks a character along it. Move asks the path
 * for the route between two pivots, puts the character's own position in front where needed and
 * starts Walk, a coroutine that advances it frame by frame, turns the sprite and adds the hop.
 */
#include "progress/waypoints_mover.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/game_object.h"
#include "engine/render.h"
#include "engine/spline.h"
#include "engine/time.h"

namespace bg {

// ---- WaypointsPath

int WaypointsPath::IndexOf(const GameObject* point) const {
  if (!point) return -1;
  for (size_t i = 0; i < Waypoints.size(); ++i)
    if (Waypoints[i].get() == point) return static_cast<int>(i);
  return -1;
}

// An index past either end gives the end point, so a curve's first and last spans still have four
// control points. The road must have a point, which Route's range check ensures.
Vector2 WaypointsPath::At(int i) const {
  const int n = static_cast<int>(Waypoints.size());
  const GameObject* g = Waypoints[static_cast<size_t>(std::clamp(i, 0, n - 1))].get();
  return g ? g->transform().position().xy() : Vector2{};
}

std::vector<Vector2> WaypointsPath::Route(int from, int to) const {
  const int n = static_cast<int>(Waypoints.size());
  if (from < 0 || to < 0 || from >= n || to >= n) return {};
  const int lo = std::min(from, to), hi = std::max(from, to);
  std::vector<Vector2> out;
  if (!IsCurved) {
    for (int i = lo; i <= hi; ++i) out.push_back(At(i));
  } else {
    const int steps = std::max(1, stepsPerSpan);
    // Each span gives its start but not its end, which the next span begins with. From 1 to 3 with
    // 12 steps that is 24 points, and the closing At(hi) makes 25.
    for (int i = lo; i < hi; ++i)
      for (int s = 0; s < steps; ++s)
        out.push_back(SplineCurve::GetPoint(At(i - 1), At(i), At(i + 1), At(i + 2), static_cast<float>(s) / steps));
    out.push_back(At(hi));
  }
  if (from > to) std::reverse(out.begin(), out.end());
  return out;
}

// ---- WaypointsMover

void WaypointsMover::Move(GameObject* from, GameObject* to, std::function<void()> onFinished) {
  StopCoroutine(walk_);
  std::vector<Vector2> route;
  if (Path) route = Path->Route(Path->IndexOf(from), Path->IndexOf(to));
  if (route.empty() && to) route.push_back(to->transform().position().xy());
  const Vector2 here = transform().position().xy();
  // Walk takes the first point as already reached and heads for the second, so the present
  // position must stand in front.
  if (route.empty() || (route.front() - here).magnitude() > 1e-4f) route.insert(route.begin(), here);
  walk_ = StartCoroutine(Walk(std::move(route), std::move(onFinished)));
}

void WaypointsMover::Face(float dx) {
  // A piece that runs almost straight up or down keeps the last facing.
  if (std::fabs(dx) < 1e-4f) return;
  if (auto* sr = GetComponent<SpriteRenderer>()) sr->flipX = dx < 0;
}

Routine WaypointsMover::Walk(std::vector<Vector2> route, std::function<void()> onFinished) {
  size_t next = 1;
  float travelled = 0;
  while (next < route.size()) {
    co_await NextFrame();
    float step = std::max(0.0f, Speed) * Time::deltaTime();
    travelled += step;
    Vector2 at = transform().position().xy();
    // What is left of a step carries round the corner: with a step of 0.5 and the next point 0.2
    // away, the character reaches it and goes 0.3 further.
    while (next < route.size() && step > 0) {
      const Vector2 d = route[next] - at;
      const float len = d.magnitude();
      if (len <= step) {
        at = route[next++];
        step -= len;
      } else {
        at = at + d * (step / len);
        step = 0;
      }
      Face(d.x);
    }
    const float z = transform().position().z;
    transform().SetPosition({at.x, at.y, z});
    // A little hop with every stride.
    gameObject()->anim.offset.y = 0.12f * std::fabs(Mathf::Sin(travelled * 3.2f));
  }
  gameObject()->anim.offset.y = 0;
  if (onFinished) onFinished();
}

void WaypointsMover::Stop() {
  StopCoroutine(walk_);
  gameObject()->anim.offset.y = 0;
}

// Without this, a character disabled in mid-hop would keep the raised offset.
void WaypointsMover::OnDisable() { gameObject()->anim.offset.y = 0; }

}  // namespace bg
