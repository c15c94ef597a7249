#pragma once
// The cross-links panel (the maker's other games, a banner, the social buttons) on the module's
// own canvas, in a portrait and a landscape form, and what the panel is made of.
#include <functional>
#include <string>
#include <vector>

#include "engine/component.h"
#include "engine/math.h"
#include "engine/object.h"
#include "services/crosspromo/feeds.h"

namespace bg {
class GameObject;
class Text;
class UIImage;
}  // namespace bg

namespace bg::Crosspromo {

class BannerPanel;

// One game of the panel.
class CrossLinksAppPanel : public Component {
 public:
  Ref<GameObject> AppIcon, AppName, AppPromoText;
  std::string ButtonURL, BundleName;

  void SetAppName(const std::string& text);
  void SetAppPromoText(const std::string& text);
  void SetBundleName(const std::string& text) { BundleName = text; }
  void SetButtonURL(const std::string& text) { ButtonURL = text; }
  void SetAppIcon(const std::string& url);
  // Reports the tap, then opens the game's store page.
  void OpenLink();
};

class BannerPanel : public Component {
 public:
  std::string ButtonURL, BundleName;

  void SetBannerImage(const std::string& url);
  void SetButtonURL(const std::string& text) { ButtonURL = text; }
  void SetBundleName(const std::string& text) { BundleName = text; }
  void OpenLink();
};

class CrossLinks : public Component {
 public:
  Ref<CrossLinksXMLDownloader> crossLinksXMLDownloader;
  Ref<BannerXMLDownloader> bannerXMLDownloader;
  std::vector<CrossLink> CurrentCrossLinks;
  Banner CurrentBanner;
  Ref<GameObject> AppsContainer;
  std::string AppPanel = "Prefabs/Crosspromo/AppPanel";  // the template of one game
  Ref<GameObject> BannerPanel, AdsLabel;
  Ref<GameObject> LoadingAnimation, NoConnection;
  Ref<GameObject> BannerApps, Apps;
  // Told when the back key closed the panel, so that the screen under it does not act on it too.
  static std::function<void()>& BackKeyTaken();

  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

  void OnCrossLinksXMLLoaded(const FeedDocument& document);
  void OnBannerXMLLoaded(const FeedDocument& document);
  void OnCrossLinksXmlDownloadFailed();
  void ClosePanel();
  void pushTwitterButton();
  void pushFacebookButton();
};

class ButtonsBar : public Component {
 public:
  Ref<GameObject> twitterButton, facebookButton;
  void OnEnable() override;
};

class CrosslinksContainer : public Component {
 public:
  Ref<GameObject> CrossLinksHorizontal, CrossLinksVertical;
  void Awake() override;
};

class HorizontalLayoutHack : public Component {
 public:
  Ref<GameObject> CommonAppsTable, SideAppsTable;
};

class LoadingAnimation : public Component {
 public:
  Ref<GameObject> OuterCircle, InnerCircle;
  void Update() override;
};

// Lays out the active children of its object in a column (or a row) from the top (or the left),
// as the entries of a list stand: what a scene's layout group does.
class StackLayout : public Component {
 public:
  bool vertical = true;
  float spacing = 0;
  float step = 100;  // the distance from one child's centre to the next's
  void LateUpdate() override;
};

// The module's canvas: its content is laid out for a reference screen of 1080 by 1920 pixels (or
// 1920 by 1080 on a screen wider than high) and scaled to the real one.
class CrosspromoCanvas : public Component {
 public:
  Ref<GameObject> Content;  // the scaled root everything of the module hangs under
  Vector2 referenceResolution{1080, 1920};

  void Awake() override;
  void Update() override;
  // The layout it keeps is a function of the screen alone, made again every frame.
  long QuietFrames(const QuietSpan& span) override { return span.frames; }
  void GetCurrentResolution();
  float ScaleFactor() const;
  // A screen point (pixels, y up from the lower-left corner) as a point of the content.
  Vector2 ScreenToContent(Vector2 screen) const;
  static bool ScreenIsLandscape();
};

}  // namespace bg::Crosspromo
