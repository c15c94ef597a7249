#include "engine/web/web_backend.h"

#include <emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <deque>
#include <map>

#include "engine/log.h"
#include "engine/world.h"

namespace bg {
namespace {

// Sizes the canvas to the largest portrait box the viewport holds, in whole device pixels so
// that the browser's scaling does not blur the frame more than it must.
EM_JS(void, bg_fit_canvas, (int w, int h), {
  var c = document.getElementById('canvas');
  if (!c) return;
  if (c.width != w || c.height != h) {
    c.width = w;
    c.height = h;
  }
  var dpr = window.devicePixelRatio || 1;
  var vw = window.innerWidth, vh = window.innerHeight;
  var k = Math.min(vw / w, vh / h);
  var cssW = Math.max(1, Math.floor(w * k * dpr) / dpr);
  var cssH = Math.max(1, Math.floor(h * k * dpr) / dpr);
  c.style.width = cssW + 'px';
  c.style.height = cssH + 'px';
  c.style.left = ((vw - cssW) / 2) + 'px';
  c.style.top = ((vh - cssH) / 2) + 'px';
});

EM_JS(void, bg_put_pixels, (const uint8_t* px, int w, int h, const int* rects, int count), {
  var c = document.getElementById('canvas');
  if (!c) return;
  if (!Module.bgCtx) Module.bgCtx = c.getContext('2d', {alpha : false});
  var img = new ImageData(new Uint8ClampedArray(HEAPU8.buffer, px, w * h * 4), w, h);
  for (var i = 0; i < count; ++i) {
    var r = (rects >> 2) + 4 * i;
    Module.bgCtx.putImageData(img, 0, 0, HEAP32[r], HEAP32[r + 1], HEAP32[r + 2] - HEAP32[r],
                              HEAP32[r + 3] - HEAP32[r + 1]);
  }
  if (Module.bgOnFrame) Module.bgOnFrame();
});

// Web Audio: browsers keep a page silent until the player has touched it, so the context is made
// (or resumed) from the first touch, click or key. Clips go over once as buffers and are kept.
EM_JS(void, bg_audio_install, (), {
  Module.bgAudio = {ctx : null, clips : {}, buffers : {}, music : null, musicGain : null, musicVolume : 1};
  Module.bgBuffer = function(id) {
    var a = Module.bgAudio;
    if (!a.ctx) return null;
    if (!a.buffers[id]) {
      var c = a.clips[id];
      if (!c) return null;
      a.buffers[id] = a.ctx.createBuffer(1, c.pcm.length, c.rate);
      a.buffers[id].getChannelData(0).set(c.pcm);
    }
    return a.buffers[id];
  };
  var start = function() {
    var a = Module.bgAudio;
    try {
      if (!a.ctx) {
        var C = window.AudioContext || window.webkitAudioContext;
        if (!C) return;
        a.ctx = new C();
        a.musicGain = a.ctx.createGain();
        a.musicGain.gain.value = a.musicVolume * 0.6;
        a.musicGain.connect(a.ctx.destination);
        if (a.pendingMusic) Module.bgPlayMusic(a.pendingMusic.id, a.pendingMusic.loop);
      }
      if (a.ctx.state == 'suspended') a.ctx.resume();
    } catch (e) {
    }
  };
  [ 'pointerdown', 'touchstart', 'mousedown', 'keydown' ].forEach(
      function(t) { window.addEventListener(t, start, {capture : true, passive : true}); });
  Module.bgPlayMusic = function(id, loop) {
    var a = Module.bgAudio;
    if (a.music) {
      try {
        a.music.stop();
      } catch (e) {
      }
      a.music = null;
    }
    var b = Module.bgBuffer(id);
    if (!b) {
      a.pendingMusic = {id : id, loop : loop};
      return;
    }
    a.pendingMusic = null;
    var s = a.ctx.createBufferSource();
    s.buffer = b;
    s.loop = !!loop;
    s.connect(a.musicGain);
    s.start();
    a.music = s;
  };
});

// The samples wait as floats until the context exists; the buffer is made at the first play.
EM_JS(void, bg_audio_clip, (int id, const int16_t* samples, int count, int rate), {
  var f = new Float32Array(count);
  var s = HEAP16.subarray(samples >> 1, (samples >> 1) + count);
  for (var i = 0; i < count; ++i) f[i] = s[i] / 32768;
  Module.bgAudio.clips[id] = {pcm : f, rate : rate};
});

EM_JS(void, bg_audio_play, (int id, float volume), {
  var a = Module.bgAudio;
  if (!a.ctx || a.ctx.state != 'running') return;
  var b = Module.bgBuffer(id);
  if (!b) return;
  var s = a.ctx.createBufferSource();
  s.buffer = b;
  var g = a.ctx.createGain();
  g.gain.value = volume;
  s.connect(g);
  g.connect(a.ctx.destination);
  s.start();
});

EM_JS(void, bg_audio_music, (int id, int loop), { Module.bgPlayMusic(id, loop); });

EM_JS(void, bg_audio_stop_music, (), {
  var a = Module.bgAudio;
  a.pendingMusic = null;
  if (a.music) {
    try {
      a.music.stop();
    } catch (e) {
    }
    a.music = null;
  }
});

EM_JS(void, bg_audio_music_volume, (float v), {
  var a = Module.bgAudio;
  a.musicVolume = v;
  if (a.musicGain) a.musicGain.gain.value = v * 0.6;
});

// The browser's back gesture: the page keeps one history entry of its own above itself, so going
// back lands on it and is turned into the back key instead of leaving the game.
EM_JS(void, bg_install_page_hooks, (), {
  try {
    history.replaceState({bg : 'base'}, '');
    history.pushState({bg : 'game'}, '');
  } catch (e) {
  }
  window.addEventListener(
      'popstate', function() {
        try {
          history.pushState({bg : 'game'}, '');
        } catch (e) {
        }
        Module.ccall('bg_web_back', null, [], []);
      });
  window.addEventListener(
      'pagehide', function() { Module.ccall('bg_web_pagehide', null, [], []); });
  window.addEventListener(
      'resize', function() { Module.ccall('bg_web_resized', null, [], []); });
  var c = document.getElementById('canvas');
  if (c) {
    // The finger's drags are the game's, not the page's scrolling or zoom.
    c.style.touchAction = 'none';
    c.addEventListener(
        'contextmenu', function(e) { e.preventDefault(); });
  }
});

class WebAudio : public AudioSystem {
 public:
  void PlayOneShot(const AudioClipPtr& clip, float volume) override {
    const int id = Upload(clip);
    if (id) bg_audio_play(id, std::clamp(volume, 0.0f, 1.0f));
  }
  void PlayMusic(const AudioClipPtr& clip, bool loop, float volume) override {
    const int id = Upload(clip);
    SetMusicVolume(volume);
    if (id) bg_audio_music(id, loop ? 1 : 0);
  }
  void StopMusic() override { bg_audio_stop_music(); }
  void SetMusicVolume(float volume) override { bg_audio_music_volume(std::clamp(volume, 0.0f, 1.0f)); }

 private:
  int Upload(const AudioClipPtr& clip) {
    if (!clip) return 0;
    auto it = ids_.find(clip.get());
    if (it != ids_.end()) return it->second;
    const auto& s = clip->samples();
    if (s.empty()) return 0;
    const int id = static_cast<int>(ids_.size()) + 1;
    bg_audio_clip(id, s.data(), static_cast<int>(s.size()), clip->sampleRate());
    ids_[clip.get()] = id;
    keep_.push_back(clip);
    return id;
  }
  std::map<const AudioClip*, int> ids_;
  std::vector<AudioClipPtr> keep_;
};

struct PointerEvent {
  enum Kind { Down, Move, Up } kind;
  float x, y;  // in the canvas's CSS pixels
};

}  // namespace

struct WebBackend::Impl {
  int w = 0, h = 0;
  WebAudio audio;
  std::deque<PointerEvent> pointer;
  int keys = 0;  // back presses not yet handed to the world
  bool pausedChange = false, hidden = false;
  bool wholeNext = true;
  bool touchActive = false;  // a touch is the finger: the mouse events browsers add after it are not
  double last = 0;
  std::function<void()> onPageHide;

  // A point of the canvas (CSS pixels) in the frame's pixels, y up (the pointer's convention).
  Vector2 ToFrame(float x, float y) const {
    double cw = 0, ch = 0;
    emscripten_get_element_css_size("#canvas", &cw, &ch);
    const float fx = cw > 0 ? x * static_cast<float>(w) / static_cast<float>(cw) : x;
    const float fy = ch > 0 ? y * static_cast<float>(h) / static_cast<float>(ch) : y;
    return {std::floor(fx), h - std::floor(fy)};
  }
};

namespace {
WebBackend::Impl* gActive = nullptr;

EM_BOOL OnMouse(int type, const EmscriptenMouseEvent* e, void* data) {
  auto* m = static_cast<WebBackend::Impl*>(data);
  if (m->touchActive) return EM_TRUE;
  if (type == EMSCRIPTEN_EVENT_MOUSEDOWN && e->button != 0) return EM_FALSE;
  if (type == EMSCRIPTEN_EVENT_MOUSEUP && e->button != 0) return EM_FALSE;
  const auto kind = type == EMSCRIPTEN_EVENT_MOUSEDOWN ? PointerEvent::Down
                    : type == EMSCRIPTEN_EVENT_MOUSEUP ? PointerEvent::Up
                                                       : PointerEvent::Move;
  m->pointer.push_back({kind, static_cast<float>(e->targetX), static_cast<float>(e->targetY)});
  return EM_TRUE;
}

EM_BOOL OnTouch(int type, const EmscriptenTouchEvent* e, void* data) {
  auto* m = static_cast<WebBackend::Impl*>(data);
  if (e->numTouches <= 0) return EM_TRUE;
  // The game has one finger: the first touch of the gesture.
  const EmscriptenTouchPoint& t = e->touches[0];
  if (type == EMSCRIPTEN_EVENT_TOUCHSTART) {
    m->touchActive = true;
    m->pointer.push_back({PointerEvent::Down, static_cast<float>(t.targetX), static_cast<float>(t.targetY)});
  } else if (type == EMSCRIPTEN_EVENT_TOUCHMOVE) {
    m->pointer.push_back({PointerEvent::Move, static_cast<float>(t.targetX), static_cast<float>(t.targetY)});
  } else {
    m->pointer.push_back({PointerEvent::Up, static_cast<float>(t.targetX), static_cast<float>(t.targetY)});
  }
  return EM_TRUE;  // no mouse events made up from the touch, no scrolling
}

EM_BOOL OnKey(int, const EmscriptenKeyboardEvent* e, void* data) {
  auto* m = static_cast<WebBackend::Impl*>(data);
  if (e->repeat) return EM_FALSE;
  if (std::string_view(e->key) == "Escape" || std::string_view(e->key) == "GoBack") {
    ++m->keys;
    return EM_TRUE;
  }
  return EM_FALSE;
}

EM_BOOL OnVisibility(int, const EmscriptenVisibilityChangeEvent* e, void* data) {
  auto* m = static_cast<WebBackend::Impl*>(data);
  m->hidden = e->hidden;
  m->pausedChange = true;
  if (e->hidden && m->onPageHide) m->onPageHide();
  return EM_FALSE;
}
}  // namespace

extern "C" {
EMSCRIPTEN_KEEPALIVE void bg_web_back() {
  if (gActive) ++gActive->keys;
}
EMSCRIPTEN_KEEPALIVE void bg_web_pagehide() {
  if (gActive && gActive->onPageHide) gActive->onPageHide();
}
EMSCRIPTEN_KEEPALIVE void bg_web_resized() {
  if (!gActive) return;
  bg_fit_canvas(gActive->w, gActive->h);
}
}

WebBackend::WebBackend(int lw, int lh) : impl_(std::make_unique<Impl>()) {
  impl_->w = lw;
  impl_->h = lh;
  gActive = impl_.get();
  bg_fit_canvas(lw, lh);
  bg_audio_install();
  bg_install_page_hooks();
  void* d = impl_.get();
  emscripten_set_mousedown_callback("#canvas", d, EM_TRUE, OnMouse);
  // Moves and releases outside the canvas still belong to a drag that began on it.
  emscripten_set_mousemove_callback(EMSCRIPTEN_EVENT_TARGET_DOCUMENT, d, EM_TRUE, OnMouse);
  emscripten_set_mouseup_callback(EMSCRIPTEN_EVENT_TARGET_DOCUMENT, d, EM_TRUE, OnMouse);
  emscripten_set_touchstart_callback("#canvas", d, EM_TRUE, OnTouch);
  emscripten_set_touchmove_callback("#canvas", d, EM_TRUE, OnTouch);
  emscripten_set_touchend_callback("#canvas", d, EM_TRUE, OnTouch);
  emscripten_set_touchcancel_callback("#canvas", d, EM_TRUE, OnTouch);
  emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, d, EM_TRUE, OnKey);
  emscripten_set_visibilitychange_callback(d, EM_TRUE, OnVisibility);
  impl_->last = emscripten_get_now();
}

WebBackend::~WebBackend() {
  if (gActive == impl_.get()) gActive = nullptr;
}

void WebBackend::SetOnPageHide(std::function<void()> handler) { impl_->onPageHide = std::move(handler); }

AudioSystem& WebBackend::audio() { return impl_->audio; }

bool WebBackend::PumpEvents(World& world) {
  Impl& m = *impl_;
  if (m.pausedChange) {
    m.pausedChange = false;
    world.ApplicationPause(m.hidden);
    if (!m.hidden) m.wholeNext = true;
  }
  // One press and one release per frame at most, so that a quick tap still shows the game a
  // frame with the finger down, as the window's mouse does.
  while (!m.pointer.empty()) {
    const PointerEvent e = m.pointer.front();
    if (e.kind == PointerEvent::Down && (world.input.pressedThisFrame || world.input.releasedThisFrame)) break;
    if (e.kind == PointerEvent::Up && (world.input.releasedThisFrame || world.input.pressedThisFrame)) break;
    m.pointer.pop_front();
    const Vector2 p = m.ToFrame(e.x, e.y);
    if (e.kind == PointerEvent::Down) {
      world.input.Press(p);
    } else if (e.kind == PointerEvent::Up) {
      world.input.Release(p);
    } else {
      world.input.SetPointer(p);
    }
  }
  if (m.keys > 0) {
    --m.keys;
    world.input.KeyPress(KeyCode::Escape);
  }
  return true;
}

void WebBackend::Present(const Framebuffer& fb, const std::vector<ClipRect>& changed) {
  Impl& m = *impl_;
  if (changed.empty() && !m.wholeNext) return;
  static thread_local std::vector<int> rects;
  rects.clear();
  if (m.wholeNext) {
    rects.insert(rects.end(), {0, 0, fb.width, fb.height});
  } else {
    for (const ClipRect& r : changed) rects.insert(rects.end(), {r.x0, r.y0, r.x1, r.y1});
  }
  bg_put_pixels(reinterpret_cast<const uint8_t*>(fb.px.data()), fb.width, fb.height, rects.data(),
                static_cast<int>(rects.size() / 4));
  m.wholeNext = false;
}

double WebBackend::NextFrameDelta() {
  const double now = emscripten_get_now();
  // A page that was hidden gets no frames; the time it was away is not one long frame.
  const double dt = std::clamp((now - impl_->last) / 1000.0, 0.0, 0.25);
  impl_->last = now;
  return dt;
}

}  // namespace bg
