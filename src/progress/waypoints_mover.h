#pragma once
// The character's road across the map and its walk along it.
#include <functional>
#include <vector>

#include "engine/component.h"
#include "engine/math.h"
#include "engine/object.h"
#include "engine/routine.h"

namespace bg {

class GameObject;

// The points of the road in order, as scene objects, so that a level can name its own point of
// the road as its pivot.
class WaypointsPath : public Component {
 public:
  std::vector<Ref<GameObject>> Waypoints;
  // Curved roads run along a Catmull-Rom spline through the points, straight ones from point to point.
  bool IsCurved = true;
  // Pieces each span between two points is cut into when the road is curved.
  int stepsPerSpan = 12;

  // Where `point` stands in the road; -1 when it is not one of its points.
  int IndexOf(const GameObject* point) const;
  // The road from point `from` to point `to` (either way along it) as a polyline in world units.
  // A curved road uses the points beyond both ends to shape its first and last span, so the part
  // walked lies exactly on the whole road.
  std::vector<Vector2> Route(int from, int to) const;

 private:
  Vector2 At(int i) const;
};

class WaypointsMover : public Component {
 public:
  Ref<WaypointsPath> Path;
  float Speed = 4;  // world units per second

  // Walks from the pivot `from` to the pivot `to` and calls `onFinished` there. The walk starts
  // where the character stands, so a character waiting beside the road steps onto it first; a
  // pivot that is not on the road is walked to straight. A walk under way gives way to the new one
  // (its onFinished is never called).
  void Move(GameObject* from, GameObject* to, std::function<void()> onFinished);
  bool moving() const { return walk_.running(); }
  // Stops where it stands.
  void Stop();

  void OnDisable() override;

 private:
  Routine Walk(std::vector<Vector2> route, std::function<void()> onFinished);
  void Face(float dx);
  Coroutine walk_;
};

}  // namespace bg
