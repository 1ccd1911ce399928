/*
 * Serves HTTP requests from answers stored in memory by URL, without using the network. A request
 * is only queued when made; OnFrameStart completes it later, and the answer is looked up at that
 * moment, so one scripted after the request but before that frame still counts.
 */
#include "platform/net/scripted_http_client.h"

#include "platform/os/url_rules.h"

namespace sb {

// Texts, pictures and failures share one table, so the latest call for a URL replaces whatever was
// set before.
void ScriptedHttpClient::SetText(const std::string& url, std::string text) {
  HttpResult r;
  r.Succeeded = true;
  r.StatusCode = 200;
  r.Text = std::move(text);
  answers_[url] = std::move(r);
}

void ScriptedHttpClient::SetPicture(const std::string& url, Picture picture) {
  HttpResult r;
  r.Succeeded = true;
  r.StatusCode = 200;
  r.Picture = std::make_shared<const Picture>(std::move(picture));
  answers_[url] = std::move(r);
}

void ScriptedHttpClient::SetFailure(const std::string& url, long statusCode, std::string error) {
  HttpResult r;
  r.StatusCode = statusCode;
  r.Error = std::move(error);
  answers_[url] = std::move(r);
}

std::shared_ptr<HttpRequest> ScriptedHttpClient::GetText(std::string url) {
  return Start(std::move(url), HttpRequest::Kind::Text);
}

std::shared_ptr<HttpRequest> ScriptedHttpClient::GetPicture(std::string url) {
  return Start(std::move(url), HttpRequest::Kind::Picture);
}

std::shared_ptr<HttpRequest> ScriptedHttpClient::Start(std::string url, HttpRequest::Kind kind) {
  // Recorded before the URL is moved into the request, and before any check, so refused and
  // unknown addresses are listed too.
  requested_.push_back(url);
  auto request = std::make_shared<HttpRequest>(std::move(url), kind);
  pending_.push_back(request);
  return request;
}

HttpResult ScriptedHttpClient::Answer(const HttpRequest& request) const {
  // The address rules come before the table: a refused URL fails with status 0 even if an answer
  // is scripted for it.
  if (auto rule = UrlRules::ForFetching(request.Url(), allowInsecure_); !rule.Allowed) {
    HttpResult refused;
    refused.Error = "refused: " + rule.Reason;
    return refused;
  }
  auto it = answers_.find(request.Url());
  if (it == answers_.end()) {
    HttpResult missing;
    missing.StatusCode = 404;
    missing.Error = "HTTP 404";
    return missing;
  }
  HttpResult r = it->second;
  // A text answer asked for as a picture (or the other way round) is a failed decode.
  if (r.Succeeded && (request.GetKind() == HttpRequest::Kind::Picture) != (r.Picture != nullptr)) {
    // The scripted status is kept, so this failure can carry a 200. Scripted failures skip this
    // test and come back unchanged for either kind.
    return {false, r.StatusCode, "", nullptr, "unexpected content"};
  }
  return r;
}

void ScriptedHttpClient::SetHold(const std::string& url, bool hold) {
  if (hold) {
    heldUrls_.insert(url);
  } else {
    heldUrls_.erase(url);
  }
}

void ScriptedHttpClient::OnFrameStart(World& /*world*/) {
  if (hold_) return;
  // The queue is emptied first so that held requests can go back into it during the loop, in their
  // old order, to be tried again next frame.
  auto due = std::move(pending_);
  pending_.clear();
  for (auto& request : due) {
    if (heldUrls_.count(request->Url())) {
      pending_.push_back(std::move(request));
    } else {
      request->Complete(Answer(*request));
    }
  }
}

}  // namespace sb
