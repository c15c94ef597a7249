#pragma once
// Keeps the grove's picture painted only near the view: a tile of the map takes its picture while
// it lies within a screen of what the camera shows, and lets it go once it lies farther off, so
// the map holds a few tiles however many parts the grove has.
#include <functional>
#include <vector>

#include "engine/component.h"
#include "engine/image.h"
#include "engine/object.h"

namespace bg {

class Camera;
class SpriteRenderer;

class MapTiles : public Component {
 public:
  struct Tile {
    Ref<SpriteRenderer> renderer;
    float bottom = 0, top = 0;  // world y of its edges
  };
  Ref<Camera> camera;
  std::vector<Tile> tiles;
  std::function<SpritePtr(int)> paint;  // tile i's picture, made anew

  void OnEnable() override { Refresh(); }
  void Update() override { Refresh(); }
  void LateUpdate() override { Refresh(); }

  // Gives every tile near the view its picture and takes it from every tile far from it.
  void Refresh();
  // How many tiles hold a picture now.
  int painted() const;
};

}  // namespace bg
