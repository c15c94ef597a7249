#pragma once
// The backend of the game in a web page: the frame goes into the page's canvas (only the regions
// that changed), the canvas is scaled to the viewport in portrait, touches and the mouse are the
// finger, Escape and the browser's back are the back key, sound goes through Web Audio once the
// player has touched the page, and a hidden page pauses the game.
#include <functional>
#include <memory>

#include "engine/backend.h"

namespace bg {

class WebBackend : public Backend {
 public:
  // The canvas is the page's element with id "canvas", drawn at the frame's own size.
  WebBackend(int logicalWidth, int logicalHeight);
  ~WebBackend() override;

  bool PumpEvents(World& world) override;
  bool WantsFrame() const override { return true; }
  void Present(const Framebuffer& fb, const std::vector<ClipRect>& changed) override;
  AudioSystem& audio() override;
  // The time since the last frame: the browser paces the frames, nothing sleeps here.
  double NextFrameDelta() override;

  // Called when the page is being left for good (or for the back-forward cache): what the game
  // stores when it quits must be stored now, the page may never run again.
  void SetOnPageHide(std::function<void()> handler);

  struct Impl;

 private:
  std::unique_ptr<Impl> impl_;
};

}  // namespace bg
