#pragma once

#include <memory>
#include <string>

#include "platform/engine/coroutine.h"
#include "platform/ui/picture.h"

namespace sb {

// What a finished request brought back.
struct HttpResult {
  bool Succeeded = false;
  long StatusCode = 0;                         // 0 when no answer came
  std::string Text;                            // the body of a text request
  std::shared_ptr<const sb::Picture> Picture;  // the decoded body of a picture request
  std::string Error;                           // why it failed
};

// One asynchronous GET. The game holds it while it waits; the client completes it on the main
// thread (at the start of a frame), so a sequence can simply wait until IsDone(). Dropping every
// reference abandons the request.
class HttpRequest {
 public:
  enum class Kind { Text, Picture };

  HttpRequest(std::string url, Kind kind) : url_(std::move(url)), kind_(kind) {}

  const std::string& Url() const { return url_; }
  Kind GetKind() const { return kind_; }
  bool IsDone() const { return done_; }
  // What a sequence awaits: `co_await request->Finished();`. It captures only this request,
  // which the awaiting sequence keeps alive.
  WaitUntil Finished() const {
    return WaitUntil{[this] { return done_; }};
  }
  bool Succeeded() const { return done_ && result_.Succeeded; }
  const HttpResult& Result() const { return result_; }
  const std::string& Text() const { return result_.Text; }
  const std::shared_ptr<const sb::Picture>& Picture() const { return result_.Picture; }
  const std::string& Error() const { return result_.Error; }

  // Called by the client, on the main thread, once.
  void Complete(HttpResult result) {
    if (done_) return;
    result_ = std::move(result);
    done_ = true;
  }

 private:
  std::string url_;
  Kind kind_;
  bool done_ = false;
  HttpResult result_;
};

}  // namespace sb
