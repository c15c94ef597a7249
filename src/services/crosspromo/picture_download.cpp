/*
 * Fetches a PNG over HTTP in a coroutine and shows it in a UI image as a newly built sprite.
 * DownloadPictureInto looks the image up on an object and runs the coroutine on the owner. The
 * image is touched only after the download, the status check and the decoding have all succeeded.
 */
#include "services/crosspromo/picture_download.h"

#include "engine/game_object.h"
#include "engine/log.h"
#include "engine/text.h"
#include "engine/ui_image.h"
#include "platform/http_client.h"
#include "platform/picture.h"

namespace bg::Crosspromo {

Routine DownloadPicture(Ref<UIImage> image, std::string url) {
  if (url.empty()) co_return;
  const PictureLimits limits;
  HttpRequest request;
  request.url = url;
  // One set of limits bounds both the size of the answer here and the decoding below.
  request.maxResponseBytes = limits.maxBytes;
  request.timeoutSeconds = 30;
  HttpCall call = HttpClient::Instance().Start(std::move(request));
  co_await WaitUntil(call.Finished());
  const HttpResponse& answer = call.response();
  if (answer.failure != HttpFailure::None || answer.status != 200) co_return;
  std::string error;
  auto picture = DecodePng(answer.body, error, limits);
  if (!picture) {
    Debug::LogWarning("cross-promotion picture: " + error);
    co_return;
  }
  // Checked after the wait, which can span many frames: the image may be gone by the time the
  // picture is in.
  if (!image) co_return;
  auto sprite = std::make_shared<Sprite>();
  sprite->name = "crosspromo picture";
  sprite->SetImage(std::make_shared<const Image>(std::move(*picture)));
  sprite->pixelsPerUnit = 1;
  sprite->pivot = {0, 1};  // the lower-left corner
  image->color = Color(1, 1, 1, 1);
  image->sprite = sprite;
}

void DownloadPictureInto(Component& owner, const Ref<GameObject>& imageObject, const std::string& url) {
  UIImage* image = imageObject ? imageObject->GetComponent<UIImage>() : nullptr;
  if (image) owner.StartCoroutine(DownloadPicture(image, url));
}

void SetLabelText(const Ref<GameObject>& label, const std::string& text) {
  if (!label) return;
  if (auto* t = label->GetComponent<Text>()) t->text = text;
}

}  // namespace bg::Crosspromo
