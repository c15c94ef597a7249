#include "engine/sdl/sdl_backend.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <map>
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
    if (!open || !clip) return;
    Mix_Chunk* ch = ChunkFor(clip);
    if (!ch) return;
    Mix_HaltChannel(kMusicChannel);
    Mix_PlayChannel(kMusicChannel, ch, loop ? -1 : 0);
    SetMusicVolume(volume);
  }
  void StopMusic() override {
    if (open) Mix_HaltChannel(kMusicChannel);
  }
  void SetMusicVolume(float volume) override {
    if (open) Mix_Volume(kMusicChannel, static_cast<int>(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME * 0.6f));
  }

 private:
  Mix_Chunk* ChunkFor(const AudioClipPtr& clip) {
    auto it = chunks_.find(clip.get());
    if (it != chunks_.end()) return it->second;
    const auto& s = clip->samples();
    if (s.empty()) return nullptr;
    // The mixer runs in stereo at 44.1 kHz; clips are mono, so each sample goes to both sides.
    auto& buf = buffers_[clip.get()];
    buf.resize(s.size() * 2);
    for (size_t i = 0; i < s.size(); ++i) buf[2 * i] = buf[2 * i + 1] = s[i];
    Mix_Chunk* ch = Mix_QuickLoad_RAW(reinterpret_cast<Uint8*>(buf.data()), static_cast<Uint32>(buf.size() * 2));
    keep_.push_back(clip);
    chunks_[clip.get()] = ch;
    return ch;
  }
  std::map<const AudioClip*, Mix_Chunk*> chunks_;
  std::map<const AudioClip*, std::vector<int16_t>> buffers_;
  std::vector<AudioClipPtr> keep_;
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
  SDL_Renderer* renderer = nullptr;
  SDL_Texture* texture = nullptr;
  int w = 0, h = 0;
  MixerAudio audio;
  Uint64 lastTicks = 0;
  ~Impl() {
    if (texture) SDL_DestroyTexture(texture);
    if (renderer) SDL_DestroyRenderer(renderer);
    if (window) SDL_DestroyWindow(window);
    SDL_Quit();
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
  m.renderer = SDL_CreateRenderer(m.window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
  if (!m.renderer) m.renderer = SDL_CreateRenderer(m.window, -1, SDL_RENDERER_SOFTWARE);
  if (!m.renderer) {
    Debug::LogError(std::string("cannot draw into the game window: ") + SDL_GetError());
    return nullptr;
  }
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
  SDL_RenderSetLogicalSize(m.renderer, lw, lh);  // letterboxed at any window size
  m.texture = SDL_CreateTexture(m.renderer, SDL_PIXELFORMAT_ABGR8888, SDL_TEXTUREACCESS_STREAMING, lw, lh);
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) == 0 && Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 1024) == 0) {
    Mix_AllocateChannels(24);
    Mix_ReserveChannels(1);  // channel 0 carries the music
    m.audio.open = true;
  } else {
    Debug::LogWarning(std::string("no sound: ") + SDL_GetError());
  }
  m.lastTicks = SDL_GetPerformanceCounter();
  return b;
}

SdlBackend::~SdlBackend() = default;

AudioSystem& SdlBackend::audio() { return impl_->audio; }

bool SdlBackend::PumpEvents(World& world) {
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    switch (e.type) {
      case SDL_QUIT: return false;
      case SDL_MOUSEBUTTONDOWN:
        if (e.button.button == SDL_BUTTON_LEFT)
          world.input.Press({static_cast<float>(e.button.x), static_cast<float>(impl_->h - e.button.y)});
        break;
      case SDL_MOUSEBUTTONUP:
        if (e.button.button == SDL_BUTTON_LEFT)
          world.input.Release({static_cast<float>(e.button.x), static_cast<float>(impl_->h - e.button.y)});
        break;
      case SDL_MOUSEMOTION:
        world.input.SetPointer({static_cast<float>(e.motion.x), static_cast<float>(impl_->h - e.motion.y)});
        break;
      case SDL_KEYDOWN: {
        KeyCode k;
        if (!e.key.repeat && MapKey(e.key.keysym.sym, k)) world.input.KeyPress(k);
        break;
      }
      case SDL_WINDOWEVENT:
        if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) world.ApplicationPause(true);
        if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) world.ApplicationPause(false);
        break;
      default: break;
    }
  }
  return true;
}

void SdlBackend::Present(const Framebuffer& fb) {
  SDL_UpdateTexture(impl_->texture, nullptr, fb.px.data(), fb.width * 4);
  SDL_SetRenderDrawColor(impl_->renderer, 12, 4, 14, 255);
  SDL_RenderClear(impl_->renderer);
  SDL_RenderCopy(impl_->renderer, impl_->texture, nullptr, nullptr);
  SDL_RenderPresent(impl_->renderer);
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
