/*
 * Writes a clip as a mono 16-bit PCM WAV file, a 44-byte header followed by the samples, with
 * every number sent through Put16 so that the low byte comes first.
 */
#include <cstdio>
#include <memory>

#include "art/sounds.h"
#include "engine/log.h"

namespace bg::Art {

namespace {
void Put16(std::FILE* f, uint16_t v) {
  const unsigned char b[2] = {static_cast<unsigned char>(v & 0xFF), static_cast<unsigned char>(v >> 8)};
  std::fwrite(b, 1, 2, f);
}
void Put32(std::FILE* f, uint32_t v) {
  Put16(f, static_cast<uint16_t>(v & 0xFFFF));
  Put16(f, static_cast<uint16_t>(v >> 16));
}
}  // namespace

bool WriteWav(const AudioClip& clip, const std::string& path) {
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> f(std::fopen(path.c_str(), "wb"), &std::fclose);
  if (!f) {
    Debug::LogError("WriteWav: cannot open " + path);
    return false;
  }
  const auto& s = clip.samples();
  const uint32_t rate = static_cast<uint32_t>(clip.sampleRate());
  const uint32_t bytes = static_cast<uint32_t>(s.size() * 2);
  std::fwrite("RIFF", 1, 4, f.get());
  // The RIFF size leaves out its own first 8 bytes, so it is 44 - 8 = 36 plus the data: 88200 data
  // bytes give 88236.
  Put32(f.get(), 36 + bytes);
  std::fwrite("WAVEfmt ", 1, 8, f.get());
  Put32(f.get(), 16);
  Put16(f.get(), 1);  // PCM
  Put16(f.get(), 1);  // mono
  Put32(f.get(), rate);
  Put32(f.get(), rate * 2);
  Put16(f.get(), 2);
  Put16(f.get(), 16);
  std::fwrite("data", 1, 4, f.get());
  Put32(f.get(), bytes);
  // Little-endian samples, written byte by byte so the file is the same on any machine.
  for (int16_t v : s) Put16(f.get(), static_cast<uint16_t>(v));
  // The writes above ignore their results; the stream's error flag stays set, so one check is
  // enough.
  if (std::ferror(f.get())) {
    Debug::LogError("WriteWav: write failed on " + path);
    return false;
  }
  return true;
}

}  // namespace bg::Art
