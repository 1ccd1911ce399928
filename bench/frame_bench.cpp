// The cost of one headless frame of a busy scene: 10,000 objects, each with a component whose
// Update does nothing, so the figure is the frame loop's own overhead.
#include <benchmark/benchmark.h>

#include "platform/engine/world.h"

namespace sb {
namespace {

struct Idle : Component {
  void Update() override {}
};

void BuildScene(World& world, int objects) {
  World::BuildScope scope(world);
  // A hundred roots of a hundred children: a realistic mix of depth and breadth.
  for (int r = 0; r < objects / 100; ++r) {
    GameObject& root = world.CreateObject("Root" + std::to_string(r));
    root.AddComponent<Idle>();
    for (int c = 1; c < 100; ++c) world.CreateObject("Child", &root).AddComponent<Idle>();
  }
}

void BM_HeadlessFrame(benchmark::State& state) {
  World world;
  BuildScene(world, static_cast<int>(state.range(0)));
  world.Frame(1.0 / 60);  // Start runs once, outside the measured frames
  for (auto _ : state) world.Frame(1.0 / 60);
  state.counters["objects"] = static_cast<double>(world.ObjectCount());
}
BENCHMARK(BM_HeadlessFrame)->Arg(10000)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace sb
