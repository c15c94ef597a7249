// What moves on the map: the camera under the finger (its bounds, the drag and the glide after
// it) and the character along its road (straight or curved, at its speed).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

#include "engine/game_object.h"
#include "engine/render.h"
#include "engine/spline.h"
#include "engine/sprite_renderer.h"
#include "engine/world.h"
#include "progress/map_camera.h"
#include "progress/map_tiles.h"
#include "progress/waypoints_mover.h"

namespace bg {
namespace {

constexpr double kFrame = 1.0 / 60;

// A bare world with a camera (14 units of view on a 540 x 960 screen) and its map camera over a
// map 8 units wide and 56 high.
class CameraRig {
 public:
  CameraRig() {
    GameObject* cam = world.CreateGameObject("Main Camera");
    cam->tag = "MainCamera";
    cam->transform().localPosition = {0, 7, -10};
    camera = cam->AddComponent<Camera>();
    camera->orthographicSize = 7;
    map = world.CreateGameObject("MapCamera")->AddComponent<MapCamera>();
    map->camera = camera;
    map->Bounds = {{-4, 0}, {4, 56}};
    world.RunFrame(kFrame);
  }
  Vector2 at() const { return camera->transform().position().xy(); }
  void Frame() { world.RunFrame(kFrame); }
  void Press(Vector2 p) {
    world.input.Press(p);
    Frame();
  }
  void MoveTo(Vector2 p) {
    world.input.SetPointer(p);
    Frame();
  }
  void Release() {
    world.input.Release(world.input.pointer);
    Frame();
  }
  float ppu() const { return camera->pixelsPerUnit(); }

  World world;
  Camera* camera = nullptr;
  MapCamera* map = nullptr;
};

TEST(MapCamera, TheViewStaysInsideTheMap) {
  CameraRig rig;
  const float halfWidth = 7.0f * 540 / 960;
  struct Case {
    Vector2 wanted, shown;
  };
  const Case cases[] = {
      {{0, 20}, {0, 20}},
      {{0, -30}, {0, 7}},              // below the bottom edge
      {{0, 100}, {0, 49}},             // above the top
      {{3, 30}, {4 - halfWidth, 30}},  // the map is only a little wider than the view
      {{-3, 30}, {-4 + halfWidth, 30}},
  };
  for (const Case& c : cases) {
    rig.map->SetPosition(c.wanted);
    EXPECT_NEAR(rig.at().x, c.shown.x, 1e-4);
    EXPECT_NEAR(rig.at().y, c.shown.y, 1e-4);
  }
  // A map narrower than the view keeps the view centred on it.
  rig.map->Bounds = {{-2, 0}, {3, 56}};
  rig.map->SetPosition({-5, 30});
  EXPECT_NEAR(rig.at().x, 0.5f, 1e-4);
  // Moved by anything else, the camera is put back inside at the end of the frame.
  rig.camera->transform().SetPosition({0, -10, -10});
  rig.Frame();
  EXPECT_NEAR(rig.at().y, 7, 1e-4);
}

TEST(MapTiles, OnlyTheTilesNearTheViewHoldTheirPicturesAndATileLetGoIsPaintedAgainWhenItComesBack) {
  CameraRig rig;
  rig.map->Bounds = {{-4, 0}, {4, 84}};
  auto* tiles = rig.world.CreateGameObject("Grove")->AddComponent<MapTiles>();
  tiles->camera = rig.camera;
  std::vector<int> painted;
  tiles->paint = [&painted](int i) {
    painted.push_back(i);
    auto s = std::make_shared<Sprite>();
    s->name = "tile " + std::to_string(i);
    return SpritePtr(s);
  };
  for (int t = 0; t < 6; ++t) {  // six tiles of one view's height each
    auto* sr = rig.world.CreateGameObject("Tile" + std::to_string(t))->AddComponent<SpriteRenderer>();
    tiles->tiles.push_back({sr, t * 14.0f, (t + 1) * 14.0f});
  }
  const auto held = [&] {
    std::vector<int> out;
    for (size_t t = 0; t < tiles->tiles.size(); ++t)
      if (const SpritePtr& s = tiles->tiles[t].renderer->sprite) {
        EXPECT_EQ(s->name, "tile " + std::to_string(t));
        out.push_back(static_cast<int>(t));
      }
    return out;
  };
  struct Step {
    float viewAt;
    std::vector<int> held, paintedSoFar;
  };
  const Step steps[] = {
      {7, {0, 1, 2}, {0, 1, 2}},                    // the foot of the map and a view's height above it
      {38, {0, 1, 2, 3, 4}, {0, 1, 2, 3, 4}},       // tile 0 lies within a view and a half: kept
      {77, {3, 4, 5}, {0, 1, 2, 3, 4, 5}},          // the top: the lower tiles let go
      {7, {0, 1, 2}, {0, 1, 2, 3, 4, 5, 0, 1, 2}},  // back down: painted again
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.viewAt);
    rig.map->SetPosition({0, s.viewAt});
    rig.Frame();
    EXPECT_EQ(held(), s.held);
    EXPECT_EQ(painted, s.paintedSoFar);
    EXPECT_EQ(tiles->painted(), static_cast<int>(s.held.size()));
  }
}

TEST(MapCamera, TheMapFollowsTheFingerThenGlidesOnSlowingEveryFrame) {
  CameraRig rig;
  rig.map->SetPosition({0, 20});
  // A finger that trembles within the slop does not move the map.
  rig.Press({270, 400});
  rig.MoveTo({273, 405});
  EXPECT_NEAR(rig.at().y, 20, 1e-5);
  EXPECT_FALSE(rig.map->dragging());

  // Past the slop, the map moves with the finger (the camera the other way), 24 pixels a frame.
  rig.MoveTo({270, 424});
  EXPECT_TRUE(rig.map->dragging());
  const float startY = rig.at().y;
  for (int i = 1; i <= 5; ++i) rig.MoveTo({270, 424.0f + 24 * i});
  const float step = 24 / rig.ppu();
  EXPECT_NEAR(rig.at().y, startY - 5 * step, 1e-4);

  rig.Release();
  // After the finger leaves, the last step goes on, shrinking by (1 - 10 x frame time) a frame.
  std::vector<float> glide;
  float last = rig.at().y;
  for (int i = 0; i < 4; ++i) {
    rig.Frame();
    glide.push_back(last - rig.at().y);
    last = rig.at().y;
  }
  const float k = 1 - 10 * static_cast<float>(kFrame);
  EXPECT_NEAR(glide[0], step * k, 1e-4);  // the release frame already moved it by a full step
  for (int i = 1; i < 4; ++i) EXPECT_NEAR(glide[i], glide[i - 1] * k, 1e-4);
  for (int i = 0; i < 120; ++i) rig.Frame();
  EXPECT_NEAR(rig.at().y, startY - 5 * step - step / (1 - k), 1e-3);
  EXPECT_EQ(rig.map->step(), Vector2());
}

// A mouse reports its moves in bursts: a frame with no move in the last ones does not stop the
// fling, which goes on at the finger's average speed; a finger held still before it lifts leaves
// the map at rest.
TEST(MapCamera, AFlingKeepsTheFingersSpeedAndAFingerHeldStillLetsTheMapRest) {
  CameraRig rig;
  rig.map->SetPosition({0, 20});
  rig.Press({270, 400});
  for (int i = 1; i <= 6; ++i) {
    rig.MoveTo({270, 400.0f + 48 * i});
    rig.Frame();  // a frame without a move
  }
  rig.Release();
  const float released = rig.at().y;
  rig.Frame();
  // The last six frames saw 96 pixels in five steps.
  EXPECT_NEAR(released - rig.at().y, 96.0f / 5 / rig.ppu() * (1 - 10 * static_cast<float>(kFrame)), 1e-3);

  rig.map->SetPosition({0, 20});
  rig.Press({270, 400});
  for (int i = 1; i <= 6; ++i) rig.MoveTo({270, 400.0f + 48 * i});
  for (int i = 0; i < 8; ++i) rig.Frame();  // held still
  rig.Release();
  const float still = rig.at().y;
  for (int i = 0; i < 10; ++i) rig.Frame();
  EXPECT_NEAR(rig.at().y, still, 1e-5);
}

TEST(MapCamera, AGlideStopsAtTheEdgeAndANewTouchStopsAGlide) {
  CameraRig rig;
  rig.map->SetPosition({0, 8});
  rig.Press({270, 400});
  for (int i = 1; i <= 6; ++i) rig.MoveTo({270, 400.0f + 40 * i});  // pulling the map up, toward its bottom edge
  rig.Release();
  for (int i = 0; i < 10; ++i) rig.Frame();
  EXPECT_NEAR(rig.at().y, 7, 1e-4);
  EXPECT_EQ(rig.map->step().y, 0);

  rig.map->SetPosition({0, 30});
  rig.Press({270, 400});
  for (int i = 1; i <= 4; ++i) rig.MoveTo({270, 400.0f - 40 * i});
  rig.Release();
  rig.Frame();
  const float gliding = rig.at().y;
  rig.Press({100, 100});
  rig.Frame();
  EXPECT_NEAR(rig.at().y, gliding, 1e-5);
  // Switched off, it does not follow the finger.
  rig.Release();
  rig.map->scrolling = false;
  rig.Press({270, 400});
  for (int i = 1; i <= 4; ++i) rig.MoveTo({270, 400.0f + 40 * i});
  EXPECT_NEAR(rig.at().y, gliding, 1e-5);
}

// ---- the road and the walk

class RoadRig {
 public:
  explicit RoadRig(const std::vector<Vector2>& points, bool curved) {
    GameObject* road = world.CreateGameObject("Road");
    path = road->AddComponent<WaypointsPath>();
    path->IsCurved = curved;
    for (Vector2 p : points) {
      GameObject* g = world.CreateGameObject("Point", road);
      g->transform().localPosition = {p.x, p.y, 0};
      path->Waypoints.push_back(g);
    }
    GameObject* walker = world.CreateGameObject("Character");
    walker->AddComponent<SpriteRenderer>();
    mover = walker->AddComponent<WaypointsMover>();
    mover->Path = path;
    world.RunFrame(kFrame);
  }
  GameObject* point(int i) const { return path->Waypoints[static_cast<size_t>(i)].get(); }
  Vector2 at() const { return mover->transform().position().xy(); }

  World world;
  WaypointsPath* path = nullptr;
  WaypointsMover* mover = nullptr;
};

float DistanceToRoute(const std::vector<Vector2>& route, Vector2 p) {
  float best = 1e9f;
  for (size_t i = 0; i + 1 < route.size(); ++i) {
    const Vector2 ab = route[i + 1] - route[i], ap = p - route[i];
    const float len2 = ab.x * ab.x + ab.y * ab.y;
    const float t = len2 > 0 ? std::clamp((ap.x * ab.x + ap.y * ab.y) / len2, 0.0f, 1.0f) : 0;
    best = std::min(best, (ap - ab * t).magnitude());
  }
  return best;
}

const std::vector<Vector2> kZigZag = {{0, 0}, {2, 1}, {0, 2}, {2, 3}, {0, 4}, {2, 5}};

TEST(WaypointsPath, AStraightRoadGoesPointToPointAndACurvedOneAlongTheWholeRoadsSpline) {
  RoadRig straight(kZigZag, false);
  EXPECT_EQ(straight.path->Route(1, 3), (std::vector<Vector2>{{2, 1}, {0, 2}, {2, 3}}));
  EXPECT_EQ(straight.path->Route(3, 1), (std::vector<Vector2>{{2, 3}, {0, 2}, {2, 1}}));
  EXPECT_TRUE(straight.path->Route(1, 9).empty());

  RoadRig curved(kZigZag, true);
  const int steps = curved.path->stepsPerSpan;
  const std::vector<Vector2> whole = SplineCurve::Polyline(kZigZag, steps);
  const std::vector<Vector2> part = curved.path->Route(1, 4);
  // The part is a piece of the whole road, shaped by the points beyond its ends.
  ASSERT_EQ(part.size(), static_cast<size_t>(3 * steps + 1));
  for (size_t i = 0; i < part.size(); ++i) {
    EXPECT_NEAR(part[i].x, whole[static_cast<size_t>(steps) + i].x, 1e-5) << i;
    EXPECT_NEAR(part[i].y, whole[static_cast<size_t>(steps) + i].y, 1e-5) << i;
  }
  // It goes through every point and bends between them.
  for (int k = 0; k <= 3; ++k) EXPECT_EQ(part[static_cast<size_t>(k * steps)], kZigZag[static_cast<size_t>(k + 1)]);
  // A quarter of the way from (2, 1) to (0, 2) it stands off the straight line between them.
  const Vector2 quarter = part[static_cast<size_t>(steps / 4)];
  EXPECT_GT(std::fabs(quarter.x - 1.5f), 0.1f);
  const std::vector<Vector2> back = curved.path->Route(4, 1);
  EXPECT_EQ(back.front(), part.back());
  EXPECT_EQ(back.back(), part.front());
}

TEST(WaypointsMover, TheCharacterWalksItsRoadAtItsSpeedAndArrivesOnce) {
  for (const bool curved : {false, true}) {
    SCOPED_TRACE(curved ? "curved" : "straight");
    RoadRig rig(kZigZag, curved);
    rig.mover->Speed = 3;
    rig.mover->transform().SetPosition({0, 0, 0});
    const std::vector<Vector2> route = rig.path->Route(0, 5);
    float length = 0;
    for (size_t i = 1; i < route.size(); ++i) length += (route[i] - route[i - 1]).magnitude();

    int arrived = 0;
    rig.mover->Move(rig.point(0), rig.point(5), [&] { ++arrived; });
    int frames = 0;
    while (rig.mover->moving() && frames < 1000) {
      rig.world.RunFrame(kFrame);
      ++frames;
      if (frames % 10 == 0) {
        EXPECT_LT(DistanceToRoute(route, rig.at()), 0.01f) << frames;  // on the road
      }
    }
    EXPECT_EQ(arrived, 1);
    EXPECT_NEAR(frames, length / 3 * 60, 1.5);
    EXPECT_NEAR((rig.at() - kZigZag.back()).magnitude(), 0, 1e-4);
    EXPECT_EQ(rig.mover->gameObject()->anim.offset.y, 0);
  }
}

TEST(WaypointsMover, ANewWalkTakesOverFromWhereTheCharacterStands) {
  RoadRig rig(kZigZag, false);
  rig.mover->transform().SetPosition({0, 0, 0});
  int first = 0, second = 0;
  rig.mover->Move(rig.point(0), rig.point(5), [&] { ++first; });
  for (int i = 0; i < 30; ++i) rig.world.RunFrame(kFrame);
  const Vector2 halfway = rig.at();
  rig.mover->Move(rig.point(3), rig.point(1), [&] { ++second; });
  rig.world.RunFrame(kFrame);
  EXPECT_LT((rig.at() - halfway).magnitude(), 0.2f);  // no jump to the new start
  for (int i = 0; i < 600 && rig.mover->moving(); ++i) rig.world.RunFrame(kFrame);
  EXPECT_EQ(first, 0);
  EXPECT_EQ(second, 1);
  EXPECT_EQ(rig.at(), kZigZag[1]);
}

}  // namespace
}  // namespace bg
