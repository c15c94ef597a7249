#include "ui/social_login_window.h"

#include <algorithm>
#include <sstream>
#include <string>

#include "art/sprites.h"
#include "engine/game_object.h"
#include "engine/ui.h"
#include "platform/picture.h"
#include "progress/sound_base.h"
#include "services/backend/facebook_manager.h"
#include "ui/animation_manager.h"

namespace bg {
namespace {

// What went wrong names the identity file by its full path, which has no space to wrap at: the
// text is broken into lines here, the path on a line of its own, and the label draws a line too
// wide for it smaller.
std::string InLines(const std::string& text, size_t perLine) {
  std::istringstream words(text);
  std::string out, line, word;
  while (words >> word) {
    if (!line.empty() && line.size() + 1 + word.size() > perLine) {
      out += line + '\n';
      line.clear();
    }
    line += (line.empty() ? "" : " ") + word;
  }
  return out + line;
}

}  // namespace

void SocialLoginWindow::OnEnable() {
  auto service = FacebookManager::Service();
  accounts_ = service->Accounts();
  page_ = 0;
  if (message) message->text = accounts_.empty() ? InLines(service->Problem(), kMessageLine) : "";
  Show();
}

void SocialLoginWindow::Show() {
  const int perPage = static_cast<int>(rows.size());
  const int first = page_ * perPage;
  for (int i = 0; i < perPage; ++i) {
    const Row& row = rows[static_cast<size_t>(i)];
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
    if (!a.picture.empty() && !IsPictureAddress(a.picture))
      if (auto image = LoadPictureFile(a.picture, error, FacebookManager::kPictureLimits))
        sprite = MakeSprite("picture " + a.userId, std::move(*image));
    row.picture->sprite = sprite;
  }
  const int pages = perPage > 0 ? (static_cast<int>(accounts_.size()) + perPage - 1) / perPage : 0;
  if (previousPage) previousPage->SetActive(page_ > 0);
  if (nextPage) nextPage->SetActive(page_ + 1 < pages);
}

void SocialLoginWindow::TurnPage(int by) {
  if (SoundBase::Instance) SoundBase::Instance->PlayOneShot("click");
  const int perPage = std::max<int>(1, static_cast<int>(rows.size()));
  const int pages = (static_cast<int>(accounts_.size()) + perPage - 1) / perPage;
  page_ = std::clamp(page_ + by, 0, std::max(0, pages - 1));
  Show();
}

void SocialLoginWindow::Choose(int index) {
  const size_t k = static_cast<size_t>(page_) * rows.size() + static_cast<size_t>(index);
  if (index < 0 || k >= accounts_.size() || !FacebookManager::THIS) return;
  const std::string id = accounts_[k].userId;
  if (auto* am = GetComponent<AnimationManager>())
    am->CloseMenu();  // with its click
  else
    gameObject()->SetActive(false);
  FacebookManager::THIS->LogInAs(id);
}

}  // namespace bg
