// The cost of one headless frame of a busy scene: objects each with one component, of which a
// given share has an Update (doing nothing) and the rest have no frame hook at all, so the
// figure is the frame loop's own overhead. The cost per updating component should not depend
// on how many objects there are, and objects without an update should cost nothing.
#include <benchmark/benchmark.h>

#include <string>

#include "platform/engine/world.h"

namespace sb {
namespace {

struct Idle : Component {
  void Update() override {}
};
struct Still : Component {};

void BuildScene(World& world, int objects, int percentUpdating) {
  World::BuildScope scope(world);
  // Roots of a hundred children each: a realistic mix of depth and breadth. The updating
  // components are spread evenly through the scene.
  int made = 0;
  auto add = [&](GameObject& o) {
    if (made++ % 100 < percentUpdating) {
      o.AddComponent<Idle>();
    } else {
      o.AddComponent<Still>();
    }
  };
  for (int r = 0; r < objects / 100; ++r) {
    GameObject& root = world.CreateObject("Root" + std::to_string(r));
    add(root);
    for (int c = 1; c < 100; ++c) add(world.CreateObject("Child", &root));
  }
}

void BM_HeadlessFrame(benchmark::State& state) {
  World world;
  const auto objects = static_cast<int>(state.range(0));
  const auto percent = static_cast<int>(state.range(1));
  BuildScene(world, objects, percent);
  // Start and the first call of each hook run once, outside the measured frames.
  for (int i = 0; i < 3; ++i) world.Frame(1.0 / 60);
  for (auto _ : state) world.Frame(1.0 / 60);
  const double updating = objects * percent / 100.0;
  state.counters["objects"] = static_cast<double>(world.ObjectCount());
  state.counters["per_update"] = benchmark::Counter(
      updating, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_HeadlessFrame)
    ->ArgNames({"objects", "percent"})
    ->ArgsProduct({{1000, 10000, 100000}, {1, 100}})
    ->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace sb
