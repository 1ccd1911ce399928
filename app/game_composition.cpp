#include "app/game_composition.h"

#include "app/deferred_http_client.h"
#include "app/desktop_services.h"

#include "platform/ads/house_ad_network.h"
#include "platform/analytics/analytics_sdk.h"
#include "platform/audio/audio.h"
#include "platform/bullet/bullet_physics.h"
#include "platform/consent/built_in_consent_service.h"
#include "platform/engine/log.h"
#include "platform/headless/headless_audio.h"
#include "platform/headless/headless_operating_system.h"
#include "platform/input/virtual_input.h"
#include "platform/net/scripted_http_client.h"
#include "platform/pugixml/pugi_xml_parser.h"
#include "platform/settings/settings.h"
#include "platform/sqlite/sqlite_key_value_store.h"
#include "platform/store/data_directory.h"
#include "platform/store/data_directory_lock.h"
#include "platform/store/key_value_store.h"
#include "platform/store/memory_key_value_store.h"
#include "platform/tween/tween_manager.h"
#include "platform/ui/canvas_directory.h"
#include "platform/vehicle/vehicle_controls.h"
#include "scenes/scene_list.h"

namespace sb {
namespace {

std::unique_ptr<KeyValueStore> OpenStore(const GameComposition::Options& options,
                                         bool ownsDataDirectory) {
  if (options.InMemoryStore) return std::make_unique<MemoryKeyValueStore>();
  return SqliteKeyValueStore::Open(DataDirectory::StoreFile(options.DataDirectory),
                                   ownsDataDirectory ? SqliteKeyValueStore::Access::ReadWrite
                                                     : SqliteKeyValueStore::Access::ReadOnly);
}

// In-memory runs (unit tests, the fuzzer) never touch the network: their feed requests fail.
std::unique_ptr<HttpClient> OpenHttp(const GameComposition::Options& options,
                                     const Settings& settings) {
  if (options.InMemoryStore || options.Offline) return std::make_unique<ScriptedHttpClient>();
  if (options.OpenHttp) return options.OpenHttp(settings);
  return std::make_unique<DeferredHttpClient>(settings);
}

}  // namespace

GameComposition::GameComposition(Options options)
    : options_(std::move(options)),
      lock_(options_.InMemoryStore ? nullptr : DataDirectoryLock::Acquire(options_.DataDirectory)),
      world_(std::make_unique<World>()) {
  if (!OwnsDataDirectory()) {
    const std::string holder = lock_->Holder().empty() ? "" : " (" + lock_->Holder() + ")";
    Log::Error("Another game" + holder + " is using the data directory '" +
               options_.DataDirectory.string() +
               "': this game plays its saved progress but saves nothing");
  }
  world_->GetRandom().Seed(options_.Seed);
  AddServices();
  SceneList::RegisterAll(*world_);
}

GameComposition::~GameComposition() {
  Shutdown();
}

// One line per service, in the order they take part in a frame. A later service may use an
// earlier one (they are torn down last-added first).
void GameComposition::AddServices() {
  World& w = *world_;
  auto& settings = w.Services().Add<Settings>(std::make_unique<Settings>(options_.Settings));
  w.Services().Add<KeyValueStore>(OpenStore(options_, OwnsDataDirectory()));
  DesktopServices* desktop = options_.Desktop;
  if (desktop) {
    w.Services().Add<OperatingSystem>(desktop->MakeOperatingSystem(settings));
    w.Services().Add<Audio>(desktop->MakeAudio());
  } else {
    w.Services().Add<OperatingSystem>(
        std::make_unique<HeadlessOperatingSystem>(settings.GetString("app.identifier")));
    w.Services().Add<Audio>(std::make_unique<HeadlessAudio>());
  }
  // In-memory runs (unit tests, the fuzzer) leave no analytics or crash files behind, nor does
  // a game that does not own the data directory.
  w.Services().Add<AnalyticsSdk>(std::make_unique<AnalyticsSdk>(
      options_.InMemoryStore || !OwnsDataDirectory() ? std::filesystem::path()
                                                     : options_.DataDirectory));
  // Input before the vehicle controls, which read it at the start of each frame.
  if (desktop && !options_.ScriptedInput) {
    w.Services().Add<Input>(desktop->MakeInput());
  } else {
    w.Services().Add<Input>(std::make_unique<VirtualInput>());
  }
  w.Services().Add<CanvasDirectory>(std::make_unique<CanvasDirectory>());
  w.Services().Add<VehicleControls>(std::make_unique<VehicleControls>());
  w.Services().Add<Physics>(std::make_unique<BulletPhysics>());
  w.Services().Add<TweenManager>(std::make_unique<TweenManager>(w));
  w.Services().Add<AdsSdk>(std::make_unique<HouseAdNetwork>(w));
  w.Services().Add<ConsentSdk>(std::make_unique<BuiltInConsentService>(w));
  w.Services().Add<XmlParser>(std::make_unique<PugiXmlParser>());
  w.Services().Add<HttpClient>(OpenHttp(options_, settings));
  // Drawing comes last in the frame, after every service has had its say.
  if (desktop) desktop->AddPresentation(w);
}

bool GameComposition::OwnsDataDirectory() const {
  return lock_ == nullptr || lock_->IsHeld();
}

void GameComposition::StartFirstScene() {
  if (world_->SceneCount() > 0) world_->LoadSceneNow(world_->SceneNameAt(0));
}

void GameComposition::Shutdown() {
  if (!world_) return;
  if (auto* store = world_->Services().Get<KeyValueStore>()) store->Save();
  world_.reset();
}

}  // namespace sb
