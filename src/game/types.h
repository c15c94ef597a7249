#pragma once
// The enumerations shared by the level controller, the board and the screens belong to the
// level's rules.
#include "game/core/types.h"
