#pragma once

#include <cstddef>
#include <memory>
#include <string>

#include "platform/engine/service.h"
#include "platform/net/http_request.h"

namespace sb {

// HTTP GET for the game: the feed and the pictures it names. Requests run off the main thread
// and complete at the start of a later frame; a refused address completes as a failure, never
// as an exception.
class HttpClient : public Service {
 public:
  static constexpr std::size_t kTextLimit = 1 << 20;     // a feed is small; more is an error
  static constexpr std::size_t kPictureLimit = 8 << 20;  // bytes of one encoded picture

  virtual std::shared_ptr<HttpRequest> GetText(std::string url) = 0;
  // Downloads and decodes a PNG or JPEG picture.
  virtual std::shared_ptr<HttpRequest> GetPicture(std::string url) = 0;
};

}  // namespace sb
