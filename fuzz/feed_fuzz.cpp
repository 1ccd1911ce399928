// Feeds arbitrary bytes to the cross-promotion manager as if they were the downloaded feed:
// parsing, the filtering walk, the self-promotion filter and the choice of a full-screen entry.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>

#include "platform/engine/log.h"
#include "platform/engine/world.h"
#include "platform/headless/headless_operating_system.h"
#include "platform/net/scripted_http_client.h"
#include "platform/pugixml/pugi_xml_parser.h"
#include "services/cp_manager.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const bool quiet = [] {
    sb::Log::SetLevel(sb::LogLevel::Error);
    return true;
  }();
  (void)quiet;
  sb::World world;
  world.Services().Add<sb::XmlParser>(std::make_unique<sb::PugiXmlParser>());
  world.Services().Add<sb::HttpClient>(std::make_unique<sb::ScriptedHttpClient>());
  world.Services().Add<sb::OperatingSystem>(
      std::make_unique<sb::HeadlessOperatingSystem>("com.studio.schoolbus"));
  sb::CPManager& manager = *sb::CPManager::Instance(world);
  const std::string_view feed(reinterpret_cast<const char*>(data), size);
  manager.SetupFromFeed(feed);
  // Every kept entry must hold its three fields.
  for (const auto* list :
       {&manager.BannerIconAdsList, &manager.BannerRectAdsList, &manager.InterstitialAdsList}) {
    for (const auto& entry : *list) {
      if (!entry.Child("identifier") || !entry.Child("imagelink") || !entry.Child("storelink")) {
        __builtin_trap();
      }
    }
  }
  // A second feed replaces the document while the first one's entries are still held.
  manager.SetupFromFeed(feed.substr(0, feed.size() / 2));
  world.Frame(1.0 / 60);
  world.Frame(1.0 / 60);
  return 0;
}
