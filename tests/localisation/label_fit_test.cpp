// Every string of every shipped language, laid out in each label of the game scene that shows it:
// no line runs out of its label's box, and a text broken into lines stays within its height.
// Labels filled by the game's code are covered where a component names the keys they show.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "app/common/game_session.h"
#include "engine/font.h"
#include "engine/game_object.h"
#include "engine/resources.h"
#include "engine/ui.h"
#include "localisation/localisation.h"
#include "localisation/localised_ui_text.h"
#include "progress/boost_shop.h"
#include "support/temp_dir.h"
#include "ui/counter.h"
#include "ui/popup_texts.h"
#include "ui/purchase_confirm.h"
#include "ui/tutorial.h"

namespace bg::testing {
namespace {

// A label and what it may show: string table keys, or texts made from them by `make`.
struct Shown {
  Text* label;
  std::vector<std::string> keys;
  std::string (*make)(const std::string& key) = nullptr;
};

std::string PathOf(const GameObject* g) {
  std::string path = g->name;
  for (const GameObject* p = g->parent(); p; p = p->parent()) path = p->name + "/" + path;
  return path;
}

// The label's box and text size in screen pixels, as the interface draws it at rest.
struct Box {
  float w, h, scale;
};
Box BoxOf(const Text& t) {
  float sx = 1, sy = 1;
  for (const GameObject* g = t.gameObject(); g; g = g->parent()) {
    sx *= std::fabs(g->transform().localScale.x);
    sy *= std::fabs(g->transform().localScale.y);
  }
  const Vector2 size = t.GetComponent<RectTransform>()->size;
  return {size.x * sx, size.y * sy, sy};
}

std::string WithNumber(const std::string& key) { return PopupText::WithNumber(key, 15); }
std::string LimitLine(const std::string& key) {
  return Localisation::GetString(key) + ": " + (key == "Moves" ? "40" : Counter_::FormatTime(150));
}
std::string BestScore(const std::string& key) { return Localisation::GetString(key) + "123456"; }

// The labels of the scene, before they first localise themselves, with what each can show.
std::vector<Shown> LabelsOf(World& world) {
  std::vector<Shown> out;
  for (LocalisedUIText* l : world.FindObjectsOfType<LocalisedUIText>(true))
    if (Text* t = l->GetComponent<Text>(); t && !t->text.empty()) out.push_back({t, {t->text}});
  for (BoostShop* shop : world.FindObjectsOfType<BoostShop>(true))
    for (const BoostProduct& p : shop->boostProducts) {
      if (shop->title) out.push_back({shop->title.get(), {p.name}});
      if (shop->description) out.push_back({shop->description.get(), {p.description}});
    }
  for (PurchaseConfirm* c : world.FindObjectsOfType<PurchaseConfirm>(true))
    if (c->message) out.push_back({c->message.get(), {"StoreConfirmText", "PurchaseFailed"}});
  for (Tutorial* tutorial : world.FindObjectsOfType<Tutorial>(true))
    if (tutorial->text) out.push_back({tutorial->text.get(), tutorial->texts});
  for (PopupText* p : world.FindObjectsOfType<PopupText>(true)) {
    Text* t = p->GetComponent<Text>();
    if (!t) continue;
    switch (p->kind) {
      case PopupText::Kind::LimitLine: out.push_back({t, {"Moves", "Timer"}, LimitLine}); break;
      case PopupText::Kind::FailedTitle: out.push_back({t, {"OutOfMoves", "OutOfTime"}}); break;
      case PopupText::Kind::FailedOffer: out.push_back({t, {"ContinueMoves", "ContinueTime"}, WithNumber}); break;
    }
  }
  for (Text* t : world.FindObjectsOfType<Text>(true)) {
    const std::string& name = t->gameObject()->name;
    if (name == "TargetDescription1")
      out.push_back({t, {"CollectAllBlocks", "CollectAllArtifacts", "CollectTheItems", "GetScores"}, WithNumber});
    if (name == "BestScore") out.push_back({t, {"BestScore"}, BestScore});
  }
  return out;
}

TEST(LabelFit, EveryLanguagesStringsStayInTheirLabels) {
  TempDir data("bg_label_fit");
  data.UseAsDataPath();
  HeadlessGame game(GameSetup{});
  game.session().StartGameScene();
  const std::vector<Shown> labels = LabelsOf(game.world());
  ASSERT_GT(labels.size(), 50u);
  const auto font = Font::Default();
  ASSERT_TRUE(font);

  for (const char* language : {"English", "German", "Russian", "Spanish"}) {
    SCOPED_TRACE(language);
    const std::string resource = std::string("Localisation/") + language + ".xml";
    const auto file = ReadFileText(Resources::FindDefaultRoot(nullptr) + "/" + resource);
    ASSERT_TRUE(file && Localisation::LoadLanguageText(resource, *file));
    for (const Shown& shown : labels) {
      const Box box = BoxOf(*shown.label);
      TextStyle style = shown.label->style;
      style.size *= box.scale;
      for (const std::string& key : shown.keys) {
        const std::string text = shown.make ? shown.make(key) : Localisation::GetString(key);
        const TextLines fit = font->Fit(text, box.w, style);
        float widest = 0;
        for (const std::string& line : fit.lines) widest = std::max(widest, font->Measure(line, fit.size));
        EXPECT_LE(widest, box.w) << PathOf(shown.label->gameObject()) << " " << key << ": \"" << text << "\" at "
                                 << fit.size << " of " << style.size << " px, shrink " << style.shrinkToFit << " wrap "
                                 << style.wrap << " box " << box.w << " widest " << widest;
        if (fit.lines.size() > 1) {
          EXPECT_LE(fit.height, box.h + 1)
              << PathOf(shown.label->gameObject()) << " " << key << ": \"" << text << "\" in " << fit.lines.size()
              << " lines of " << fit.size << " px, " << fit.height << " high in a box " << box.w << " x " << box.h;
        }
      }
    }
  }
  Localisation::ResetForTests();
}

}  // namespace
}  // namespace bg::testing
