// Costs of the key-value store on disk: a read (served from memory), a save of one change
// (one transaction with a full sync), and opening a store of a thousand keys.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "platform/sqlite/sqlite_key_value_store.h"

namespace {

namespace fs = std::filesystem;

class TempStore {
 public:
  explicit TempStore(int keys) {
    std::string pattern = (fs::temp_directory_path() / "sb_store_bench_XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) std::abort();
    dir_ = pattern;
    auto store = sb::SqliteKeyValueStore::Open(File());
    for (int i = 0; i < keys; ++i) store->SetInt("PassengerLevel" + std::to_string(i), i);
  }
  ~TempStore() { fs::remove_all(dir_); }
  fs::path File() const { return dir_ / "store.db"; }

 private:
  fs::path dir_;
};

void BM_GetInt(benchmark::State& state) {
  TempStore temp(1000);
  auto store = sb::SqliteKeyValueStore::Open(temp.File());
  int i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(store->GetInt("PassengerLevel" + std::to_string(i++ % 1000)));
  }
}
BENCHMARK(BM_GetInt);

void BM_SetIntAndSave(benchmark::State& state) {
  TempStore temp(1000);
  auto store = sb::SqliteKeyValueStore::Open(temp.File());
  int i = 0;
  for (auto _ : state) {
    store->SetInt("Curreny", i++);
    store->Save();
  }
}
BENCHMARK(BM_SetIntAndSave)->Unit(benchmark::kMicrosecond);

void BM_Open(benchmark::State& state) {
  TempStore temp(static_cast<int>(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(sb::SqliteKeyValueStore::Open(temp.File()));
}
BENCHMARK(BM_Open)->Arg(1000)->Unit(benchmark::kMicrosecond);

}  // namespace
