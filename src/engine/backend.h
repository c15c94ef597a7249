#pragma once
// What a platform backend gives the frame loop: input, a place to show frames, sound, and time.
#include <memory>
#include <vector>

#include "engine/audio.h"
#include "engine/raster.h"

namespace bg {

class FrameStats;
class World;

class Backend {
 public:
  virtual ~Backend() = default;
  // Feeds input into the world; false when the player closed the game.
  virtual bool PumpEvents(World& world) = 0;
  // Whether this frame must be drawn (a window always; headless only when a picture is wanted).
  virtual bool WantsFrame() const = 0;
  // Shows the frame; `changed` are the regions redrawn since the last one (empty: none, the
  // picture on the screen is still right).
  virtual void Present(const Framebuffer& fb, const std::vector<ClipRect>& changed) = 0;
  virtual AudioSystem& audio() = 0;
  // Seconds of real time the next frame stands for (headless: a fixed 1/60 s, no sleeping).
  virtual double NextFrameDelta() = 0;
};

// From here on SIGINT and SIGTERM end the frame loop the way a player closing the game does, so
// that the caller's quit handlers still run and store what they store. Call it before a backend
// is made: SDL leaves a handler already in place alone.
void QuitOnSignals();

// Runs frames until the world asks to quit, the backend closes, a quit signal arrives (see
// QuitOnSignals), or `maxGameSeconds` of game time
// (negative: no limit) have passed. Returns the number of frames run.
// With `stats`, each frame's update, drawing and presenting times are added to it.
long RunLoop(World& world, Backend& backend, Framebuffer& fb, double maxGameSeconds, FrameStats* stats = nullptr);

}  // namespace bg
