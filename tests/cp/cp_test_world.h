#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/engine/world.h"
#include "platform/headless/headless_operating_system.h"
#include "platform/net/scripted_http_client.h"
#include "platform/pugixml/pugi_xml_parser.h"
#include "platform/settings/settings.h"
#include "services/cp_manager.h"

namespace sb::test {

inline constexpr const char* kOwnId = "com.studio.schoolbus";

// A world with a scripted network, the XML parser and a recording operating system.
struct CpTestWorld {
  // Must stay the first member: the references below are initialised from its services, in order
  // of declaration.
  World world;
  Settings& settings = world.Services().Add<Settings>(std::make_unique<Settings>());
  ScriptedHttpClient& http =
      world.Services().Add<HttpClient>(std::make_unique<ScriptedHttpClient>());
  HeadlessOperatingSystem& os =
      world.Services().Add<OperatingSystem>(std::make_unique<HeadlessOperatingSystem>(kOwnId));

  CpTestWorld() { world.Services().Add<XmlParser>(std::make_unique<PugiXmlParser>()); }

  // Creates the manager on the first call and returns the same one later, so settings it reads at
  // creation must be set before.
  CPManager& Manager() { return *CPManager::Instance(world); }
  void Frames(int n, double dt = 1.0 / 60) {
    for (int i = 0; i < n; ++i) world.Frame(dt);
  }
  // A small picture that says which address it came from.
  void ServePicture(const std::string& url) {
    Picture p;
    p.Width = 2;
    p.Height = 2;
    // 2 × 2 pixels of four bytes each make 16 bytes.
    p.Pixels.assign(16, 255);
    p.Label = url;
    http.SetPicture(url, std::move(p));
  }
};

// "<ad>…</ad>" with the three fields.
inline std::string Ad(const std::string& id, const std::string& image, const std::string& store) {
  // The arguments are pasted in unescaped, so a test can pass markup, but a plain "&" would make
  // the feed invalid XML.
  return "<ad><identifier>" + id + "</identifier><imagelink>" + image + "</imagelink><storelink>" +
         store + "</storelink></ad>";
}

inline std::vector<std::string> Identifiers(const std::vector<XmlNode>& entries) {
  std::vector<std::string> ids;
  for (const auto& e : entries) ids.push_back(CPManager::FieldOf(e, "identifier"));
  return ids;
}

}  // namespace sb::test
