#pragma once

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/net/http_client.h"

namespace sb {

// An HTTP client that answers from a script instead of the network, for unit tests and
// headless runs. Answers arrive at the start of the next frame, as real ones would; an address
// without a scripted answer fails as a 404. The fetching rules are the real client's.
class ScriptedHttpClient : public HttpClient {
 public:
  explicit ScriptedHttpClient(bool allowInsecure = false) : allowInsecure_(allowInsecure) {}

  void SetText(const std::string& url, std::string text);
  void SetPicture(const std::string& url, Picture picture);
  void SetFailure(const std::string& url, long statusCode, std::string error);
  // While held, requests stay unanswered (a slow network).
  void SetHold(bool hold) { hold_ = hold; }
  // The same for one address only (answers arriving out of order).
  void SetHold(const std::string& url, bool hold);

  std::shared_ptr<HttpRequest> GetText(std::string url) override;
  std::shared_ptr<HttpRequest> GetPicture(std::string url) override;
  void OnFrameStart(World& world) override;

  // Every address asked for, in order, refused ones included.
  const std::vector<std::string>& RequestedUrls() const { return requested_; }
  std::size_t PendingCount() const { return pending_.size(); }

 private:
  std::shared_ptr<HttpRequest> Start(std::string url, HttpRequest::Kind kind);
  HttpResult Answer(const HttpRequest& request) const;

  bool allowInsecure_;
  bool hold_ = false;
  std::set<std::string> heldUrls_;
  std::map<std::string, HttpResult> answers_;
  std::vector<std::shared_ptr<HttpRequest>> pending_;
  std::vector<std::string> requested_;
};

}  // namespace sb
