// libFuzzer target for the scenario script reader: any text must be read or refused with the
// number of the line at fault, and a script that is read starts in one way (its level, the map or
// the launch) and stays within the game time a script may run.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "app/common/scenario.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  bg::Scenario script;
  std::string error;
  if (!bg::ParseScenario(text, script, error)) {
    if (error.rfind("line ", 0) != 0) std::abort();
    return 0;
  }
  const int starts = script.openMap + script.openStart + (script.levelNumber.has_value() || !script.levelPath.empty());
  if (starts != 1) std::abort();
  double waited = 0;
  for (const bg::ScenarioStep& step : script.steps)
    if (step.kind == bg::ScenarioStep::Kind::Wait) waited += step.seconds;
  if (waited > bg::kMaxScenarioSeconds) std::abort();
  return 0;
}
