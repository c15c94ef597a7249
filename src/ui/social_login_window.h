#pragma once
// The "SocialLogin" window: the accounts of the social login to pick one from, a page at a time,
// each with its picture and name. Picking one logs in as it and closes the window. Without
// accounts the window says why (no identity file, a file without accounts).
#include <string>
#include <vector>

#include "engine/component.h"
#include "engine/object.h"
#include "platform/social_login.h"

namespace bg {

class GameObject;
class Text;
class UIImage;

class SocialLoginWindow : public Component {
 public:
  struct Row {
    Ref<GameObject> root;  // a button
    Ref<Text> name;
    Ref<UIImage> picture;
  };
  std::vector<Row> rows;
  // That there is no account to pick, when there is none.
  Ref<Text> message;
  Ref<GameObject> previousPage, nextPage;

  void OnEnable() override;
  // Logs in as the account on row `index` of the page shown.
  void Choose(int index);
  void TurnPage(int by);

  int page() const { return page_; }
  const std::vector<SocialAccount>& accounts() const { return accounts_; }

 private:
  void Show();
  std::vector<SocialAccount> accounts_;
  int page_ = 0;
};

}  // namespace bg
