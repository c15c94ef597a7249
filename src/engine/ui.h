#pragma once
// Screen interface: canvases, rectangles, images, text labels and buttons, and the event system
// that turns pointer presses into clicks. Each has a header of its own; this one brings them all.
#include "engine/button.h"
#include "engine/canvas.h"
#include "engine/event_system.h"
#include "engine/graphic.h"
#include "engine/rect_transform.h"
#include "engine/text.h"
#include "engine/ui_image.h"
#include "engine/ui_rect.h"
