#pragma once
// The windowed backend on SDL2: a resizable portrait window showing the logical frame letterboxed,
// the mouse as the touch pointer, the game's keys, and sound through SDL_mixer.
#include <memory>

#include "engine/backend.h"

namespace bg {

class SdlBackend : public Backend {
 public:
  // False (with a logged reason) when no window can be opened.
  static std::unique_ptr<SdlBackend> Create(int logicalWidth, int logicalHeight, const char* title);
  ~SdlBackend() override;

  // Sound opens after the first frame is shown (or when this is called), on a thread of its own,
  // so no frame waits for the audio device; a frame after it is open takes it into use. Music
  // asked for before then starts once it is; sound effects before then are not heard.
  void OpenAudio();

  bool PumpEvents(World& world) override;
  bool WantsFrame() const override { return true; }
  void Present(const Framebuffer& fb, const std::vector<ClipRect>& changed) override;
  // What the window shows of the frame, for comparing it with a headless frame.
  Image WindowPixels() const;
  AudioSystem& audio() override;
  double NextFrameDelta() override;

  struct Impl;

 private:
  SdlBackend() = default;
  std::unique_ptr<Impl> impl_;
};

}  // namespace bg
