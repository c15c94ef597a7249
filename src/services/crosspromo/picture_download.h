#pragma once
// A picture from the cross-promotion server shown in an image: decoded within the limits of
// pictures from outside; any failure leaves the image as it was.
#include <string>

#include "engine/object.h"
#include "engine/routine.h"

namespace bg {
class Component;
class GameObject;
class UIImage;
}

namespace bg::Crosspromo {

// Start it on the component that owns the image, so that it ends with it.
Routine DownloadPicture(Ref<UIImage> image, std::string url);
// The same into the image of `imageObject` (if it has one), run by `owner`.
void DownloadPictureInto(Component& owner, const Ref<GameObject>& imageObject, const std::string& url);

// The text of a label object, if it is one.
void SetLabelText(const Ref<GameObject>& label, const std::string& text);

}  // namespace bg::Crosspromo
