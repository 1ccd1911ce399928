// Building the "GamePlay" scene from the content files: reading and checking the content, and
// the whole scene (the town, the car park, the 35 level set-up objects, the buses, the traffic
// and the interface) as the game builds it when a level opens. The scene's size is reported as
// counters: its objects, the memory the process holds once it is built, and what the town and
// the car park give the renderer (the triangles of their models at full detail and their simple
// box, quad, cylinder and sphere shapes).
#include <benchmark/benchmark.h>

#include <malloc.h>

#include <string>

#include "app/game_composition.h"
#include "platform/engine/game_object.h"
#include "platform/engine/world.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/model_library.h"
#include "platform/render/model_renderer.h"
#include "scenes/play_content.h"

namespace sb {
namespace {

// Heap bytes in use, in MiB.
double HeapMiB() {
  const auto m = mallinfo2();
  return static_cast<double>(m.uordblks + m.hblkhd) / (1024.0 * 1024.0);
}

// Adds to the counters what `root` and everything under it draws: model triangles and shapes.
void CountDrawn(const GameObject& root, ModelLibrary& models, benchmark::State& state,
                const std::string& prefix) {
  const auto drawn = root.GetComponentsInChildren<ModelRenderer>(true);
  double triangles = 0;
  for (const ModelRenderer* r : drawn) {
    if (const ModelMesh* mesh = models.Find(r->Model))
      triangles += static_cast<double>(mesh->TriangleCount());
  }
  state.counters[prefix + "_model_tris"] = triangles;
  state.counters[prefix + "_models"] = static_cast<double>(drawn.size());
  state.counters[prefix + "_shapes"] =
      static_cast<double>(root.GetComponentsInChildren<MeshRenderer>(true).size());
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
  ModelLibrary models(ModelLibrary::DefaultDirectory(nullptr, SB_SOURCE_DIR));
  if (const GameObject* city = world.FindObject("CityEnvironment", true))
    CountDrawn(*city, models, state, "town");
  if (const GameObject* park = world.FindObject("CarPark", true))
    CountDrawn(*park, models, state, "car_park");
  for (auto _ : state) world.LoadSceneNow("GamePlay");
}
BENCHMARK(BM_BuildGamePlayScene)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace sb
