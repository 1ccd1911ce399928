// Building the "GamePlay" scene from the content files: reading and checking the content, and
// the whole scene (the town, the car park, the 35 level set-up objects, the buses, the traffic
// and the interface) as the game builds it when a level opens. The scene's size is reported as
// counters: its objects and the memory the process holds once it is built.
#include <benchmark/benchmark.h>

#include <malloc.h>

#include <string>

#include "app/game_composition.h"
#include "platform/engine/world.h"
#include "scenes/play_content.h"

namespace sb {
namespace {

// Heap bytes in use, in MiB.
double HeapMiB() {
  const auto m = mallinfo2();
  return static_cast<double>(m.uordblks + m.hblkhd) / (1024.0 * 1024.0);
}

void BM_ReadAndCheckContent(benchmark::State& state) {
  const auto dir = PlayContent::Directory(nullptr);
  for (auto _ : state) {
    PlayContent c = PlayContent::Load(dir, dir / "levels.json");
    benchmark::DoNotOptimize(c);
  }
}
BENCHMARK(BM_ReadAndCheckContent)->Unit(benchmark::kMillisecond);

void BM_BuildGamePlayScene(benchmark::State& state) {
  GameComposition::Options options;
  options.InMemoryStore = true;
  GameComposition game(std::move(options));
  World& world = game.GetWorld();
  // The small consent scene stands in for an empty one.
  world.LoadSceneNow("Consent");
  const double before = HeapMiB();
  world.LoadSceneNow("GamePlay");
  // What the scene holds once it is built: objects, components, colliders, content.
  state.counters["objects"] = static_cast<double>(world.ObjectCount());
  state.counters["scene_MiB"] = HeapMiB() - before;
  for (auto _ : state) world.LoadSceneNow("GamePlay");
}
BENCHMARK(BM_BuildGamePlayScene)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace sb
