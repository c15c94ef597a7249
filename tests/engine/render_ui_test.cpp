// Drawing, interface input, animation and the point query: what a player sees and touches.
#include <gtest/gtest.h>

#include "engine/animation.h"
#include "engine/camera.h"
#include "engine/physics.h"
#include "engine/raster.h"
#include "engine/render.h"
#include "engine/ui.h"
#include "engine/ui_layout.h"
#include "engine/world.h"

namespace bg {
namespace {

// Builds each scene in code, advances it with hand-driven frames, and checks what comes out:
// pixels in a Framebuffer, click counts, animated values and collider hits. The drawing tests put
// objects in a World, or fill the buffer directly, and read single pixels back through PixelAt.
// The input, animation and physics tests call RunFrame with a fixed step, so elapsed time is a
// frame count times the step and does not depend on the machine. Each test makes its own World, so
// the order of the tests does not matter.
constexpr double kFrame = 1.0 / 60.0;

// The last argument is pixels per unit, so a 20 x 20 picture covers 2 x 2 world units.
SpritePtr Solid(int w, int h, Rgba8 c) { return MakeSprite("solid", Image(w, h, c), 10); }

// halfHeight is half the visible height in world units, so with a 100 pixel high screen and 5 the
// scale is 100 / (2 * 5) = 10 pixels per unit. The camera stands at z -10, which makes a smaller z
// nearer to it for the sprites placed between -5 and 5.
GameObject* MakeCamera(World& w, float halfHeight) {
  GameObject* cam = w.CreateGameObject("cam");
  cam->tag = "MainCamera";
  cam->transform().localPosition = {0, 0, -10};
  auto* c = cam->AddComponent<Camera>();
  c->orthographicSize = halfHeight;
  c->backgroundColor = Color::black();
  return cam;
}

// Pixels lie row by row with red in the lowest byte, then green, then blue. The returned alpha is
// fixed at 255 whatever the buffer holds, so comparisons made through this helper say nothing
// about stored alpha. x and y must lie inside the buffer, as there is no range check.
Rgba8 PixelAt(const Framebuffer& fb, int x, int y) {
  const uint32_t v = fb.px[static_cast<size_t>(y) * fb.width + x];
  return {static_cast<uint8_t>(v & 255), static_cast<uint8_t>((v >> 8) & 255), static_cast<uint8_t>((v >> 16) & 255),
          255};
}

TEST(Render, SpritesSortByLayerThenOrderThenDepth) {
  World w;
  w.screenWidth = 100;
  w.screenHeight = 100;
  MakeCamera(w, 5);  // 10 pixels per unit
  auto add = [&](const char* name, Rgba8 c, int order, float z, const char* layer = "Default") {
    GameObject* g = w.CreateGameObject(name);
    g->transform().localPosition = {0, 0, z};
    auto* sr = g->AddComponent<SpriteRenderer>();
    sr->sprite = Solid(20, 20, c);  // 2 x 2 units
    sr->sortingOrder = order;
    sr->sortingLayerName = layer;
    return sr;
  };
  add("near-but-low-order", {255, 0, 0, 255}, 0, -5);
  add("far-high-order", {0, 255, 0, 255}, 2, 5);
  Framebuffer fb(100, 100);
  RenderWorld(w, fb);
  EXPECT_EQ(PixelAt(fb, 50, 50), (Rgba8{0, 255, 0, 255}));  // order beats depth
  // Order -10 is lower than both earlier sprites, so blue can only win here through its layer.
  add("top-layer", {0, 0, 255, 255}, -10, 0, "UI");
  RenderWorld(w, fb);
  EXPECT_EQ(PixelAt(fb, 50, 50), (Rgba8{0, 0, 255, 255}));  // the layer beats order
  EXPECT_EQ(PixelAt(fb, 5, 5), (Rgba8{0, 0, 0, 255}));      // background outside the 20 x 20 square
  // The 20 pixel square centred on 50 covers 40 to 59, so 40 is its first pixel and 39 is still
  // background.
  EXPECT_EQ(PixelAt(fb, 40, 40), (Rgba8{0, 0, 255, 255}));
  EXPECT_EQ(PixelAt(fb, 39, 39), (Rgba8{0, 0, 0, 255}));
}

TEST(Render, HalfTransparentTintBlends) {
  World w;
  w.screenWidth = w.screenHeight = 40;
  // Half height 2 on 40 pixels gives 10 pixels per unit, so the 40 x 40 sprite, 4 units wide, just
  // fills the screen.
  MakeCamera(w, 2);
  GameObject* g = w.CreateGameObject("g");
  auto* sr = g->AddComponent<SpriteRenderer>();
  sr->sprite = Solid(40, 40, {255, 255, 255, 255});
  sr->color = Color(1, 0, 0, 0.5f);
  Framebuffer fb(40, 40);
  RenderWorld(w, fb);
  Rgba8 p = PixelAt(fb, 20, 20);
  // Half of 255 over the black background is 127.5; the tolerance leaves room for rounding in the
  // blend.
  EXPECT_NEAR(p.r, 128, 3);
  EXPECT_EQ(p.g, 0);
  EXPECT_EQ(p.b, 0);
}

// Plain rectangles (veils behind popups): opaque ones replace, translucent ones blend per channel.
TEST(Render, FilledRectanglesBlendEachChannel) {
  Framebuffer fb(8, 4);
  fb.FillRect(0, 0, 8, 4, Color(1, 0.5f, 0, 1));
  EXPECT_EQ(PixelAt(fb, 3, 2), (Rgba8{255, 128, 0, 255}));
  // Covers x 2 to 5 and y 1 to 2. A quarter of blue over (255, 128, 0) gives red 255 * 0.75 = 191,
  // green 128 * 0.75 = 96 and blue 255 * 0.25 = 64.
  fb.FillRect(2, 1, 6, 3, Color(0, 0, 1, 0.25f));
  const Rgba8 p = PixelAt(fb, 3, 2), q = PixelAt(fb, 1, 1);
  EXPECT_NEAR(p.r, 191, 1);
  EXPECT_NEAR(p.g, 96, 1);
  EXPECT_NEAR(p.b, 64, 1);
  EXPECT_EQ(q, (Rgba8{255, 128, 0, 255}));  // outside the rectangle
  // Read straight from the buffer because PixelAt would report 255 in any case: blending must
  // leave the stored alpha opaque.
  EXPECT_EQ(fb.px[2 * 8 + 3] >> 24, 255u);
}

// A 30 x 30 picture of nine 10 x 10 tiles, each its own colour; the corners must keep their size,
// the edges stretch one way and the middle both, each showing only its own tile. Drawn opaque (a
// plain copy at its own size) and half transparent (the blended path), at a stretched size, and
// with its middle squeezed to two pixels, where no neighbouring tile may bleed in.
TEST(Render, NineSliceKeepsCornersAndStretchesEachTileOnItsOwn) {
  Image pic(30, 30, Rgba8{0, 0, 0, 255});
  // Uneven steps, so a blend of two neighbours never passes for the tile between them.
  auto tile = [](int i, int j) {
    constexpr uint8_t kStep[3] = {0, 200, 60};
    return Rgba8{kStep[i], kStep[j], 200, 255};
  };
  for (int y = 0; y < 30; ++y)
    for (int x = 0; x < 30; ++x) pic.at(x, y) = tile(x / 10, y / 10);
  struct Case {
    float w, h, alpha;
  };
  // The last case is 22 high: two 10 pixel borders leave 2 rows for the middle tile.
  for (const Case c : {Case{30, 30, 1}, Case{90, 60, 1}, Case{90, 60, 0.5f}, Case{90, 22, 1}}) {
    SCOPED_TRACE(testing::Message() << c.w << "x" << c.h << " alpha " << c.alpha);
    World w;
    w.screenWidth = w.screenHeight = 100;
    GameObject* canvas = w.CreateGameObject("Canvas");
    canvas->AddComponent<Canvas>();
    GameObject* g = w.CreateGameObject("panel", canvas);
    g->AddComponent<RectTransform>()->size = {c.w, c.h};
    auto* im = g->AddComponent<UIImage>();
    auto nine = std::make_shared<Sprite>(*MakeSprite("nine", pic, 10));
    // Ten on each side matches the tile size, so the slice lines fall exactly on the tile
    // boundaries.
    for (int& b : nine->border) b = 10;
    im->sprite = nine;
    im->type = UIImage::Type::Sliced;
    im->color = Color(1, 1, 1, c.alpha);
    Framebuffer fb(100, 100);
    RenderWorld(w, fb);
    // The panel sits in the middle of the screen. At 90 x 22 its top is 50 - 11 = 39, so the
    // borders take rows 39 to 48 and 51 to 60, and sampling row 50 hits the squeezed middle.
    const float x0 = 50 - c.w / 2, y0 = 50 - c.h / 2;
    const float xs[3] = {x0 + 5, 50, x0 + c.w - 5}, ys[3] = {y0 + 5, 50, y0 + c.h - 5};
    for (int j = 0; j < 3; ++j) {
      for (int i = 0; i < 3; ++i) {
        const Rgba8 want = tile(i, j), got = PixelAt(fb, static_cast<int>(xs[i]), static_cast<int>(ys[j]));
        // Scaling the wanted colour by alpha assumes black behind the panel: 200 at half alpha
        // must read about 100. Blue is not compared because it is 200 in every tile and could not
        // tell them apart.
        EXPECT_NEAR(got.r, want.r * c.alpha, 3) << "tile " << i << "," << j;
        EXPECT_NEAR(got.g, want.g * c.alpha, 3) << "tile " << i << "," << j;
      }
    }
  }
}

TEST(UiInput, ClickNeedsPressAndReleaseOnTheSameButtonAndRespectsWhatIsOnTop) {
  World w;
  w.screenWidth = 200;
  w.screenHeight = 200;
  EventSystem::Install(w);
  GameObject* canvas = w.CreateGameObject("Canvas");
  canvas->AddComponent<Canvas>();
  GameObject* b = w.CreateGameObject("Button", canvas);
  // Centred on the 200 x 200 screen, the button spans x 50 to 150 and y 80 to 120, so (190, 190)
  // and (10, 10) both miss it.
  b->AddComponent<RectTransform>()->size = {100, 40};
  b->AddComponent<UIImage>();
  auto* button = b->AddComponent<Button>();
  int clicks = 0;
  button->onClick.Subscribe([&] { ++clicks; });
  // A frame runs after the press and another after the release, so the two are handled in separate
  // frames.
  auto tap = [&](Vector2 down, Vector2 up) {
    w.input.Press(down);
    w.RunFrame(kFrame);
    w.input.Release(up);
    w.RunFrame(kFrame);
  };
  tap({100, 100}, {100, 100});
  EXPECT_EQ(clicks, 1);
  tap({100, 100}, {190, 190});  // released elsewhere
  EXPECT_EQ(clicks, 1);
  tap({10, 10}, {100, 100});  // pressed elsewhere
  EXPECT_EQ(clicks, 1);
  button->interactable = false;
  tap({100, 100}, {100, 100});
  EXPECT_EQ(clicks, 1);
  button->interactable = true;
  // A veil drawn above takes the press.
  GameObject* veil = w.CreateGameObject("Veil", canvas);
  veil->AddComponent<RectTransform>()->size = {200, 200};
  veil->AddComponent<UIImage>();
  tap({100, 100}, {100, 100});
  EXPECT_EQ(clicks, 1);
  // With the veil inactive the same tap must reach the button again, which shows that the veil
  // alone was blocking it.
  veil->SetActive(false);
  tap({100, 100}, {100, 100});
  EXPECT_EQ(clicks, 2);
}

// A button held down is drawn squeezed, with what is on it, and says so at once; where it is
// pressed stays where it rests, so a finger near its edge still clicks it.
TEST(UiInput, AButtonHeldDownIsDrawnSqueezedAndAnswersTheTouchAtOnce) {
  World w;
  w.screenWidth = 200;
  w.screenHeight = 200;
  EventSystem::Install(w);
  GameObject* canvas = w.CreateGameObject("Canvas");
  auto* c = canvas->AddComponent<Canvas>();
  GameObject* b = w.CreateGameObject("Button", canvas);
  b->AddComponent<RectTransform>()->size = {100, 40};
  b->AddComponent<UIImage>();
  auto* button = b->AddComponent<Button>();
  GameObject* label = w.CreateGameObject("Label", b);
  label->transform().localPosition = {20, 0, 0};
  label->AddComponent<RectTransform>()->size = {40, 20};
  int downs = 0, clicks = 0, clicksDuringClick = 0;
  w.buttonDown = [&] { ++downs; };
  button->onClick.Subscribe([&] {
    ++clicks;
    if (w.inButtonClick) ++clicksDuringClick;
  });
  auto drawn = [&](bool showPresses) {
    std::vector<UIItem> items;
    CollectCanvas(*c, ViewOf(w), items, showPresses);
    return items;
  };
  w.input.Press({148, 100});  // two pixels inside the right edge
  w.RunFrame(kFrame);
  EXPECT_EQ(downs, 1);
  EXPECT_EQ(clicks, 0);
  const std::vector<UIItem> squeezed = drawn(true), resting = drawn(false);
  ASSERT_EQ(squeezed.size(), 2u);
  EXPECT_FLOAT_EQ(squeezed[0].rect.x1 - squeezed[0].rect.x0, 95);
  EXPECT_FLOAT_EQ(squeezed[0].rect.y1 - squeezed[0].rect.y0, 38);
  EXPECT_FLOAT_EQ((squeezed[1].rect.x0 + squeezed[1].rect.x1) / 2, 100 + 20 * kPressedScale);
  EXPECT_FLOAT_EQ(resting[0].rect.x1 - resting[0].rect.x0, 100);
  w.input.Release({148, 100});
  w.RunFrame(kFrame);
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(clicksDuringClick, 1);
  EXPECT_FALSE(w.inButtonClick);
  EXPECT_FLOAT_EQ(drawn(true)[0].rect.x1 - drawn(true)[0].rect.x0, 100);
  // A button that takes no press neither squeezes nor answers.
  button->interactable = false;
  w.input.Press({100, 100});
  w.RunFrame(kFrame);
  EXPECT_EQ(downs, 1);
  EXPECT_FLOAT_EQ(drawn(true)[0].rect.x1 - drawn(true)[0].rect.x0, 100);
}

TEST(Animation, TriggerPlaysClipAppliesOverlayAndFiresEventsOnce) {
  World w;
  GameObject* g = w.CreateGameObject("g");
  auto* a = g->AddComponent<Animator>();
  auto ctrl = std::make_shared<AnimatorController>();
  auto clip = std::make_shared<AnimClip>();
  clip->scale = {{0, {1, 1}}, {0.5f, {2, 2}}};
  clip->events = {{0.25f, "half"}, {0.5f, "end"}};
  ctrl->triggers["grow"] = clip;
  a->controller = ctrl;
  std::vector<std::string> events;
  a->onEvent = [&](const std::string& e) { events.push_back(e); };
  w.RunFrame(kFrame);
  a->SetTrigger("grow");
  // Forty frames are 0.67 s, past the last key and event at 0.5 s, so both events are due and the
  // scale rests on its final key.
  for (int i = 0; i < 40; ++i) w.RunFrame(kFrame);
  EXPECT_EQ(events, (std::vector<std::string>{"half", "end"}));
  EXPECT_FLOAT_EQ(g->anim.scale.x, 2);
  EXPECT_FALSE(a->playing());
  a->speed = 0;  // a held animation does not move
  a->SetTrigger("grow");
  for (int i = 0; i < 40; ++i) w.RunFrame(kFrame);
  // At speed 0 the clip never gets to its 0.25 s event, so the count stays at the two from the
  // first run.
  EXPECT_EQ(events.size(), 2u);
}

TEST(Animation, PositionKeysReachTheirEndAndCallTheEndEventAtItsTime) {
  World w;
  GameObject* g = w.CreateGameObject("board");
  auto* pa = g->AddComponent<PositionAnimation>();
  // The x value overshoots to -0.2 before settling on 0 at 0.8 s.
  pa->x = {{0, 15}, {0.7f, -0.2f}, {0.8f, 0}};
  double calledAt = -1;
  // This event lies 0.2 s after the last key, so playback has to go on once the position has
  // stopped changing.
  pa->events.push_back({1.0f, [&] { calledAt = w.time.time; }});
  w.RunFrame(kFrame);
  pa->Play();
  // Play applies the first key at once, before another frame runs.
  EXPECT_FLOAT_EQ(g->transform().localPosition.x, 15);
  const double start = w.time.time;
  for (int i = 0; i < 70; ++i) w.RunFrame(kFrame);
  EXPECT_NEAR(g->transform().localPosition.x, 0, 1e-4);
  // Events are noticed on frame boundaries, so the call may come up to one frame off. If it never
  // came, calledAt would still be -1 and the check would fail.
  EXPECT_NEAR(calledAt - start, 1.0, kFrame + 1e-6);
}

TEST(Physics, PointQueryFindsTheNearestColliderAndBodiesFall) {
  World w;
  auto box = [&](const char* n, Vector3 p) {
    GameObject* g = w.CreateGameObject(n);
    g->transform().localPosition = p;
    g->transform().localScale = {0.5f, 0.5f, 1};
    g->AddComponent<Collider2D>()->size = {2, 2};  // one unit at this scale
    return g;
  };
  GameObject* far = box("far", {0, 0, 1});
  GameObject* nearer = box("near", {0.4f, 0, -1});
  // The far box covers x -0.5 to 0.5 and the near one -0.1 to 0.9. This point is in both, and the
  // box with the smaller z wins; x -0.45 below is in the far box only.
  EXPECT_EQ(Physics2D::OverlapPoint({0.2f, 0.2f})->gameObject(), nearer);
  EXPECT_EQ(Physics2D::OverlapPoint({-0.45f, 0})->gameObject(), far);
  EXPECT_EQ(Physics2D::OverlapPoint({3, 3}), nullptr);
  auto* body = far->AddComponent<Rigidbody2D>();
  body->AddForce({0, 100});
  w.RunFrame(0.02);
  EXPECT_GT(far->transform().position().y, 0);  // the push first
  // Another 100 steps of 0.02 s make 2 s, time enough for the fall to undo the push and carry the
  // body below its start.
  for (int i = 0; i < 100; ++i) w.RunFrame(0.02);
  EXPECT_LT(far->transform().position().y, -1);  // then gravity
}

}  // namespace
}  // namespace bg
