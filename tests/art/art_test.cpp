// The drawn sprites and the synthesised sounds: present, well formed, and telling things apart.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <set>

#include "art/sounds.h"
#include "art/sprites.h"

namespace bg {
namespace {

// Share of the picture's pixels that show something.
float Coverage(const Image& img) {
  size_t shown = 0;
  for (const Rgba8& p : img.pixels) shown += p.a > 16;
  return img.pixels.empty() ? 0 : static_cast<float>(shown) / img.pixels.size();
}

TEST(Sprites, EverySpriteIsDrawnAndThePiecesDifferInShapeNotOnlyColour) {
  for (const auto& [label, s] : Art::AllSprites()) {
    SCOPED_TRACE(label);
    ASSERT_TRUE(s && s->image());
    EXPECT_GT(s->image()->width, 0);
    EXPECT_GT(Coverage(*s->image()), 0.005f);
  }
  // Each colour has its own outline: compare the pieces' opacity masks, not their colours.
  std::vector<std::vector<bool>> masks;
  for (int c = 0; c < 6; ++c) {
    const Image& img = *Art::PieceSprite(c)->image();
    std::vector<bool> m;
    for (const Rgba8& p : img.pixels) m.push_back(p.a > 128);
    masks.push_back(std::move(m));
  }
  for (int a = 0; a < 6; ++a) {
    for (int b = a + 1; b < 6; ++b) {
      ASSERT_EQ(masks[a].size(), masks[b].size());
      size_t differ = 0;
      for (size_t i = 0; i < masks[a].size(); ++i) differ += masks[a][i] != masks[b][i];
      EXPECT_GT(static_cast<float>(differ) / masks[a].size(), 0.04f) << "pieces " << a << " and " << b;
    }
  }
}

struct Shape {
  float seconds, peak, rms;
  int16_t first, last;
};

Shape Measure(const AudioClip& clip) {
  const auto& s = clip.samples();
  Shape r{clip.length(), 0, 0, s.empty() ? int16_t(0) : s.front(), s.empty() ? int16_t(0) : s.back()};
  double sum = 0;
  for (int16_t v : s) {
    r.peak = std::max(r.peak, std::abs(v) / 32768.0f);
    sum += static_cast<double>(v) * v;
  }
  r.rms = s.empty() ? 0 : static_cast<float>(std::sqrt(sum / s.size()) / 32768.0);
  return r;
}

TEST(Sounds, EveryClipIsAudibleUnclippedAndStartsAndEndsInSilence) {
  std::set<std::vector<int16_t>> distinct;
  size_t clips = 0;
  for (const std::string& name : Art::SoundNames()) {
    const auto list = Art::SoundList(name);
    ASSERT_FALSE(list.empty()) << name;
    for (const AudioClipPtr& clip : list) {
      SCOPED_TRACE(name);
      EXPECT_EQ(clip->name(), name);
      const Shape s = Measure(*clip);
      EXPECT_GT(s.seconds, 0.03f);
      EXPECT_LT(s.seconds, 4.0f);
      EXPECT_GT(s.peak, 0.2f);    // loud enough to hear over the music
      EXPECT_LT(s.peak, 0.999f);  // never clipped
      EXPECT_GT(s.rms, 0.01f);
      EXPECT_LT(std::abs(s.first), 600);
      EXPECT_LT(std::abs(s.last), 600);
      distinct.insert(clip->samples());
      ++clips;
    }
  }
  EXPECT_EQ(distinct.size(), clips);  // no clip is a copy of another
  // The clips the board plays.
  for (const char* name :
       {"destroy", "drop", "wrongMatch", "strippedExplosion", "destroyPackage", "explosion", "colorBombExpl",
        "appearStipedColorBomb", "appearPackage", "block_destroy", "click", "swish"}) {
    EXPECT_TRUE(Art::SoundClip(name)) << name;
  }
  EXPECT_FALSE(Art::SoundClip("no such sound"));
}

TEST(Sounds, TunesLoopWithoutAClick) {
  for (int i = 0; i < Art::kMusicClips; ++i) {
    SCOPED_TRACE(i);
    const AudioClipPtr tune = Art::MusicClip(i);
    ASSERT_TRUE(tune);
    const Shape s = Measure(*tune);
    EXPECT_GT(s.seconds, 8.0f);
    EXPECT_LT(s.peak, 0.999f);
    // The end joins the start: the jump across the loop point is no bigger than a normal step.
    const auto& x = tune->samples();
    int maxStep = 0;
    for (size_t k = 1; k < x.size(); ++k) maxStep = std::max(maxStep, std::abs(x[k] - x[k - 1]));
    EXPECT_LE(std::abs(x.front() - x.back()), std::max(600, maxStep));
  }
  EXPECT_FALSE(Art::MusicClip(Art::kMusicClips));
}

}  // namespace
}  // namespace bg
