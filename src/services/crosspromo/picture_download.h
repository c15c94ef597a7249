#pragma once
// A picture from the cross-promotion server shown in an image: decoded within the limits of
// pictures from outside; any failure leaves the image as it was.
#include <string>

#include "engine/object.h"
#include "engine/routine.h"

namespace bg {
class UIImage;
}

namespace bg::Crosspromo {

// Start it on the component that owns the image, so that it ends with it.
Routine DownloadPicture(Ref<UIImage> image, std::string url);

}  // namespace bg::Crosspromo
