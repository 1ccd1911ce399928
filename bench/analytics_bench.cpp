// What one analytics event costs: written and flushed to the event file before LogEvent
// returns, so a crash loses nothing already logged.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "platform/analytics/analytics_sdk.h"

namespace {

void BM_LogEventToFile(benchmark::State& state) {
  std::string pattern = (std::filesystem::temp_directory_path() / "sb-bench-XXXXXX").string();
  const std::filesystem::path dir = ::mkdtemp(pattern.data());
  {
    sb::AnalyticsSdk sdk(dir);
    sdk.SetAnalyticsCollectionEnabled(true);
    for (auto _ : state) sdk.LogEvent("startmodePassengerlevel00");
  }
  std::filesystem::remove_all(dir);
}
BENCHMARK(BM_LogEventToFile);

}  // namespace
