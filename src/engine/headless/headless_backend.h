#pragma once
// The backend without a window: a fixed 1/60 s per frame with no sleeping, input injected by the
// caller, sounds recorded by name, and frames drawn offscreen only when a picture is wanted.
#include <functional>

#include "engine/backend.h"

namespace bg {

class HeadlessBackend : public Backend {
 public:
  static constexpr double kFrameTime = 1.0 / 60.0;

  bool PumpEvents(World& world) override;
  bool WantsFrame() const override { return drawEveryFrame || drawNextFrame; }
  void Present(const Framebuffer&, const std::vector<ClipRect>&) override { drawNextFrame = false; }
  AudioSystem& audio() override { return audio_; }
  double NextFrameDelta() override { return kFrameTime; }

  RecordingAudio& recorder() { return audio_; }
  bool drawEveryFrame = false;
  bool drawNextFrame = false;
  // Called before each frame to inject input (tests and tools).
  std::function<void(World&)> beforeFrame;

 private:
  RecordingAudio audio_;
};

}  // namespace bg
