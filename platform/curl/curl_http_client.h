#pragma once

#include <atomic>
#include <cstddef>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "platform/image/image_decoder.h"
#include "platform/net/http_client.h"

namespace sb {

class Settings;

// HTTP GET on libcurl. One worker thread runs every transfer at once; results wait in a locked
// queue until the next frame starts and are completed there, on the main thread. HTTPS always
// verifies the peer and the host; other schemes are refused unless insecure fetching is allowed.
// At shutdown the worker is woken and joined at once: a transfer in flight is abandoned.
class CurlHttpClient : public HttpClient {
 public:
  struct Options {
    double ConnectTimeout = 10;  // seconds
    double TotalTimeout = 30;    // seconds, the whole transfer
    long MaxRedirects = 5;
    std::size_t TextLimit = kTextLimit;
    std::size_t PictureLimit = kPictureLimit;
    std::string CaFile;  // an extra certificate authority, trusted next to the system's
    bool AllowInsecure = false;

    // "net.connect_timeout", "net.total_timeout", "net.ca_file", "net.allow_insecure".
    static Options FromSettings(const Settings& settings);
  };

  CurlHttpClient(Options options, std::unique_ptr<ImageDecoder> decoder);
  CurlHttpClient(const CurlHttpClient&) = delete;
  CurlHttpClient& operator=(const CurlHttpClient&) = delete;
  ~CurlHttpClient() override;

  std::shared_ptr<HttpRequest> GetText(std::string url) override;
  std::shared_ptr<HttpRequest> GetPicture(std::string url) override;

  void OnFrameStart(World& world) override;
  void OnWorldShutdown(World& world) override;

  // Stops the worker; later requests fail at once.
  void Stop();

 private:
  struct Job {
    std::weak_ptr<HttpRequest> Request;
    std::string Url;
    HttpRequest::Kind Kind;
  };
  struct Transfer;

  std::shared_ptr<HttpRequest> Start(std::string url, HttpRequest::Kind kind);
  void Finish(std::weak_ptr<HttpRequest> request, HttpResult result);
  void Run();
  std::unique_ptr<Transfer> Begin(Job job);
  HttpResult Conclude(Transfer& transfer, int curlCode);
  void LoadCertificateAuthorities();

  Options options_;
  std::unique_ptr<ImageDecoder> decoder_;
  std::string caBundle_;   // the system's authorities and the extra one, when one is given
  void* multi_ = nullptr;  // CURLM*, kept out of this header

  std::mutex mutex_;
  std::vector<Job> incoming_;
  std::vector<std::pair<std::weak_ptr<HttpRequest>, HttpResult>> finished_;
  std::atomic<bool> stop_{false};
  std::thread worker_;
};

}  // namespace sb
