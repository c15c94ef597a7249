// Clips written with ClipBuilder: what an animator plays from them, and that a built clip stays
// as it was built while the builder goes on.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/animation.h"
#include "engine/game_object.h"
#include "engine/world.h"

namespace bg {
namespace {

constexpr double kFrame = 1.0 / 60.0;

TEST(ClipBuilder, AnimatorPlaysTheTracksAndEventsAsWrittenAndBuiltClipsStayAsBuilt) {
  ClipBuilder b("fade");
  b.Offset({{0, {0, 0, 0}}, {0.5f, {0, 3, 0}}})
      .Scale({{0, {1, 1}}, {0.5f, {2, 0.5f}}})
      .Rotation({{0, 0}, {0.5f, 90}})
      .Tint({{0, {1, 1, 1, 1}}, {0.5f, {1, 1, 1, 0}}})
      .Event(0.4f, "late")
      .Event(0.1f, "early");
  const AnimClipPtr fade = b.Build();
  b.Loop().Event(0.2f, "more");
  const AnimClipPtr looping = b.Build();

  EXPECT_EQ(fade->name, "fade");
  EXPECT_FALSE(fade->loop);
  EXPECT_EQ(fade->events.size(), 2u);
  EXPECT_TRUE(looping->loop);
  EXPECT_EQ(looping->events.size(), 3u);

  World w;
  GameObject* g = w.CreateGameObject("g");
  auto* a = g->AddComponent<Animator>();
  std::vector<std::string> events;
  a->onEvent = [&](const std::string& e) { events.push_back(e); };
  w.RunFrame(kFrame);
  a->Play(fade);
  for (int i = 0; i < 40; ++i) w.RunFrame(kFrame);
  // Events are passed in time as the clip plays, whatever order they were written in.
  EXPECT_EQ(events, (std::vector<std::string>{"early", "late"}));
  EXPECT_FLOAT_EQ(g->anim.offset.y, 3);
  EXPECT_FLOAT_EQ(g->anim.scale.x, 2);
  EXPECT_FLOAT_EQ(g->anim.scale.y, 0.5f);
  EXPECT_FLOAT_EQ(g->anim.rotation, 90);
  EXPECT_FLOAT_EQ(g->anim.tint.a, 0);
  EXPECT_FALSE(a->playing());
}

}  // namespace
}  // namespace bg
