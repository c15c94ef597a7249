// PROVISIONAL: replaced by the falling implementation.
#include "game/board/square.h"

namespace bg {
void Square::FallOut() {}
}  // namespace bg
