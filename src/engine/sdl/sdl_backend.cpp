#include "engine/sdl/sdl_backend.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "engine/log.h"
#include "engine/world.h"

namespace bg {
namespace {

constexpr double kTargetFrame = 1.0 / 60.0;
constexpr int kMusicChannel = 0;

class MixerAudio : public AudioSystem {
 public:
  bool open = false;
  ~MixerAudio() override {
    if (open) {
      Mix_HaltChannel(-1);
      for (auto& [clip, chunk] : chunks_) Mix_FreeChunk(chunk);
      Mix_CloseAudio();
    }
  }
  void PlayOneShot(const AudioClipPtr& clip, float volume) override {
    if (!open || !clip) return;
    Mix_Chunk* ch = ChunkFor(clip);
    if (!ch) return;
    int channel = Mix_PlayChannel(-1, ch, 0);
    if (channel >= 0) Mix_Volume(channel, static_cast<int>(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME));
  }
  void PlayMusic(const AudioClipPtr& clip, bool loop, float volume) override {
    if (!open) {
      // Asked for before the device is open: the tune starts as soon as it is.
      pending_ = {clip, loop, volume};
      return;
    }
    if (!clip) return;
    Mix_Chunk* ch = ChunkFor(clip);
    if (!ch) return;
    Mix_HaltChannel(kMusicChannel);
    Mix_PlayChannel(kMusicChannel, ch, loop ? -1 : 0);
    SetMusicVolume(volume);
  }
  void StopMusic() override {
    pending_.clip.reset();
    if (open) Mix_HaltChannel(kMusicChannel);
  }
  void SetMusicVolume(float volume) override {
    pending_.volume = volume;
    if (open) Mix_Volume(kMusicChannel, static_cast<int>(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME * 0.6f));
  }
  AudioClipPtr PendingTune() const { return pending_.clip; }
  void Opened(int channels) {
    open = true;
    channels_ = channels;
    if (pending_.clip) PlayMusic(pending_.clip, pending_.loop, pending_.volume);
    pending_.clip.reset();
  }

 private:
  Mix_Chunk* ChunkFor(const AudioClipPtr& clip) {
    auto it = chunks_.find(clip.get());
    if (it != chunks_.end()) return it->second;
    const auto& s = clip->samples();
    if (s.empty()) return nullptr;
    // The mixer is opened in mono, the clips' own format, so it plays their samples where they
    // are: a tune is kept once. Only a mixer that came up in stereo needs each sample twice.
    const int16_t* data = s.data();
    size_t count = s.size();
    if (channels_ == 2) {
      auto& buf = buffers_[clip.get()];
      buf.resize(s.size() * 2);
      for (size_t i = 0; i < s.size(); ++i) buf[2 * i] = buf[2 * i + 1] = s[i];
      data = buf.data();
      count = buf.size();
    }
    Mix_Chunk* ch = Mix_QuickLoad_RAW(const_cast<Uint8*>(reinterpret_cast<const Uint8*>(data)),
                                      static_cast<Uint32>(count * sizeof(int16_t)));
    keep_.push_back(clip);
    chunks_[clip.get()] = ch;
    return ch;
  }
  std::map<const AudioClip*, Mix_Chunk*> chunks_;
  std::map<const AudioClip*, std::vector<int16_t>> buffers_;
  std::vector<AudioClipPtr> keep_;
  int channels_ = 1;
  struct Pending {
    AudioClipPtr clip;
    bool loop = false;
    float volume = 1;
  } pending_;
};

bool MapKey(SDL_Keycode k, KeyCode& out) {
  switch (k) {
    case SDLK_ESCAPE:
    case SDLK_AC_BACK: out = KeyCode::Escape; return true;
    case SDLK_SPACE: out = KeyCode::Space; return true;
    case SDLK_w: out = KeyCode::W; return true;
    case SDLK_l: out = KeyCode::L; return true;
    case SDLK_F2: out = KeyCode::F2; return true;
    case SDLK_F3: out = KeyCode::F3; return true;
    default: return false;
  }
}

}  // namespace

struct SdlBackend::Impl {
  SDL_Window* window = nullptr;
  SDL_Surface* screen = nullptr;  // the window's own pixels, owned by SDL
  SDL_Surface* frame = nullptr;   // the framebuffer's pixels seen as a surface (no copy)
  const void* framePixels = nullptr;
  SDL_Rect box{};         // where the frame lands in the window, letterboxed
  bool wholeNext = true;  // the window needs the whole frame (new, resized, uncovered)
  bool audioTried = false;
  int w = 0, h = 0;
  MixerAudio audio;
  Uint64 lastTicks = 0;
  // The sound device is opened on a thread of its own (it can take a good part of a second) and
  // taken into use by the frame loop once it is there.
  enum AudioState { kNotAsked, kOpening, kOpenedThere, kFailedThere, kDone };
  std::atomic<int> audioState{kNotAsked};
  std::string audioError;  // written by the opener before it says kFailedThere
  int audioChannels = 0;
  std::thread audioOpener;
  void TakeAudio() {
    const int state = audioState.load(std::memory_order_acquire);
    if (state != kOpenedThere && state != kFailedThere) return;
    if (audioOpener.joinable()) audioOpener.join();
    audioState.store(kDone);
    if (state == kOpenedThere) {
      Mix_AllocateChannels(24);
      Mix_ReserveChannels(1);  // channel 0 carries the music
      audio.Opened(audioChannels);
    } else {
      Debug::LogWarning("no sound: " + audioError);
    }
  }
  ~Impl() {
    if (audioOpener.joinable()) audioOpener.join();
    // Opened but never taken into use: nobody else closes it.
    if (audioState.load() == kOpenedThere) Mix_CloseAudio();
    if (frame) SDL_FreeSurface(frame);
    if (window) SDL_DestroyWindow(window);
    SDL_Quit();
  }
  // Takes the window's surface again after a change of size and works out the letterbox.
  void Refit() {
    screen = SDL_GetWindowSurface(window);
    wholeNext = true;
    if (!screen) return;
    const float k = std::min(static_cast<float>(screen->w) / w, static_cast<float>(screen->h) / h);
    box.w = std::max(1, static_cast<int>(w * k + 0.5f));
    box.h = std::max(1, static_cast<int>(h * k + 0.5f));
    box.x = (screen->w - box.w) / 2;
    box.y = (screen->h - box.h) / 2;
  }
  // A window point in the frame's pixels, y up (the pointer's convention).
  Vector2 ToFrame(int x, int y) const {
    const float fx = box.w > 0 ? (x - box.x) * static_cast<float>(w) / box.w : static_cast<float>(x);
    const float fy = box.h > 0 ? (y - box.y) * static_cast<float>(h) / box.h : static_cast<float>(y);
    return {std::floor(fx), h - std::floor(fy)};
  }
};

std::unique_ptr<SdlBackend> SdlBackend::Create(int lw, int lh, const char* title) {
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    Debug::LogError(std::string("cannot start the video system: ") + SDL_GetError());
    return nullptr;
  }
  std::unique_ptr<SdlBackend> b(new SdlBackend());
  b->impl_ = std::make_unique<Impl>();
  Impl& m = *b->impl_;
  m.w = lw;
  m.h = lh;
  m.window = SDL_CreateWindow(title, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, lw, lh,
                              SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  if (!m.window) {
    Debug::LogError(std::string("cannot open the game window: ") + SDL_GetError());
    return nullptr;
  }
  // The frame is drawn by the engine's own rasteriser; the window's surface takes the regions that
  // changed straight from it (one converting copy each), and only those go to the display. SDL
  // would otherwise put a 3D renderer behind the window surface (a software one where there is no
  // GPU, with tens of megabytes of its own), only to copy the same pixels once more.
  SDL_SetHintWithPriority(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0", SDL_HINT_DEFAULT);
  m.Refit();
  if (!m.screen) {
    Debug::LogError(std::string("cannot draw into the game window: ") + SDL_GetError());
    return nullptr;
  }
  m.lastTicks = SDL_GetPerformanceCounter();
  return b;
}

void SdlBackend::OpenAudio() {
  Impl& m = *impl_;
  m.audioTried = true;
  int expected = Impl::kNotAsked;
  if (!m.audioState.compare_exchange_strong(expected, Impl::kOpening)) return;
  // The tune waiting for the device is made there too: a tune takes longer to synthesise than a
  // frame lasts. Nothing else asks for its samples before the device is taken into use.
  AudioClipPtr tune = m.audio.PendingTune();
  m.audioOpener = std::thread([&m, tune] {
    // Mono 16-bit at 44.1 kHz whatever the device takes: SDL converts for the device, and the
    // clips can be played as they are.
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) == 0 && Mix_OpenAudioDevice(44100, AUDIO_S16SYS, 1, 1024, nullptr, 0) == 0) {
      int frequency = 0, channels = 0;
      Uint16 format = 0;
      Mix_QuerySpec(&frequency, &format, &channels);
      m.audioChannels = channels;
      if (tune) tune->samples();
      m.audioState.store(Impl::kOpenedThere, std::memory_order_release);
    } else {
      m.audioError = SDL_GetError();
      m.audioState.store(Impl::kFailedThere, std::memory_order_release);
    }
    // SDL keeps what it wrote for this thread (its error text) until told the thread is done.
    SDL_TLSCleanup();
  });
}

SdlBackend::~SdlBackend() = default;

AudioSystem& SdlBackend::audio() { return impl_->audio; }

bool SdlBackend::PumpEvents(World& world) {
  impl_->TakeAudio();
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    switch (e.type) {
      case SDL_QUIT: return false;
      case SDL_MOUSEBUTTONDOWN:
        if (e.button.button == SDL_BUTTON_LEFT) world.input.Press(impl_->ToFrame(e.button.x, e.button.y));
        break;
      case SDL_MOUSEBUTTONUP:
        if (e.button.button == SDL_BUTTON_LEFT) world.input.Release(impl_->ToFrame(e.button.x, e.button.y));
        break;
      case SDL_MOUSEMOTION: world.input.SetPointer(impl_->ToFrame(e.motion.x, e.motion.y)); break;
      case SDL_KEYDOWN: {
        KeyCode k;
        if (!e.key.repeat && MapKey(e.key.keysym.sym, k)) world.input.KeyPress(k);
        break;
      }
      case SDL_WINDOWEVENT:
        if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) world.ApplicationPause(true);
        if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) world.ApplicationPause(false);
        if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED || e.window.event == SDL_WINDOWEVENT_RESIZED) impl_->Refit();
        if (e.window.event == SDL_WINDOWEVENT_EXPOSED || e.window.event == SDL_WINDOWEVENT_RESTORED ||
            e.window.event == SDL_WINDOWEVENT_SHOWN)
          impl_->wholeNext = true;
        break;
      default: break;
    }
  }
  return true;
}

void SdlBackend::Present(const Framebuffer& fb, const std::vector<ClipRect>& changed) {
  Impl& m = *impl_;
  if (!m.screen || SDL_MUSTLOCK(m.screen)) m.Refit();
  if (!m.screen) return;
  if (changed.empty() && !m.wholeNext) return;  // the window still shows this frame
  if (!m.frame || m.framePixels != fb.px.data()) {
    if (m.frame) SDL_FreeSurface(m.frame);
    m.frame = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint32_t*>(fb.px.data()), fb.width, fb.height, 32,
                                                 fb.width * 4, SDL_PIXELFORMAT_ABGR8888);
    m.framePixels = fb.px.data();
    m.wholeNext = true;
    if (!m.frame) return;
  }
  if (m.box.w == fb.width && m.box.h == fb.height) {
    // One to one: the changed regions alone are copied and sent.
    static thread_local std::vector<SDL_Rect> rects;
    rects.clear();
    if (m.wholeNext) {
      if (m.box.x || m.box.y) SDL_FillRect(m.screen, nullptr, SDL_MapRGB(m.screen->format, 12, 4, 14));
      rects.push_back({0, 0, fb.width, fb.height});
    } else {
      for (const ClipRect& r : changed) rects.push_back({r.x0, r.y0, r.x1 - r.x0, r.y1 - r.y0});
    }
    for (SDL_Rect r : rects) {
      SDL_Rect dst{r.x + m.box.x, r.y + m.box.y, r.w, r.h};
      SDL_BlitSurface(m.frame, &r, m.screen, &dst);
    }
    if (m.wholeNext) {
      SDL_UpdateWindowSurface(m.window);
    } else {
      for (SDL_Rect& r : rects) r.x += m.box.x, r.y += m.box.y;
      SDL_UpdateWindowSurfaceRects(m.window, rects.data(), static_cast<int>(rects.size()));
    }
  } else {
    // Another size: the whole frame scaled into the letterbox.
    if (m.wholeNext) SDL_FillRect(m.screen, nullptr, SDL_MapRGB(m.screen->format, 12, 4, 14));
    SDL_Rect dst = m.box;
    SDL_BlitScaled(m.frame, nullptr, m.screen, &dst);
    SDL_UpdateWindowSurface(m.window);
  }
  m.wholeNext = false;
  // The first frame is on the screen before the sound device is asked for: opening it takes a
  // good part of a second on some machines.
  if (!m.audioTried) {
    m.audioTried = true;
    OpenAudio();
  }
}

Image SdlBackend::WindowPixels() const {
  const Impl& m = *impl_;
  Image out(m.w, m.h);
  if (!m.screen) return out;
  SDL_Surface* copy = SDL_ConvertSurfaceFormat(m.screen, SDL_PIXELFORMAT_ABGR8888, 0);
  if (!copy) return out;
  for (int y = 0; y < m.h && y + m.box.y < copy->h; ++y)
    for (int x = 0; x < m.w && x + m.box.x < copy->w; ++x) {
      const uint32_t v = static_cast<const uint32_t*>(
          copy->pixels)[static_cast<size_t>(y + m.box.y) * (copy->pitch / 4) + x + m.box.x];
      out.at(x, y) = {static_cast<uint8_t>(v & 255), static_cast<uint8_t>((v >> 8) & 255),
                      static_cast<uint8_t>((v >> 16) & 255), 255};
    }
  SDL_FreeSurface(copy);
  return out;
}

double SdlBackend::NextFrameDelta() {
  const double freq = static_cast<double>(SDL_GetPerformanceFrequency());
  Uint64 now = SDL_GetPerformanceCounter();
  double dt = (now - impl_->lastTicks) / freq;
  if (dt < kTargetFrame) {
    SDL_Delay(static_cast<Uint32>((kTargetFrame - dt) * 1000));
    now = SDL_GetPerformanceCounter();
    dt = (now - impl_->lastTicks) / freq;
  }
  impl_->lastTicks = now;
  return dt;
}

}  // namespace bg
