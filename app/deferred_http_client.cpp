/*
 * Forwards requests and world callbacks to an HTTP client that a shared module makes on the first
 * request. The callbacks test client_ directly and never load anything, so a run without requests
 * leaves the module unopened. When loading throws, requests are parked in refused_ and failed by
 * the next OnFrameStart with the stored reason.
 */
#include "app/deferred_http_client.h"

#include "app/shared_module.h"
#include "platform/engine/log.h"

namespace sb {

DeferredHttpClient::DeferredHttpClient(const Settings& settings) : settings_(settings) {}

// Defined here because destroying module_ needs the complete SharedModule, which the header only
// declares.
DeferredHttpClient::~DeferredHttpClient() = default;

HttpClient* DeferredHttpClient::Client() {
  if (!tried_) {
    // Set before the attempt, so a failed load is not repeated: later requests fail with the same
    // error_.
    tried_ = true;
    try {
      module_ = SharedModule::Open(kModuleFile);
      // The module's function hands over a raw pointer, which client_ owns from here on.
      client_.reset(module_->Function<OpenFunction>(kOpenFunction)(settings_));
    } catch (const std::exception& e) {
      error_ = std::string("the network is not available: ") + e.what();
      Log::Error(error_);
    }
  }
  return client_.get();
}

std::shared_ptr<HttpRequest> DeferredHttpClient::Refuse(std::string url, HttpRequest::Kind kind) {
  auto request = std::make_shared<HttpRequest>(std::move(url), kind);
  refused_.push_back(request);
  return request;
}

std::shared_ptr<HttpRequest> DeferredHttpClient::GetText(std::string url) {
  if (HttpClient* client = Client()) return client->GetText(std::move(url));
  return Refuse(std::move(url), HttpRequest::Kind::Text);
}

std::shared_ptr<HttpRequest> DeferredHttpClient::GetPicture(std::string url) {
  if (HttpClient* client = Client()) return client->GetPicture(std::move(url));
  return Refuse(std::move(url), HttpRequest::Kind::Picture);
}

void DeferredHttpClient::OnFrameStart(World& world) {
  // The list is emptied before the loop, so a request refused while Complete runs joins a fresh
  // list and waits for the next frame.
  for (const auto& request : std::exchange(refused_, {})) {
    request->Complete(
        {.Succeeded = false, .StatusCode = 0, .Text = {}, .Picture = {}, .Error = error_});
  }
  if (client_) client_->OnFrameStart(world);
}

void DeferredHttpClient::OnFixedStep(World& world, double dt) {
  if (client_) client_->OnFixedStep(world, dt);
}
void DeferredHttpClient::OnAfterUpdate(World& world) {
  if (client_) client_->OnAfterUpdate(world);
}
void DeferredHttpClient::OnAfterLateUpdate(World& world) {
  if (client_) client_->OnAfterLateUpdate(world);
}
void DeferredHttpClient::OnRender(World& world) {
  if (client_) client_->OnRender(world);
}
void DeferredHttpClient::OnFrameEnd(World& world) {
  if (client_) client_->OnFrameEnd(world);
}
void DeferredHttpClient::OnObjectDestroyed(World& world, GameObject& object) {
  if (client_) client_->OnObjectDestroyed(world, object);
}
void DeferredHttpClient::OnComponentDestroyed(World& world, Component& component) {
  if (client_) client_->OnComponentDestroyed(world, component);
}
void DeferredHttpClient::OnWorldShutdown(World& world) {
  if (client_) client_->OnWorldShutdown(world);
}

}  // namespace sb
