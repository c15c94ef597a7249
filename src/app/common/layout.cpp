#include "app/common/layout.h"

#include <algorithm>
#include <map>
#include <memory>
#include <string_view>

#include "app/common/game_session.h"
#include "engine/button.h"
#include "engine/camera.h"
#include "engine/canvas.h"
#include "engine/drawn_transform.h"
#include "engine/font.h"
#include "engine/game_object.h"
#include "engine/image.h"
#include "engine/input.h"
#include "engine/physics.h"
#include "engine/raster.h"
#include "engine/render.h"
#include "engine/sprite_renderer.h"
#include "engine/text.h"
#include "engine/ui_image.h"
#include "engine/ui_layout.h"
#include "engine/world.h"
#include "game/board/ai.h"
#include "game/board/item.h"
#include "game/board/square.h"
#include "game/level/level_manager.h"
#include "progress/boost_shop.h"
#include "progress/init_script.h"
#include "progress/map_progress_manager.h"
#include "services/backend/facebook_manager.h"
#include "services/backend/friend_data.h"
#include "services/backend/network_manager.h"
#include "services/crosspromo/crosspromo.h"
#include "ui/mini_map.h"

namespace bg {
namespace {

std::string PathOf(const GameObject* g) {
  std::string path = g->name;
  for (const GameObject* p = g->parent(); p; p = p->parent()) path.insert(0, p->name + "/");
  return path;
}

bool IsAncestor(const GameObject* a, const GameObject* of) {
  for (const GameObject* p = of->parent(); p; p = p->parent())
    if (p == a) return true;
  return false;
}

float Overlap(float a0, float a1, float b0, float b1) { return std::min(a1, b1) - std::max(a0, b0); }

bool Holds(const UIRect& outer, const UIRect& inner) {
  return outer.x0 <= inner.x0 && outer.y0 <= inner.y0 && outer.x1 >= inner.x1 && outer.y1 >= inner.y1;
}

// The part of a picture that is not transparent, as fractions of its width and height: art is
// often drawn with a margin around it, which covers nothing.
struct Opaque {
  float x0 = 0, y0 = 0, x1 = 1, y1 = 1;
};
Opaque OpaquePart(const Image& img) {
  int x0 = img.width, y0 = img.height, x1 = -1, y1 = -1;
  for (int y = 0; y < img.height; ++y)
    for (int x = 0; x < img.width; ++x)
      if (img.at(x, y).a > 24) {
        x0 = std::min(x0, x);
        y0 = std::min(y0, y);
        x1 = std::max(x1, x);
        y1 = std::max(y1, y);
      }
  if (x1 < 0) return {0, 0, 0, 0};
  const float w = static_cast<float>(img.width), h = static_cast<float>(img.height);
  return {x0 / w, y0 / h, (x1 + 1) / w, (y1 + 1) / h};
}

// An antialiased edge may touch a neighbour by a pixel without anyone seeing it.
constexpr float kTouch = 1.5f;
// Two texts closer than this read as one ("Музыка" right against "Как играть").
constexpr float kTextGap = 4;

void AddItem(const UIItem& it, std::vector<LayoutElement>& out) {
  if (it.tint.a <= 0.01f) return;
  const GameObject* g = it.obj;
  const Button* button = g->GetComponent<Button>();
  const UIImage* image = g->GetComponent<UIImage>();
  if (image && image->isActiveAndEnabled() && (image->color * it.tint).a > 0.01f) {
    LayoutElement e;
    e.kind = button ? LayoutElement::Kind::Button : LayoutElement::Kind::Picture;
    e.path = PathOf(g);
    e.rect = e.ink = it.rect;
    const SpritePtr& sprite = g->anim.sprite ? g->anim.sprite : image->sprite;
    if (sprite && sprite->image()) {
      const Image& img = *sprite->image();
      const float w = static_cast<float>(img.width), h = static_cast<float>(img.height);
      UIRect d = it.rect;
      // A picture that keeps its shape is drawn within its box, as large as fits.
      if (image->preserveAspect && w > 0 && h > 0) {
        const float k = std::min((d.x1 - d.x0) / w, (d.y1 - d.y0) / h);
        const float cx = (d.x0 + d.x1) / 2, cy = (d.y0 + d.y1) / 2;
        d = {cx - w * k / 2, cy - h * k / 2, cx + w * k / 2, cy + h * k / 2};
      }
      e.rect = d;
      if (image->type == UIImage::Type::Simple && it.rotation == 0) {
        const Opaque o = OpaquePart(img);
        const float dw = d.x1 - d.x0, dh = d.y1 - d.y0;
        e.rect = {d.x0 + o.x0 * dw, d.y0 + o.y0 * dh, d.x0 + o.x1 * dw, d.y0 + o.y1 * dh};
      }
      e.ink = e.rect;
    }
    e.object = g;
    out.push_back(e);
  }
  const Text* text = g->GetComponent<Text>();
  if (!text || !text->isActiveAndEnabled() || text->text.empty() || (text->color * it.tint).a <= 0.01f) return;
  Font* font = text->font ? text->font.get() : Font::Default().get();
  if (!font) return;
  TextStyle st = text->style;
  st.size *= it.scale;
  st.outline *= it.scale;
  const TextLayout* layout = font->Layout(text->text, it.rect.x0, it.rect.y0, it.rect.x1, it.rect.y1, st);
  if (!layout || layout->glyphs.empty()) return;
  LayoutElement e;
  e.kind = LayoutElement::Kind::Text;
  e.path = PathOf(g);
  e.text = text->text;
  e.rect = it.rect;
  const ClipRect& b = layout->bounds;
  e.ink = {static_cast<float>(b.x0), static_cast<float>(b.y0), static_cast<float>(b.x1), static_cast<float>(b.y1)};
  e.object = g;
  out.push_back(e);
}

bool UnderBoard(const GameObject* g) {
  const LevelManager* lm = LevelManager::THIS;
  const GameObject* board = lm ? lm->board.GameField.get() : nullptr;
  return board && (g == board || IsAncestor(board, g));
}

void AddSprite(const SpriteRenderer& sr, const CameraView& view, std::map<const Image*, Opaque>& opaque,
               std::vector<LayoutElement>& out) {
  const GameObject* g = sr.gameObject();
  const SpritePtr& sp = g->anim.sprite ? g->anim.sprite : sr.sprite;
  if (!sp || !sp->image()) return;
  const DrawnTransform xf = DrawnTransformOf(g);
  if ((sr.color * xf.tint).a <= 0.01f) return;
  const Image& img = *sp->image();
  const Quad q = SpriteQuadOf(sr, *sp, view, xf);
  auto box = [&](float u0, float v0, float u1, float v1) {
    UIRect r{1e9f, 1e9f, -1e9f, -1e9f};
    for (float u : {u0, u1})
      for (float v : {v0, v1}) {
        const Vector2 p = q.origin + q.axisU * u + q.axisV * v;
        r = {std::min(r.x0, p.x), std::min(r.y0, p.y), std::max(r.x1, p.x), std::max(r.y1, p.y)};
      }
    return r;
  };
  const float w = static_cast<float>(img.width), h = static_cast<float>(img.height);
  UIRect r = box(0, 0, w, h);
  if (r.x1 - r.x0 >= static_cast<float>(view.w) || r.x1 < 0 || r.y1 < 0 || r.x0 > view.w || r.y0 > view.h) return;
  auto found = opaque.find(&img);
  if (found == opaque.end()) found = opaque.emplace(&img, OpaquePart(img)).first;
  const Opaque& op = found->second;
  if (op.x1 <= op.x0) return;
  r = box(op.x0 * w, op.y0 * h, op.x1 * w, op.y1 * h);
  LayoutElement e;
  e.kind = g->GetComponent<Collider2D>() ? LayoutElement::Kind::Button : LayoutElement::Kind::Picture;
  e.path = PathOf(g);
  e.rect = e.ink = r;
  e.object = g;
  out.push_back(e);
}

// The world's own interface: the map's stones, signs and the pieces standing on them, the labels
// of world-space canvases and the floating score numbers. The board's cells and pieces, the
// passing effects and the backdrops as wide as the frame are the scene, not its interface.
void AddWorld(World& world, const CameraView& view, std::vector<LayoutElement>& out) {
  // In the frame's own order, so a later element is drawn over an earlier one.
  std::vector<WorldDrawn> items;
  WorldDrawOrder(world, items);
  const int effects = SortingLayerIndex("Effects");
  const size_t first = out.size();
  std::map<const Image*, Opaque> opaque;
  std::vector<UIItem> ui;
  for (const WorldDrawn& it : items) {
    if (it.sprite) {
      if (it.layer != effects && !UnderBoard(it.sprite->gameObject())) AddSprite(*it.sprite, view, opaque, out);
      continue;
    }
    ui.clear();
    CollectCanvas(*it.canvas, view, ui);
    for (const UIItem& u : ui) AddItem(u, out);
  }
  const UIRect frame{0, 0, static_cast<float>(view.w), static_cast<float>(view.h)};
  out.erase(std::remove_if(out.begin() + static_cast<std::ptrdiff_t>(first), out.end(),
                           [&](const LayoutElement& e) {
                             return Overlap(e.ink.x0, e.ink.x1, frame.x0, frame.x1) <= 0 ||
                                    Overlap(e.ink.y0, e.ink.y1, frame.y0, frame.y1) <= 0;
                           }),
            out.end());
  for (size_t i = first; i < out.size(); ++i) out[i].world = true;
}

}  // namespace

const char* ToString(LayoutElement::Kind kind) {
  switch (kind) {
    case LayoutElement::Kind::Text: return "text";
    case LayoutElement::Kind::Picture: return "picture";
    case LayoutElement::Kind::Button: return "button";
  }
  return "";
}

std::vector<LayoutElement> CollectLayout(World& world) {
  std::vector<Canvas*> canvases;
  OverlayCanvases(world, canvases);
  // Drawn as the frame draws them: the canvases under the scene first, then those over it.
  std::stable_sort(canvases.begin(), canvases.end(),
                   [](const Canvas* a, const Canvas* b) { return (a->sortingOrder < 0) > (b->sortingOrder < 0); });
  const CameraView view = ViewOf(world);
  std::vector<LayoutElement> out;
  std::vector<UIItem> items;
  bool worldDrawn = false;
  for (const Canvas* c : canvases) {
    // The world lies between the canvases under it and those over it.
    if (!worldDrawn && c->sortingOrder >= 0) {
      AddWorld(world, view, out);
      worldDrawn = true;
    }
    items.clear();
    CollectCanvas(*c, view, items);
    for (const UIItem& it : items) AddItem(it, out);
  }
  if (!worldDrawn) AddWorld(world, view, out);
  for (size_t i = 0; i < out.size(); ++i) out[i].order = static_cast<int>(i);
  return out;
}

std::vector<LayoutProblem> FindLayoutProblems(const std::vector<LayoutElement>& elements, int width, int height) {
  const UIRect frame{0, 0, static_cast<float>(width), static_cast<float>(height)};
  // Everything drawn before the last shade over the whole frame is behind a window.
  int firstSeen = 0;
  for (const LayoutElement& e : elements)
    if (e.kind == LayoutElement::Kind::Picture && Holds(e.rect, frame)) firstSeen = e.order;
  std::vector<LayoutProblem> problems;
  for (const LayoutElement& t : elements) {
    if (t.kind != LayoutElement::Kind::Text || t.order < firstSeen) continue;
    // A text of a window standing outside its panel ("Image") may lie over what the window left
    // in sight, such as a button of the screen behind it.
    const bool outsidePanel = firstSeen > 0 && t.path.find("/Image/") == std::string::npos;
    if (!t.world && (t.ink.x0 < frame.x0 || t.ink.y0 < frame.y0 || t.ink.x1 > frame.x1 || t.ink.y1 > frame.y1))
      problems.push_back({t.path, "", "\"" + t.text + "\" leaves the frame"});
    // The world lies under the screen's canvases: where a screen picture holds the text, what the
    // world shows there is covered.
    int covering = -1;
    for (const LayoutElement& b : elements)
      if (!b.world && b.kind == LayoutElement::Kind::Picture && b.order < t.order && Holds(b.rect, t.ink))
        covering = std::max(covering, b.order);
    for (const LayoutElement& o : elements) {
      if (&o == &t || o.object == t.object) continue;
      if (o.world && o.order < covering) continue;
      // The map scrolls under the screen's bars and buttons, the numbers rise under the HUD.
      if (t.world && !o.world) continue;
      if (o.order < firstSeen && !(outsidePanel && o.kind == LayoutElement::Kind::Button)) continue;
      if (IsAncestor(o.object, t.object) || IsAncestor(t.object, o.object)) continue;
      const float apart = o.kind == LayoutElement::Kind::Text ? -kTextGap : kTouch;
      if (Overlap(t.ink.x0, t.ink.x1, o.ink.x0, o.ink.x1) <= apart ||
          Overlap(t.ink.y0, t.ink.y1, o.ink.y0, o.ink.y1) <= apart)
        continue;
      // Its background: a picture drawn under it that holds all its glyphs. A button is the
      // background of its own texts only, which lie inside it in the tree.
      // (Past the frame's edge a text is one problem already.)
      const UIRect seen{std::max(t.ink.x0, frame.x0), std::max(t.ink.y0, frame.y0), std::min(t.ink.x1, frame.x1),
                        std::min(t.ink.y1, frame.y1)};
      if (o.kind == LayoutElement::Kind::Picture && o.order < t.order && Holds(o.rect, seen)) continue;
      // Two texts that run into each other are one problem, not two.
      if (o.kind == LayoutElement::Kind::Text && o.order < t.order) continue;
      problems.push_back({t.path, o.path,
                          "\"" + t.text + "\" runs into " + ToString(o.kind) +
                              (o.text.empty() ? std::string() : " \"" + o.text + "\"")});
    }
  }
  return problems;
}

namespace {

// Screens reached from the start of the game and the windows shown over them.
const char* const kMenuWindows[] = {"Exit", "RateMessage", "Settings", "Tutorial", "CrossLinks"};
const char* const kMapWindows[] = {"MenuPlay",
                                   "MiniMap",
                                   "Settings",
                                   "Tutorial",
                                   "Reward",
                                   "BoostShop",
                                   "LiveShop",
                                   "GemsShop",
                                   "BoostInfo",
                                   "PurchaseConfirm",
                                   "NoVideo",
                                   "SocialLogin",
                                   "Loading",
                                   "FacebookInfoMessage",
                                   "ConflictDataMessage",
                                   "NewAccountMessage",
                                   "GameComplete"};
const char* const kLevelWindows[] = {"MenuPause", "PreFailed", "MenuFailed", "BoostShop", "GemsShop"};
// The banners over the board, which come and go by themselves.
const char* const kLevelBanners[] = {"PrePlay",      "CompleteLabel", "PreCompleteBanner", "NoMoreMatches",
                                     "MenuGameOver", "gratzWord1",    "gratzWord2",        "gratzWord3",
                                     "gratzWord4",   "gratzWord5"};

bool ShowWindow(HeadlessGame& game, const std::string& name, std::string& error,
                BoostType boost = BoostType::ExtraMoves) {
  // The cross-promotion's panel stands on a layer of its own; without a server it says there is
  // no connection, the longest text it has.
  if (name == "CrossLinks" && Crosspromo::Main::CrosslinksVertical) {
    Crosspromo::Main::CrosslinksVertical->SetActive(true);
    game.RunSeconds(1.5);
    return true;
  }
  GameObject* layer = FindObject("CanvasGlobal");
  GameObject* window = layer ? layer->Find(name) : nullptr;
  // A banner over the board is taken before it goes by itself.
  const bool banner = std::find(std::begin(kLevelBanners), std::end(kLevelBanners), name) != std::end(kLevelBanners);
  if (banner) {
    layer = FindObject("Canvas");
    window = layer ? layer->Find(name) : nullptr;
  }
  if (!window) {
    error = "there is no window \"" + name + "\" here";
    return false;
  }
  // The boost shop shows the boost whose button opened it.
  if (BoostShop* shop = window->GetComponent<BoostShop>()) {
    shop->SetBoost(boost);
    game.RunSeconds(1.5);
    return true;
  }
  window->SetActive(true);
  // A word is taken at the top of its pop, when it is largest; the goal banner once it has slid in.
  const bool word = banner && name != "PrePlay" && name != "MenuGameOver";
  game.RunSeconds(word ? 0.2 : name == "PrePlay" ? 1.0 : 1.5);
  return true;
}

// The hint's move made on the board; `settled` waits for its total, else the frame is taken
// while its pieces' numbers rise.
bool MakeMove(HeadlessGame& game, bool settled, std::string& error) {
  LevelManager* lm = game.level();
  HintScratch scratch;
  HintMove move;
  if (!lm || !AI::FindMove(lm->board, move, scratch) || !move.moving || !move.moving->square) {
    error = "the board has no move";
    return false;
  }
  game.DragPiece(*move.moving->square, Vector2(move.direction.x, move.direction.y));
  if (!settled) {
    game.RunSeconds(0.35);
    return true;
  }
  for (int frame = 0; frame < 1200 && !game.ReadyForMove(); ++frame) game.RunFrame();
  return true;
}

BoostType BoostNamed(const std::string& name) {
  for (int b = 0; b < static_cast<int>(BoostType::None); ++b)
    if (name == ToString(static_cast<BoostType>(b))) return static_cast<BoostType>(b);
  return BoostType::ExtraMoves;
}

// A player some way into the grove: the first dozen levels won with one to three stars.
void WinFirstLevels() {
  PreferencesMapProgressManager progress;
  for (int level = 1; level <= 12; ++level) progress.SaveLevelStarsCount(level, 1 + level % 3);
}

bool OpenMenu(HeadlessGame& game, std::string& error) {
  game.OpenStart();
  game.RunSeconds(0.5);
  GameObject* accept = FindObject("CanvasGlobal/PP/Image/Accept");
  if (!accept || !game.Click(*accept)) {
    error = "the consent screen has no accept button";
    return false;
  }
  game.RunSeconds(3.5);
  if (game.world().activeSceneName() != "mainmenu") {
    error = "the main menu did not open (the scene is \"" + game.world().activeSceneName() + "\")";
    return false;
  }
  return true;
}

// The state of a logged-in player as far as the windows show it: the Log out button in place of
// Log in, and the friends' strips filled with five friends of long names, the player among them.
void ShowFriends(HeadlessGame& game) {
  FacebookManager* fm = FacebookManager::THIS;
  if (!fm) return;
  if (fm->facebookButton) fm->facebookButton->SetActive(false);
  if (fm->logoutButton) fm->logoutButton->SetActive(true);
  for (const Ref<GameObject>& g : fm->shownWhileLoggedOut)
    if (g) g->SetActive(false);
  for (const Ref<GameObject>& g : fm->shownWhileLoggedIn)
    if (g) g->SetActive(true);
  // A strip empties the list as it opens; the rows come once it is filled.
  game.RunFrame();
  NetworkManager::facebookUserID = "layout-you";
  const char* const names[] = {"Maximiliane", "Aleksandra", "Bartholomew", "Konstantin", "Guadalupe"};
  for (int i = 0; i < 5; ++i) {
    auto row = std::make_shared<LeadboardPlayerData>();
    row->Name = names[i];
    row->userID = i == 0 ? "layout-you" : "layout-friend-" + std::to_string(i);
    row->score = 99999 - i * 1111;
    NetworkManager::leadboardList.push_back(row);
  }
  game.RunSeconds(1.5);
}

}  // namespace

const std::vector<std::string>& LayoutScreens() {
  static const std::vector<std::string> screens = [] {
    std::vector<std::string> s = {"consent", "splash", "menu"};
    for (const char* w : kMenuWindows) s.push_back(std::string("menu/") + w);
    s.push_back("map");
    for (const char* w : kMapWindows) s.push_back(std::string("map/") + w);
    s.push_back("map/Progress");
    for (int b = 0; b < static_cast<int>(BoostType::None); ++b)
      s.push_back(std::string("map/BoostShop/") + ToString(static_cast<BoostType>(b)));
    s.push_back("level");
    for (const char* w : kLevelWindows) s.push_back(std::string("level/") + w);
    for (const char* w : kLevelBanners) s.push_back(std::string("level/") + w);
    s.push_back("level/Lesson");
    s.push_back("level/Numbers");
    s.push_back("level/MoveTotal");
    s.push_back("level/MenuComplete");
    // Logged in, the friends' strip under the play window and under the completion window.
    s.push_back("map/MenuPlay/Friends");
    s.push_back("level/MenuComplete/Friends");
    return s;
  }();
  return screens;
}

bool OpenLayoutScreen(HeadlessGame& game, const std::string& name, std::string& error) {
  const size_t slash = name.find('/');
  const std::string base = name.substr(0, slash);
  std::string window = slash == std::string::npos ? "" : name.substr(slash + 1);
  constexpr std::string_view kFriends = "/Friends";
  const bool friends = window.ends_with(kFriends);
  if (friends) window.resize(window.size() - kFriends.size());
  if (std::find(LayoutScreens().begin(), LayoutScreens().end(), name) == LayoutScreens().end()) {
    error = "no screen \"" + name + "\"";
    return false;
  }
  if (base == "consent") {
    game.OpenStart();
    game.RunSeconds(1);
    return true;
  }
  if (base == "splash") {
    if (!OpenMenu(game, error)) return false;
    // The splash is passed by the time the menu opens; a second start shows it on its own.
    game.world().LoadScene(1);
    game.RunSeconds(1);
    return true;
  }
  if (base == "menu") return OpenMenu(game, error) && (window.empty() || ShowWindow(game, window, error));
  if (base == "map") {
    if (window == "Progress") WinFirstLevels();
    if (!game.OpenMap(error)) return false;
    game.RunSeconds(1);
    // The play window is opened as the map opens it, for level 1: its goal and best score are
    // those of the level chosen, which only the choice loads.
    if (window == "MenuPlay" && InitScript::Instance) {
      InitScript::Instance->OnLevelClicked(1);
      game.RunSeconds(1.5);
      if (friends) ShowFriends(game);
      return true;
    }
    if (window.starts_with("BoostShop/")) return ShowWindow(game, "BoostShop", error, BoostNamed(window.substr(10)));
    // The windows the map fills as it opens them: the first group's mini-map, and the store's
    // question for the largest gem pack.
    if (window == "MiniMap" && MiniMap::Instance) {
      MiniMap::Instance->ShowMiniMap(0);
      game.RunSeconds(1.5);
      return true;
    }
    if (window == "PurchaseConfirm") {
      if (!ShowWindow(game, "GemsShop", error)) return false;
      const GameObject* buy = FindObject("CanvasGlobal/GemsShop/Image/Pack6/Buy");
      if (!buy || !game.Click(*buy)) {
        error = "the gem shop has no sixth pack to buy";
        return false;
      }
      game.RunSeconds(1.5);
      return true;
    }
    return window.empty() || window == "Progress" || ShowWindow(game, window, error);
  }
  // In a level: level 1 as a player starts it.
  if (!game.StartLevel(1, error)) return false;
  if (window.empty()) return true;
  if (window == "MenuComplete") {
    // Won, with the bonus tapped away.
    LevelManager* lm = game.level();
    game.PressKey(KeyCode::W);
    game.RunSeconds(1.2);
    game.Tap(lm->GetSquare(lm->level.maxCols / 2, lm->level.maxRows / 2, true)->transform().position());
    game.RunSeconds(3);
    if (friends) ShowFriends(game);
    return true;
  }
  if (window == "Numbers" || window == "MoveTotal") return MakeMove(game, window == "MoveTotal", error);
  // Level 1's first-move lesson, once it has come over the board.
  if (window == "Lesson") {
    const GameObject* lesson = FindObject("TutorialCanvas");
    for (int frame = 0; frame < 600 && !(lesson && lesson->activeInHierarchy()); ++frame) {
      game.RunFrame();
      lesson = FindObject("TutorialCanvas");
    }
    if (!lesson || !lesson->activeInHierarchy()) {
      error = "level 1 shows no first-move lesson";
      return false;
    }
    game.RunSeconds(0.5);
    return true;
  }
  // A level ends only after moves were made, and the first move puts the first-move lesson away.
  if ((window == "PreFailed" || window == "MenuFailed" || window == "MenuGameOver") && !MakeMove(game, true, error))
    return false;
  return ShowWindow(game, window, error);
}

}  // namespace bg
