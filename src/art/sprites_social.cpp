// The figure shown in place of a player's picture while there is none (the sign-in window, the
// leaderboard).
#include "art/kit.h"
#include "art/sprites.h"

namespace bg::Art {

using namespace Kit;

namespace {

constexpr int kAvatarPixels = 80;

SpritePtr MakeAvatarPlaceholder() {
  const int S = kAvatarPixels;
  Canvas c(S, S);
  const float m = S / 2.0f;
  const Mask disc = Rasterize(Path().Circle(m, m, m - 8), S, S);
  c.Fill(disc, Paint::Linear({0, 8}, {0, S - 8.0f}, {{0, Rgb(0xF6D2E4)}, {1, Rgb(0xC98AAE)}}));
  Path figure;
  figure.Circle(m, m - 8, 12);
  figure.Ellipse(m, m + 24, 22, 18);
  c.Fill(Multiply(Rasterize(figure, S, S), disc), Paint(Rgb(0x7A3A62)));
  return Finish("avatar placeholder", c);
}

}  // namespace

SpritePtr AvatarPlaceholderSprite() { return Cached("social/placeholder", MakeAvatarPlaceholder); }

}  // namespace bg::Art
