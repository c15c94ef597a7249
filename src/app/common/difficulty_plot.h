#pragma once
// The difficulty report as a picture: pass rate per level, a line per bot, the designed curve and
// its tolerance behind them, the groups of ten marked.
#include <vector>

#include "app/common/difficulty.h"
#include "engine/image.h"

namespace bg {

Image DrawDifficultyPlot(const std::vector<DifficultyStats>& rows, int firstLevel, int lastLevel);

}  // namespace bg
