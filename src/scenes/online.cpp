// The online save in the "game" scene: the login state and the social login (object
// "NetworkManager"), the login and logout buttons and the friends' avatars on the map, the window
// to pick an account in, the two questions of the synchronisation, and the leaderboard strips of
// the play and completion windows with their row template.
#include <string>

#include "art/sprites.h"
#include "engine/game_object.h"
#include "engine/sprite_renderer.h"
#include "engine/ui.h"
#include "engine/world.h"
#include "scenes/popup_kit.h"
#include "scenes/scenes.h"
#include "scenes/ui_kit.h"
#include "services/backend/avatars.h"
#include "services/backend/facebook_manager.h"
#include "services/backend/leadboard.h"
#include "services/backend/network_manager.h"
#include "ui/animation_manager.h"
#include "ui/conflict_question.h"
#include "ui/gui_events.h"
#include "ui/player_badge.h"
#include "ui/social_login_window.h"

namespace bg::Scenes {
namespace {

using UiKit::Image;
using UiKit::kTextDark;
using UiKit::Label;

constexpr Color kSoftText{0.45f, 0.2f, 0.36f, 1};
constexpr int kAccountsPerPage = 4;

template <typename F>
std::function<void()> On(GameObject* window, F action) {
  Ref<AnimationManager> am = PopupKit::ManagerOf(window);
  return [am, action] {
    if (am) action(*am);
  };
}

Text* Message(GameObject* panel, const std::string& key, Vector2 pos, Vector2 size) {
  Text* t = Label(panel, "Text", key, pos, size, 23, kTextDark, true);
  t->style.outline = 0;
  t->style.wrap = true;
  return t;
}

// Online progress, this device's progress or a fresh start, each with what both copies hold once
// it is chosen; closing it gives up the login.
void BuildConflictMessage(GameObject* layer) {
  GameObject* w = PopupKit::Window(layer, "ConflictDataMessage", PopupKit::WindowAnimations());
  GameObject* panel = UiKit::Panel(w, "Image", {0, 0}, {480, 800}, "ConflictTitle");
  Message(panel, "ConflictText", {0, 274}, {380, 124});
  auto* question = w->AddComponent<ConflictQuestion>();
  auto numbers = [panel](const char* name, float y, float size, Color color) {
    Text* t = Label(panel, name, "", {0, y}, {430, size * 2.3f}, size, color);
    t->style.outline = 0;
    t->style.wrap = true;
    return t;
  };
  // Each copy may take two lines in German, Russian and Spanish: a size that leaves a gap between.
  question->onlineCopy = numbers("OnlineCopy", 184, 19, kTextDark);
  question->deviceCopy = numbers("DeviceCopy", 134, 19, kTextDark);
  UiKit::TextButton(panel, "UseServerData", "UseServerData", Art::ButtonColor::Green, {0, 66}, {300, 76},
                    On(w, [](AnimationManager& m) { m.LoadServerData(); }));
  question->afterServer = numbers("AfterServerData", 0, 18, kSoftText);
  UiKit::TextButton(panel, "UseDeviceData", "UseDeviceData", Art::ButtonColor::Blue, {0, -78}, {300, 76},
                    On(w, [](AnimationManager& m) { m.UseCurrentData(); }));
  question->afterDevice = numbers("AfterDeviceData", -144, 18, kSoftText);
  UiKit::TextButton(panel, "StartOver", "StartOver", Art::ButtonColor::Red, {0, -220}, {240, 66},
                    On(w, [](AnimationManager& m) { m.BeginGameFromStart(); }));
  question->afterStartOver = numbers("AfterStartOver", -284, 18, kSoftText);
  UiKit::IconButton(panel, "Close", Art::UiIcon::Close, {214, 374}, 66,
                    On(w, [](AnimationManager& m) { m.CancelFacebookLogin(); }));
}

// Continue with this device's progress, or start over.
void BuildNewAccountMessage(GameObject* layer) {
  GameObject* w = PopupKit::Window(layer, "NewAccountMessage", PopupKit::WindowAnimations());
  // The question takes five lines in German and Spanish.
  GameObject* panel = UiKit::Panel(w, "Image", {0, 0}, {460, 490}, "NewAccountTitle");
  Message(panel, "NewAccountText", {0, 100}, {390, 162});
  UiKit::TextButton(panel, "Continue", "Continue", Art::ButtonColor::Green, {0, -42}, {300, 84},
                    On(w, [](AnimationManager& m) { m.ContinueWithCurrentProgress(); }));
  UiKit::TextButton(panel, "StartOver", "StartOver", Art::ButtonColor::Red, {0, -142}, {240, 66},
                    On(w, [](AnimationManager& m) { m.BeginGameFromStart(); }));
}

// Said on the map after a login the backend refused was ended.
void BuildLoginRefused(GameObject* layer) {
  GameObject* panel =
      PopupKit::MessageWindow(layer, NetworkManager::kLoginRefusedWindow, "LoginRefusedTitle", "LoginRefusedText", 520);
  GameObject* w = panel->parent();
  PopupKit::OkButton(w, panel, -186);
  PopupKit::CornerClose(w, panel, {440, 520});
}

// That the online save is behind: low on the screen, taking no touch, over the map and the levels.
GameObject* BuildOnlineSaveBehindNotice(GameObject* layer) {
  UIImage* panel = Image(layer, "OnlineSaveBehind", Art::PanelSprite(), {0, -150}, {500, 164}, true);
  panel->raycastTarget = false;
  Text* text = Message(panel->gameObject(), "OnlineSaveBehind", {0, 0}, {452, 136});
  text->style.size = 22;
  panel->gameObject()->SetActive(false);
  return panel->gameObject();
}

// The accounts of the social login, a page at a time.
void BuildSocialLoginWindow(GameObject* layer) {
  GameObject* w = PopupKit::Window(layer, "SocialLogin", PopupKit::WindowAnimations());
  GameObject* panel = UiKit::Panel(w, "Image", {0, 0}, {460, 640}, "LogIn");
  auto* picker = w->AddComponent<SocialLoginWindow>();
  Ref<SocialLoginWindow> ref = picker;
  for (int i = 0; i < kAccountsPerPage; ++i) {
    const float y = 180 - 104.0f * i;
    GameObject* row = UiKit::TextButton(panel, "Account" + std::to_string(i + 1), "", Art::ButtonColor::Blue, {0, y},
                                        {380, 92},
                                        [ref, i] {
                                          if (ref) ref->Choose(i);
                                        })
                          ->gameObject();
    UIImage* picture = Image(row, "Picture", Art::AvatarPlaceholderSprite(), {-140, 3}, {68, 68});
    picture->preserveAspect = true;
    picture->raycastTarget = false;
    Image(row, "Frame", Art::AvatarFrameSprite(), {-140, 3}, {76, 76})->raycastTarget = false;
    Text* name = Label(row, "Name", "", {36, 3}, {260, 60}, 30, Color::white(), false, TextAnchor::MiddleLeft);
    name->style.outline = 2;
    picker->rows.push_back({row, name, picture});
  }
  Text* message = Label(panel, "Message", "", {0, 40}, {390, 200}, 22, kSoftText);
  message->style.outline = 0;
  message->style.wrap = true;
  picker->message = message;
  picker->previousPage = UiKit::IconButton(panel, "Previous", Art::UiIcon::Back, {-160, -250}, 64, [ref] {
                           if (ref) ref->TurnPage(-1);
                         })->gameObject();
  GameObject* next = UiKit::IconButton(panel, "Next", Art::UiIcon::Play, {160, -250}, 64, [ref] {
                       if (ref) ref->TurnPage(1);
                     })->gameObject();
  picker->nextPage = next;
  UiKit::IconButton(panel, "Close", Art::UiIcon::Close, {204, 294}, 66,
                    On(w, [](AnimationManager& m) { m.CloseMenu(); }));
}

// One row of the leaderboard: picture, place, name and score.
void RegisterLeadboardRow(World& world) {
  world.RegisterPrefab("Prefabs/LeadboardPlayer", [] {
    GameObject* row = UiKit::Element(nullptr, "LeadboardPlayer", {0, 0}, {150, 150});
    auto* lo = row->AddComponent<LeadboardObject>();
    // Inside the frame's ring.
    UIImage* icon = Image(row, "Icon", Art::AvatarPlaceholderSprite(), {0, 22}, {62, 62});
    icon->preserveAspect = true;
    icon->raycastTarget = false;
    Image(row, "Frame", Art::AvatarFrameSprite(), {0, 22}, {100, 100})->raycastTarget = false;
    lo->icon = icon;
    // Left of the frame's ring, clear of it.
    lo->place = Label(row, "Place", "", {-64, 62}, {44, 40}, 28, Color::white());
    lo->playerName = Label(row, "Name", "", {0, -40}, {150, 32}, 22, Color::white());
    lo->score = Label(row, "Score", "", {0, -77}, {150, 30}, 22, Color(1, 0.9f, 0.4f, 1));
    return row;
  });
}

// Under a window's panel: the friends' strip while logged in, and without a login the player's own
// best score, where the window does not name it already (the play window does, in its panel).
// Right under the panel, not at the foot of the screen, where the map's login button and the
// level's boost bar are.
void BuildLeadboard(GameObject* window, FacebookManager* fm, bool ownBestWithoutLogin, Vector2 centre, float scale) {
  if (!window) return;
  const GameObject* panel = window->Find("Image");
  const RectTransform* box = panel ? panel->GetComponent<RectTransform>() : nullptr;
  if (!box) return;
  const float under = panel->transform().localPosition.y - box->size.y / 2 - 30;
  // Five rows 158 apart and 150 wide, from x = -313 to 469 of the strip: the backing reaches a
  // little past both. The strip is centred on `centre` at `scale`, which each window chooses so
  // that the friends stand clear of what the window leaves in sight under it.
  constexpr float kLeft = 322, kWidth = 800;
  constexpr float kRowsMiddle = kWidth / 2 - kLeft;
  GameObject* holder = UiKit::Element(window, "Leadboard", {centre.x - kRowsMiddle * scale, centre.y}, {540, 150});
  UIImage* strip = Image(holder, "Strip", Art::CounterPillSprite(), {0, 0}, {kWidth, 190}, true);
  strip->GetComponent<RectTransform>()->pivot = {kLeft / kWidth, 0.5f};
  strip->color = Color(0.35f, 0.1f, 0.3f, 1);
  strip->raycastTarget = false;
  strip->transform().localScale = {scale, scale, 1};
  auto* board = strip->gameObject()->AddComponent<LeadboardManager>();
  // A short rise into place, so that it never passes over what stands under it.
  board->restPosition = {0, -8, 0};
  fm->shownWhileLoggedIn.push_back(strip->gameObject());
  if (!ownBestWithoutLogin) return;

  GameObject* offline = UiKit::Element(window, "Offlineleadboard", {0, under}, {300, 48});
  offline->AddComponent<Offlineleadboard>();
  GameObject* slot = Image(offline, "Slot", Art::CounterPillSprite(), {0, 0}, {300, 48}, true)->gameObject();
  slot->GetComponent<UIImage>()->raycastTarget = false;
  // The caption ends and the score begins a little either side of the middle, so neither runs into the other.
  Label(slot, "Caption", "BestScore", {-76, 1}, {140, 40}, 22, Color::white(), true, TextAnchor::MiddleRight);
  Label(slot, "Score", "", {76, 1}, {140, 40}, 24, Color(1, 0.9f, 0.4f, 1), false, TextAnchor::MiddleLeft);
  fm->shownWhileLoggedOut.push_back(offline);
}

// The login button while logged out, the logout button while logged in, in the map's corner.
void BuildLoginButtons(GameObject* map, FacebookManager* fm) {
  if (!map) return;
  World* w = World::Current();
  const Vector2 corner{-static_cast<float>(w->screenWidth) / 2 + 96, -static_cast<float>(w->screenHeight) / 2 + 56};
  Ref<FacebookManager> ref = fm;
  Button* login = UiKit::TextButton(map, "FaceBook", "LogIn", Art::ButtonColor::Blue, corner, {170, 70}, [ref] {
    if (ref) ref->CallFBLogin();
  });
  Button* logout =
      UiKit::TextButton(map, "FaceBookLogout", "LogOut", Art::ButtonColor::Orange, corner, {170, 70}, [ref] {
        if (ref) ref->CallFBLogout();
      });
  // Global social buttons: they stay hidden while the level controller does not offer the login.
  login->gameObject()->AddComponent<GUIEvents>();
  logout->gameObject()->AddComponent<GUIEvents>();
  fm->facebookButton = login->gameObject();
  fm->logoutButton = logout->gameObject();
  logout->gameObject()->SetActive(false);

  // Who is logged in, right of the logout button.
  GameObject* who =
      Image(map, "Player", Art::CounterPillSprite(), {corner.x + 85 + 112, corner.y}, {212, 60}, true)->gameObject();
  who->GetComponent<UIImage>()->raycastTarget = false;
  auto* badge = who->AddComponent<PlayerBadge>();
  UIImage* picture = Image(who, "Picture", Art::AvatarPlaceholderSprite(), {-76, 0}, {48, 48}, true);
  picture->raycastTarget = false;
  badge->picture = picture;
  Text* name = Label(who, "Name", "", {24, 1}, {140, 40}, 22, Color::white(), false, TextAnchor::MiddleLeft);
  name->style.outline = 2;
  badge->playerName = name;
  fm->shownWhileLoggedIn.push_back(who);
  fm->playerBadge = who;
}

// The friends window's way to log in, there only while logged out.
void BuildFriendsLogin(GameObject* window, FacebookManager* fm) {
  GameObject* panel = window ? window->Find("Image") : nullptr;
  GameObject* ok = panel ? panel->Find("Ok") : nullptr;
  if (!ok) return;
  const float y = ok->transform().localPosition.y;
  ok->transform().localPosition = {100, y, 0};
  ok->GetComponent<RectTransform>()->size = {180, 84};
  Ref<GameObject> w = window;
  Ref<FacebookManager> ref = fm;
  Button* login = UiKit::TextButton(panel, "LogIn", "LogIn", Art::ButtonColor::Blue, {-100, y}, {180, 84}, [w, ref] {
    if (auto* m = w ? w->GetComponent<AnimationManager>() : nullptr) m->CloseMenu();
    if (ref) ref->CallFBLogin();
  });
  fm->shownWhileLoggedOut.push_back(login->gameObject());
}

constexpr int kAvatarOrder = 8;  // over the signs and the character

SpriteRenderer* Picture(GameObject* parent, const std::string& name, SpritePtr sprite, float size, int order) {
  GameObject* g = NewGameObject(name, parent);
  auto* sr = g->AddComponent<SpriteRenderer>();
  sr->sprite = std::move(sprite);
  sr->size = {size, size};
  sr->sortingOrder = order;
  return sr;
}

// A friend's picture in a golden frame, hidden until the picture is there.
void RegisterFriendAvatar(World& world) {
  world.RegisterPrefab(AvatarManager::kAvatarTemplate, [] {
    GameObject* g = NewGameObject("FriendAvatar");
    auto* frame = g->AddComponent<SpriteRenderer>();
    frame->sprite = Art::AvatarFrameSprite();
    frame->size = {0.9f, 0.9f};
    frame->sortingOrder = kAvatarOrder + 1;
    auto* avatar = g->AddComponent<FriendAvatar>();
    avatar->image = Picture(g, "Image", nullptr, 0.74f, kAvatarOrder);
    return g;
  });
}

// The friends' avatars among the map's objects, and the player's picture over the character.
void BuildMapAvatars(GameObject* map) {
  NewGameObject("Avatars", map)->AddComponent<AvatarManager>();
  GameObject* character = map->Find("Character");
  if (!character) return;
  GameObject* badge = NewGameObject("PlayerAvatar", character);
  badge->transform().localPosition = {0, 1.45f, 0};
  auto* player = badge->AddComponent<PlayerAvatar>();
  player->frame = Picture(badge, "Frame", Art::AvatarFrameSprite(), 0.9f, kAvatarOrder + 1);
  player->image = Picture(badge, "Image", nullptr, 0.74f, kAvatarOrder);
}

}  // namespace

void BuildOnline(GameObject* canvasGlobal, GameObject* map) {
  RegisterLeadboardRow(*World::Current());
  RegisterFriendAvatar(*World::Current());
  BuildConflictMessage(canvasGlobal);
  BuildNewAccountMessage(canvasGlobal);
  BuildSocialLoginWindow(canvasGlobal);
  BuildLoginRefused(canvasGlobal);

  GameObject* g = NewGameObject("NetworkManager");
  g->AddComponent<NetworkManager>()->behindNotice = BuildOnlineSaveBehindNotice(canvasGlobal);
  auto* fm = g->AddComponent<FacebookManager>();
  if (map) {
    BuildLoginButtons(map->Find("MapCanvas"), fm);
    BuildMapAvatars(map);
  }
  // On the map the friends stand under the play window, where the Log out button and the badge
  // are put away while they show; in a level they fill the room between the completion window and
  // the boost bar.
  BuildLeadboard(canvasGlobal->Find("MenuPlay"), fm, false, {0, -404}, 0.6f);
  BuildLeadboard(canvasGlobal->Find("MenuComplete"), fm, true, {0, -319}, 0.39f);
  BuildFriendsLogin(canvasGlobal->Find("FacebookInfoMessage"), fm);
  // Logged out until the social login says otherwise.
  for (const Ref<GameObject>& part : fm->shownWhileLoggedIn) part->SetActive(false);
}

}  // namespace bg::Scenes
