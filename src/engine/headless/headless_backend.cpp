/*
 * Runs the caller's beforeFrame hook, if set, and always returns true.
 */
#include "engine/headless/headless_backend.h"

#include "engine/world.h"

namespace bg {

bool HeadlessBackend::PumpEvents(World& world) {
  if (beforeFrame) beforeFrame(world);
  return true;
}

}  // namespace bg
