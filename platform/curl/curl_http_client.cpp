/*
 * Fetches text and pictures over HTTP on a worker thread and hands the outcomes back at frame
 * start. Start checks the URL and queues a job in incoming_; Run takes it, Begin sets up its curl
 * handle, and Conclude turns the ended transfer into a result that Finish puts in finished_ for
 * OnFrameStart. mutex_ guards these two queues. While the worker runs, other threads use the multi
 * handle only to wake it. Jobs hold weak references, so letting go of a request cancels its
 * transfer.
 */
#include "platform/curl/curl_http_client.h"

#include <curl/curl.h>

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <mutex>
#include <sstream>

#include "platform/engine/log.h"
#include "platform/os/url_rules.h"
#include "platform/settings/settings.h"

namespace sb {
namespace {

CURLM* Multi(void* m) {
  return static_cast<CURLM*>(m);
}

// The global set-up is shared by the whole process, so several clients must not repeat it.
void GlobalInit() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// A certificate bundle is a few hundred kilobytes; anything far larger is not one.
constexpr off_t kMaxCertificateBytes = 8 << 20;
// A day: longer than any transfer may sensibly wait, and far inside what a long holds in ms.
constexpr double kMaxTimeoutSeconds = 86400;

// Reads a regular file of at most kMaxCertificateBytes. A directory, a device (/dev/zero)
// or a FIFO (whose open would wait for a writer) is refused with a reason, never read.
bool ReadFile(const std::string& path, std::string& out, std::string& reason) {
  // O_NONBLOCK keeps the open of a FIFO from waiting, and O_NOCTTY keeps a terminal from becoming
  // the controlling one. The checks below use the open descriptor, so they concern the same file
  // that is read even if the path is replaced meanwhile.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) {
    reason = std::strerror(errno);
    return false;
  }
  struct stat info {};
  bool ok = ::fstat(fd, &info) == 0;
  if (!ok) {
    reason = std::strerror(errno);
  } else if (!S_ISREG(info.st_mode)) {
    reason = "not a regular file";
    ok = false;
  } else if (info.st_size > kMaxCertificateBytes) {
    reason = "larger than " + std::to_string(kMaxCertificateBytes >> 20) + " MB";
    ok = false;
  }
  out.clear();
  std::array<char, 65536> buffer{};
  // The size is counted again here because the file can grow after fstat. Exactly 8388608 bytes
  // still pass; one more is refused.
  while (ok) {
    const ssize_t n = ::read(fd, buffer.data(), buffer.size());
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      reason = std::strerror(errno);
      ok = false;
    } else if (n == 0) {
      break;
    } else if (out.size() + static_cast<std::size_t>(n) >
               static_cast<std::size_t>(kMaxCertificateBytes)) {
      reason = "grew past " + std::to_string(kMaxCertificateBytes >> 20) + " MB while read";
      ok = false;
    } else {
      out.append(buffer.data(), static_cast<std::size_t>(n));
    }
  }
  ::close(fd);
  return ok;
}

// Clamping before the cast keeps the result within a 32-bit long: a day is 86400000 ms. Zero, a
// negative number and NaN all fail the comparison and give 0.
long Milliseconds(double seconds) {
  return seconds > 0 ? static_cast<long>(std::min(seconds, kMaxTimeoutSeconds) * 1000) : 0;
}

// The transfer's sockets are not handed to programs the game starts (the system's opener).
curl_socket_t OpenSocket(void* /*data*/, curlsocktype /*purpose*/, curl_sockaddr* address) {
  return ::socket(address->family, address->socktype | SOCK_CLOEXEC, address->protocol);
}

// A time-out of 0 or less would be no time-out at all: a stalled server would hold a request
// for ever. Such a value (or one that is not a number) reads as the default.
double TimeoutFrom(const Settings& settings, const char* key, double fallback) {
  // For example 0.5 is kept, 100000 is cut to 86400, and -5, NaN or infinity give the fallback
  // with a warning.
  const double value = settings.GetNumber(key, fallback);
  if (std::isfinite(value) && value > 0) return std::min(value, kMaxTimeoutSeconds);
  Log::Warning("HTTP: setting \"" + std::string(key) + "\" must be above 0 seconds; using " +
               std::to_string(static_cast<int>(fallback)) + " s");
  return fallback;
}

}  // namespace

// One GET in progress. Curl holds raw pointers to this object and its error buffer, so it must
// stay at one address, which is why it lives behind a unique_ptr. Its handle must leave the multi
// handle before the destructor frees it.
struct CurlHttpClient::Transfer {
  Job Work;
  CURL* Easy = nullptr;
  std::string Body;
  std::size_t Limit = 0;
  // Curl reports the abort from Write as a plain write error; this flag lets Conclude name the
  // real cause.
  bool OverLimit = false;
  char ErrorText[CURL_ERROR_SIZE] = {};

  ~Transfer() {
    if (Easy) curl_easy_cleanup(Easy);
  }

  // Runs on the worker, inside curl_multi_perform, once per chunk. With a limit of 100 and 90
  // bytes held, a chunk of 10 fits and one of 11 ends the transfer.
  static size_t Write(char* data, size_t size, size_t count, void* self) {
    auto& t = *static_cast<Transfer*>(self);
    const size_t n = size * count;
    // Fail the transfer rather than grow: the cap holds for decompressed bytes too.
    if (t.Body.size() + n > t.Limit) {
      t.OverLimit = true;
      return CURL_WRITEFUNC_ERROR;
    }
    t.Body.append(data, n);
    return n;
  }
};

// Options without a setting, such as the size limits and the redirect count, keep their defaults;
// the default time-outs also serve as fallbacks.
CurlHttpClient::Options CurlHttpClient::Options::FromSettings(const Settings& settings) {
  Options o;
  o.ConnectTimeout = TimeoutFrom(settings, "net.connect_timeout", o.ConnectTimeout);
  o.TotalTimeout = TimeoutFrom(settings, "net.total_timeout", o.TotalTimeout);
  o.CaFile = settings.GetString("net.ca_file");
  o.AllowInsecure = settings.GetBool("net.allow_insecure", false);
  return o;
}

CurlHttpClient::CurlHttpClient(Options options, std::unique_ptr<ImageDecoder> decoder)
    : options_(std::move(options)), decoder_(std::move(decoder)) {
  // The order matters: the global set-up comes before the first curl handle, and caBundle_ is
  // filled before the worker starts, since Begin reads it without a lock.
  GlobalInit();
  LoadCertificateAuthorities();
  multi_ = curl_multi_init();
  if (!multi_) {
    Log::Error("HTTP: cannot start the transfer engine; every request will fail");
    // With stop_ set, Start answers requests itself and does not reach curl_multi_wakeup with a
    // null handle.
    stop_ = true;
    return;
  }
  worker_ = std::thread([this] { Run(); });
}

CurlHttpClient::~CurlHttpClient() {
  // The worker must be joined before the multi handle is freed, because Run still removes its
  // transfers from it on the way out.
  Stop();
  if (multi_) curl_multi_cleanup(Multi(multi_));
}

void CurlHttpClient::LoadCertificateAuthorities() {
  // caBundle_ then stays empty and Begin leaves curl's own default authorities in place.
  if (options_.CaFile.empty()) return;
  std::string extra;
  std::string reason;
  if (!ReadFile(options_.CaFile, extra, reason)) {
    Log::Error("HTTP: cannot read the certificate authority file " + options_.CaFile + " (" +
               reason + "); it is ignored");
    return;
  }
  // Trust the extra authority in addition to the system's, not instead of them.
  std::string system;
  // This handle makes no transfer; it only tells where curl's default authority file is.
  if (CURL* probe = curl_easy_init()) {
    char* path = nullptr;
    if (curl_easy_getinfo(probe, CURLINFO_CAINFO, &path) == CURLE_OK && path)
      ReadFile(path, system, reason);
    curl_easy_cleanup(probe);
  }
  // The newline keeps the last line of the first bundle apart from the first line of the second
  // when the file does not end with one.
  caBundle_ = system + "\n" + extra;
}

void CurlHttpClient::Stop() {
  // The exchange lets the first call do the waking. A later one, such as the destructor's after
  // OnWorldShutdown, finds nothing left to join.
  if (stop_.exchange(true)) {
    if (worker_.joinable()) worker_.join();
    return;
  }
  if (multi_) curl_multi_wakeup(Multi(multi_));
  if (worker_.joinable()) worker_.join();
}

std::shared_ptr<HttpRequest> CurlHttpClient::GetText(std::string url) {
  return Start(std::move(url), HttpRequest::Kind::Text);
}

std::shared_ptr<HttpRequest> CurlHttpClient::GetPicture(std::string url) {
  return Start(std::move(url), HttpRequest::Kind::Picture);
}

// The caller gets a request in each case. A refusal also goes through finished_, so it too
// completes at a frame start and not inside this call.
std::shared_ptr<HttpRequest> CurlHttpClient::Start(std::string url, HttpRequest::Kind kind) {
  auto request = std::make_shared<HttpRequest>(url, kind);
  const auto rule = UrlRules::ForFetching(url, options_.AllowInsecure);
  if (!rule.Allowed) {
    Log::Warning("HTTP: refused to fetch " + url + ": " + rule.Reason);
    HttpResult refused;
    refused.Error = "refused: " + rule.Reason;
    Finish(request, std::move(refused));
    return request;
  }
  if (stop_) {
    HttpResult stopped;
    stopped.Error = "the HTTP client has stopped";
    Finish(request, std::move(stopped));
    return request;
  }
  {
    std::lock_guard lock(mutex_);
    incoming_.push_back({request, std::move(url), kind});
  }
  // A wake-up sent while the worker is busy makes its next poll return at once, so a job queued
  // just after the swap does not wait out the poll.
  curl_multi_wakeup(Multi(multi_));
  return request;
}

// Called from the worker and from Start. It takes mutex_, which is not recursive, so the caller
// must not hold it.
void CurlHttpClient::Finish(std::weak_ptr<HttpRequest> request, HttpResult result) {
  std::lock_guard lock(mutex_);
  finished_.emplace_back(std::move(request), std::move(result));
}

void CurlHttpClient::OnFrameStart(World& /*world*/) {
  std::vector<std::pair<std::weak_ptr<HttpRequest>, HttpResult>> due;
  {
    std::lock_guard lock(mutex_);
    // Completing happens outside the lock: a completion that starts another fetch takes mutex_
    // again in Start and would deadlock. Results whose request is gone are discarded.
    due.swap(finished_);
  }
  for (auto& [weak, result] : due) {
    if (auto request = weak.lock()) request->Complete(std::move(result));
  }
}

void CurlHttpClient::OnWorldShutdown(World& /*world*/) {
  Stop();
}

std::unique_ptr<CurlHttpClient::Transfer> CurlHttpClient::Begin(Job job) {
  auto t = std::make_unique<Transfer>();
  t->Work = std::move(job);
  t->Limit = t->Work.Kind == HttpRequest::Kind::Text ? options_.TextLimit : options_.PictureLimit;
  t->Easy = curl_easy_init();
  if (!t->Easy) return nullptr;
  CURL* e = t->Easy;
  const char* protocols = options_.AllowInsecure ? "http,https" : "https";
  curl_easy_setopt(e, CURLOPT_URL, t->Work.Url.c_str());
  curl_easy_setopt(e, CURLOPT_OPENSOCKETFUNCTION, &OpenSocket);
  curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, protocols);
  // Redirects get the same list, so an https address cannot lead to plain http unless insecure
  // fetching is allowed.
  curl_easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, protocols);
  curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(e, CURLOPT_MAXREDIRS, options_.MaxRedirects);
  curl_easy_setopt(e, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(e, CURLOPT_SSL_VERIFYHOST, 2L);
  if (!caBundle_.empty()) {
    // NOCOPY makes curl read caBundle_ in place, so the string must not change while transfers
    // exist.
    curl_blob blob{caBundle_.data(), caBundle_.size(), CURL_BLOB_NOCOPY};
    curl_easy_setopt(e, CURLOPT_CAINFO_BLOB, &blob);
  }
  curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, Milliseconds(options_.ConnectTimeout));
  curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, Milliseconds(options_.TotalTimeout));
  // Ends the transfer early when the server announces too large a size; Write catches bodies that
  // announce none or grow when decompressed.
  curl_easy_setopt(e, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(t->Limit));
  curl_easy_setopt(e, CURLOPT_ACCEPT_ENCODING, "");
  // Keeps curl from using signals for its time-outs, which would be unsafe in a program with
  // several threads.
  curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
  // Abandoning a transfer must not wait for a name lookup that hangs.
  curl_easy_setopt(e, CURLOPT_QUICK_EXIT, 1L);
  curl_easy_setopt(e, CURLOPT_USERAGENT, "schoolbus");
  curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, &Transfer::Write);
  curl_easy_setopt(e, CURLOPT_WRITEDATA, t.get());
  curl_easy_setopt(e, CURLOPT_ERRORBUFFER, t->ErrorText);
  curl_easy_setopt(e, CURLOPT_PRIVATE, t.get());
  return t;
}

HttpResult CurlHttpClient::Conclude(Transfer& t, int curlCode) {
  HttpResult r;
  long status = 0;
  curl_easy_getinfo(t.Easy, CURLINFO_RESPONSE_CODE, &status);
  r.StatusCode = status;
  const auto code = static_cast<CURLcode>(curlCode);
  // The size check comes first, or an abort by Write would be reported as a general write error.
  if (t.OverLimit || code == CURLE_FILESIZE_EXCEEDED) {
    r.Error = "response larger than " + std::to_string(t.Limit) + " bytes";
  } else if (code != CURLE_OK) {
    r.Error = curl_easy_strerror(code);
    if (t.ErrorText[0]) r.Error += std::string(": ") + t.ErrorText;
  } else if (status < 200 || status > 299) {
    r.Error = "HTTP " + std::to_string(status);
  } else if (t.Work.Kind == HttpRequest::Kind::Text) {
    r.Succeeded = true;
    r.Text = std::move(t.Body);
  } else if (!decoder_) {
    r.Error = "no picture decoder";
  } else {
    // Decoding runs on the worker, so a large picture holds up the other transfers but not the
    // frame.
    auto decoded =
        decoder_->Decode({reinterpret_cast<const std::uint8_t*>(t.Body.data()), t.Body.size()});
    r.Succeeded = decoded.Picture != nullptr;
    r.Picture = std::move(decoded.Picture);
    r.Error = std::move(decoded.Error);
  }
  if (!r.Succeeded) Log::Info("HTTP: GET " + t.Work.Url + " failed: " + r.Error);
  return r;
}

void CurlHttpClient::Run() {
  CURLM* multi = Multi(multi_);
  std::vector<std::unique_ptr<Transfer>> active;
  // The handle is removed first because erasing destroys the Transfer, which frees it. Later
  // entries move down by one, so loops that drop several walk backwards.
  auto drop = [&](std::size_t i) {
    curl_multi_remove_handle(multi, active[i]->Easy);
    active.erase(active.begin() + static_cast<std::ptrdiff_t>(i));
  };
  while (!stop_) {
    std::vector<Job> jobs;
    {
      std::lock_guard lock(mutex_);
      jobs.swap(incoming_);
    }
    for (auto& job : jobs) {
      if (job.Request.expired()) continue;  // nobody waits for it any more
      // Copied before the job is moved into Begin, since a failed start must still reach the
      // request.
      auto weak = job.Request;
      auto t = Begin(std::move(job));
      if (!t) {
        Finish(std::move(weak), {false, 0, "", nullptr, "cannot start a transfer"});
        continue;
      }
      curl_multi_add_handle(multi, t->Easy);
      active.push_back(std::move(t));
    }
    for (std::size_t i = active.size(); i-- > 0;) {
      if (active[i]->Work.Request.expired()) drop(i);
    }
    int running = 0;
    curl_multi_perform(multi, &running);
    int left = 0;
    while (CURLMsg* msg = curl_multi_info_read(multi, &left)) {
      if (msg->msg != CURLMSG_DONE) continue;
      for (std::size_t i = 0; i < active.size(); ++i) {
        if (active[i]->Easy != msg->easy_handle) continue;
        // Conclude reads the message's result before drop, because removing the handle invalidates
        // the message.
        Finish(active[i]->Work.Request, Conclude(*active[i], msg->data.result));
        drop(i);
        break;
      }
    }
    // Stop may have been called during the transfers or a decode; checking again avoids one more
    // poll.
    if (stop_) break;
    // Sleeps until a socket is ready, a curl timer is due, a wake-up comes or a second has passed.
    // Letting go of a request sends no wake-up, so on a quiet connection this bound decides when
    // its transfer is dropped.
    curl_multi_poll(multi, nullptr, 0, 1000, nullptr);
  }
  for (std::size_t i = active.size(); i-- > 0;) drop(i);
}

}  // namespace sb
