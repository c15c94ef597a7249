#include "engine/backend.h"
#include "engine/render.h"
#include "engine/world.h"

namespace bg {

long RunLoop(World& world, Backend& backend, Framebuffer& fb, double maxGameSeconds) {
  world.audio = &backend.audio();
  long frames = 0;
  bool drawn = false;
  world.render.push_back([&] {
    drawn = false;
    if (backend.WantsFrame()) {
      RenderWorld(world, fb);
      drawn = true;
    }
  });
  const size_t hook = world.render.size() - 1;
  while (!world.quitRequested) {
    if (maxGameSeconds >= 0 && world.time.time + 1e-9 >= maxGameSeconds) break;
    if (!backend.PumpEvents(world)) break;
    world.RunFrame(backend.NextFrameDelta());
    if (drawn) backend.Present(fb);
    ++frames;
  }
  world.render.erase(world.render.begin() + static_cast<std::ptrdiff_t>(hook));
  return frames;
}

}  // namespace bg
