/*
 * Swaps a label's text for its localised string, then its font for one set for the current
 * language, and shows one of two title objects. Start finds the Text that the later steps work on;
 * without one they do nothing.
 */
#include "localisation/localised_ui_text.h"

#include "engine/game_object.h"
#include "engine/ui.h"
#include "localisation/localisation.h"
#include "platform/device.h"

namespace bg {

void LocalisedUIText::Start() {
  Text* t = GetComponent<Text>();
  if (!t) return;
  CurrentText = t;
  LocaliseString();
  ApplyAdditionalStringSetting();
}

void LocalisedUIText::LocaliseString() {
  // The label's text is both key and result, so a second call would look up the translated string.
  if (CurrentText) CurrentText->text = Localisation::GetString(CurrentText->text);
}

void LocalisedUIText::ApplyAdditionalStringSetting() {
  if (!CurrentText) return;
  const Languages current = Localisation::GetCurrentLanguage();
  for (const auto& s : AdditionalSettingForUIText)
    if (s.Language == current && s.FontFile) CurrentText->font = s.FontFile;
}

void LocalisedLogo::Start() {
  // The device language decides, whatever the test-language setting says.
  const bool ru = Device::SystemLanguageName() == "Russian";
  if (TitleRU) TitleRU->SetActive(ru);
  if (TitleENG) TitleENG->SetActive(!ru);
}

}  // namespace bg
