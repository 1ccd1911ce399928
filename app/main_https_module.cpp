// The HTTPS client as a module of its own, loaded by the game at its first request (see
// DeferredHttpClient), so that runs that stay offline never load the TLS libraries.
#include "app/deferred_http_client.h"
#include "platform/curl/curl_http_client.h"
#include "platform/stb/stb_image_decoder.h"

extern "C" sb::HttpClient* SbOpenHttpClient(const sb::Settings& settings) {
  return std::make_unique<sb::CurlHttpClient>(sb::CurlHttpClient::Options::FromSettings(settings),
                                              std::make_unique<sb::StbImageDecoder>())
      .release();
}

// The entry point has the type the game calls it with.
static_assert(std::is_same_v<decltype(SbOpenHttpClient), sb::DeferredHttpClient::OpenFunction>);
