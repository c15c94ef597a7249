// The level screen's interface: one refresh of every label (they all refresh every frame) and one
// score gain with its floating number made and removed again, on a collect level at rest.
#include <benchmark/benchmark.h>

#include <vector>

#include "engine/game_object.h"
#include "engine/world.h"
#include "support/board_fixture.h"
#include "support/goal_levels.h"
#include "ui/counter.h"

namespace {

bg::testing::BoardFixture& Fixture() {
  static bg::testing::BoardFixture f(
      bg::testing::GoalLevel(1, "0/30", "1000/2000/3000", "COLLECT COUNT 12/8\nCOLLECT ITEMS 1/4\n"));
  return f;
}

void Collect(bg::GameObject* g, std::vector<bg::Counter_*>& out) {
  if (!g->activeSelf()) return;
  if (auto* c = g->GetComponent<bg::Counter_>()) out.push_back(c);
  for (bg::GameObject* ch : g->children()) Collect(ch, out);
}

void BM_HudLabelsRefresh(benchmark::State& state) {
  auto& f = Fixture();
  std::vector<bg::Counter_*> labels;
  Collect(f.world().Find("Canvas"), labels);
  for (auto _ : state)
    for (bg::Counter_* c : labels) c->Update();
  state.counters["labels"] = static_cast<double>(labels.size());
}
BENCHMARK(BM_HudLabelsRefresh);

void BM_ScoreGainWithFloatingNumber(benchmark::State& state) {
  auto& f = Fixture();
  bg::LevelManager* lm = f.lm();
  bg::GameObject* layer = f.world().Find("CanvasScore");
  for (auto _ : state) {
    lm->PopupScore(10, {0.5f, -1, 0}, 2);
    if (!layer->children().empty()) f.world().DestroyImmediate(layer->children().back());
    bg::LevelManager::Score = 0;
  }
}
BENCHMARK(BM_ScoreGainWithFloatingNumber);

}  // namespace

BENCHMARK_MAIN();
