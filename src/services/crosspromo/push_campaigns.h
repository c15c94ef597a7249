#pragma once
// Push campaigns: a full-screen offer of another of the maker's games, at most one a run, each
// campaign at most its show count on this device and never twice within two days. Closing it
// flies the offer into the coin.
#include <string>
#include <vector>

#include "engine/component.h"
#include "engine/object.h"
#include "engine/routine.h"
#include "services/crosspromo/feeds.h"

namespace bg {
class GameObject;
}

namespace bg::Crosspromo {

class PushPanel : public Component {
 public:
  Ref<GameObject> AppIcon, AppName, AppPromoText, ButtonText;
  std::string PushCampaignId, ButtonURL;
  Ref<GameObject> Veil;  // darkens the screen behind the offer; it does not fly with it

  void SetAppName(const std::string& text);
  void SetButtonText(const std::string& text);
  void SetAppPromoText(const std::string& text);
  void SetButtonURL(const std::string& text) { ButtonURL = text; }
  void SetPushCampaignId(const std::string& text) { PushCampaignId = text; }
  void SetAppIcon(const std::string& url) { DownloadIcon(url); }
  void DownloadIcon(const std::string& url);

  void OnEnable() override;
  void Start() override;
  void Update() override;
  void OpenLink();
  void CloseWindow();

  static constexpr int kClosingFrames = 20;

 private:
  Routine GoHomeAndDie();
  bool closing_ = false;
};

class PushCampaigns : public Component {
 public:
  Ref<PushCampaignsXMLDownloader> pushCampaignsXMLDownloader;
  Ref<GameObject> pushPanel;
  Ref<PushPanel> pushPanelScript;
  std::vector<PushCampaign> CurrentPushCampaigns;

  void Start() override;
  void OnPushCampaignsXMLLoaded(const FeedDocument& document);
};

}  // namespace bg::Crosspromo
