#include "progress/map_tiles.h"

#include <algorithm>

#include "engine/camera.h"
#include "engine/game_object.h"
#include "engine/sprite_renderer.h"

namespace bg {

void MapTiles::Refresh() {
  if (!camera || !paint) return;
  const float half = camera->orthographicSize, y = camera->transform().position().y;
  // A tile is painted a screen before it comes into view and let go a screen and a half after it
  // left, so scrolling back and forth at the edge does not paint it again and again.
  const float near = 2 * half, far = 3 * half;
  for (size_t i = 0; i < tiles.size(); ++i) {
    Tile& t = tiles[i];
    if (!t.renderer) continue;
    const float gap = std::max(t.bottom - (y + half), (y - half) - t.top);
    if (gap <= near && !t.renderer->sprite)
      t.renderer->sprite = paint(static_cast<int>(i));
    else if (gap > far && t.renderer->sprite)
      t.renderer->sprite = nullptr;
  }
}

int MapTiles::painted() const {
  int n = 0;
  for (const Tile& t : tiles) n += t.renderer && t.renderer->sprite ? 1 : 0;
  return n;
}

}  // namespace bg
