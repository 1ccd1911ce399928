#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/net/http_client.h"

namespace sb {

class Settings;
class SharedModule;

// The game's HTTPS client, loaded from its module at the first request: the TLS and HTTP
// libraries cost a headless start-up tens of libraries, and many runs never go online. When the
// module cannot be loaded, every request fails (at the next frame, as a network failure would)
// with the loader's reason, and the game carries on offline.
class DeferredHttpClient : public HttpClient {
 public:
  static constexpr const char* kModuleFile = "schoolbus_https.so";
  // The module's one entry point: makes the client from the game's settings.
  using OpenFunction = HttpClient*(const Settings& settings);
  static constexpr const char* kOpenFunction = "SbOpenHttpClient";

  // `settings` is the world's settings service, which outlives this one.
  explicit DeferredHttpClient(const Settings& settings);
  ~DeferredHttpClient() override;

  std::shared_ptr<HttpRequest> GetText(std::string url) override;
  std::shared_ptr<HttpRequest> GetPicture(std::string url) override;
  // True once the module was asked for (loaded or not).
  bool Loaded() const { return tried_; }

  void OnFrameStart(World& world) override;
  void OnFixedStep(World& world, double dt) override;
  void OnAfterUpdate(World& world) override;
  void OnAfterLateUpdate(World& world) override;
  void OnRender(World& world) override;
  void OnFrameEnd(World& world) override;
  void OnObjectDestroyed(World& world, GameObject& object) override;
  void OnComponentDestroyed(World& world, Component& component) override;
  void OnWorldShutdown(World& world) override;

 private:
  HttpClient* Client();
  std::shared_ptr<HttpRequest> Refuse(std::string url, HttpRequest::Kind kind);

  const Settings& settings_;
  bool tried_ = false;
  std::string error_;
  std::unique_ptr<SharedModule> module_;
  std::unique_ptr<HttpClient> client_;  // made by the module; goes before it
  std::vector<std::shared_ptr<HttpRequest>> refused_;
};

}  // namespace sb
