/*
 * Takes a copy of the service's accounts when the window is enabled, then shows them through a
 * fixed set of rows. Turning a page moves page_ and fills the same rows again, and a choice is
 * turned back into an account by page and row. The list is not read again until the next enabling.
 */
#include "ui/social_login_window.h"

#include <algorithm>
#include <string>

#include "art/sprites.h"
#include "engine/game_object.h"
#include "engine/log.h"
#include "engine/ui.h"
#include "localisation/localisation.h"
#include "platform/picture.h"
#include "progress/sound_base.h"
#include "services/backend/facebook_manager.h"
#include "ui/animation_manager.h"

namespace bg {

void SocialLoginWindow::OnEnable() {
  auto service = FacebookManager::Service();
  accounts_ = service->Accounts();
  page_ = 0;
  // The player reads that there is no account; what is wrong with the accounts' file (and where
  // it is) goes to the log, for whoever sets the device up.
  if (accounts_.empty()) Debug::LogWarning("no account to log in with: " + service->Problem());
  if (message) message->text = accounts_.empty() ? Localisation::GetString("NoAccountsHere") : "";
  Show();
}

void SocialLoginWindow::Show() {
  const int perPage = static_cast<int>(rows.size());
  const int first = page_ * perPage;
  for (int i = 0; i < perPage; ++i) {
    const Row& row = rows[static_cast<size_t>(i)];
    // Row 1 of page 2 with 4 rows a page shows account 9, counting from 0. Rows past the last
    // account are hidden.
    const int k = first + i;
    const bool used = k < static_cast<int>(accounts_.size());
    if (row.root) row.root->SetActive(used);
    if (!used) continue;
    const SocialAccount& a = accounts_[static_cast<size_t>(k)];
    if (row.name) row.name->text = a.name;
    if (!row.picture) continue;
    // Only a picture on this device: the window does not wait for downloads.
    SpritePtr sprite = Art::AvatarPlaceholderSprite();
    std::string error;
    // An account with no picture, a web address or a file that fails to load keeps the
    // placeholder; the error text is not used.
    if (!a.picture.empty() && !IsPictureAddress(a.picture))
      if (auto image = LoadPictureFile(a.picture, error, FacebookManager::kPictureLimits))
        sprite = MakeSprite("picture " + a.userId, std::move(*image));
    row.picture->sprite = sprite;
  }
  // Rounded up, so 7 accounts on 3 rows make 9 / 3 = 3 pages. A window without rows has no pages
  // and avoids the division by zero.
  const int pages = perPage > 0 ? (static_cast<int>(accounts_.size()) + perPage - 1) / perPage : 0;
  if (previousPage) previousPage->SetActive(page_ > 0);
  if (nextPage) nextPage->SetActive(page_ + 1 < pages);
}

void SocialLoginWindow::TurnPage(int by) {
  if (SoundBase::Instance) SoundBase::Instance->PlayOneShot("click");
  const int perPage = std::max<int>(1, static_cast<int>(rows.size()));
  const int pages = (static_cast<int>(accounts_.size()) + perPage - 1) / perPage;
  // Held to the existing pages, so a turn past either end shows the same page again; with no
  // accounts it stays 0.
  page_ = std::clamp(page_ + by, 0, std::max(0, pages - 1));
  Show();
}

void SocialLoginWindow::Choose(int index) {
  const size_t k = static_cast<size_t>(page_) * rows.size() + static_cast<size_t>(index);
  if (index < 0 || k >= accounts_.size() || !FacebookManager::THIS) return;
  // A copy of the id, so the login below does not depend on the list once the window has been
  // closed.
  const std::string id = accounts_[k].userId;
  if (auto* am = GetComponent<AnimationManager>())
    am->CloseMenu();  // with its click
  else
    gameObject()->SetActive(false);
  FacebookManager::THIS->LogInAs(id);
}

}  // namespace bg
