// Random request lines against a live headless game: no input may crash it, and every line
// must be answered with one JSON object.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <nlohmann/json.hpp>
#include <string_view>

#include "app/automation/automation_server.h"
#include "app/automation/op_catalog.h"
#include "app/game_composition.h"
#include "app/headless_runner.h"
#include "platform/engine/log.h"

namespace {

struct LiveGame {
  LiveGame() {
    sb::Log::SetLevel(sb::LogLevel::Error);
    sb::GameComposition::Options options;
    options.InMemoryStore = true;
    options.DataDirectory = "/tmp";
    composition = std::make_unique<sb::GameComposition>(std::move(options));
    composition->StartFirstScene();
    // Long frames keep a fuzzed "advance 3600 s" cheap.
    runner = std::make_unique<sb::HeadlessRunner>(composition->GetWorld(), 0.25);
    context = std::make_unique<sb::AutomationContext>(composition->GetWorld(), *runner);
    server = std::make_unique<sb::AutomationServer>(*context);
    sb::OpCatalog::RegisterAll(*server);
  }
  std::unique_ptr<sb::GameComposition> composition;
  std::unique_ptr<sb::HeadlessRunner> runner;
  std::unique_ptr<sb::AutomationContext> context;
  std::unique_ptr<sb::AutomationServer> server;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static auto game = std::make_unique<LiveGame>();  // lives for the whole fuzzing run
  std::string_view input(reinterpret_cast<const char*>(data), size);
  while (!input.empty()) {
    const std::size_t nl = input.find('\n');
    const std::string_view line = input.substr(0, nl);
    const std::string response = game->server->HandleLine(line);
    const auto parsed = nlohmann::json::parse(response, nullptr, false);
    if (!parsed.is_object() || !parsed.contains("ok") || response.find('\n') != std::string::npos) {
      std::abort();
    }
    if (nl == std::string_view::npos) break;
    input.remove_prefix(nl + 1);
  }
  // A quit or a game-side quit ends a session; start the next input from a fresh game.
  if (game->context->EndRequested() || game->runner->Finished()) {
    game.reset();
    game = std::make_unique<LiveGame>();
  }
  return 0;
}
