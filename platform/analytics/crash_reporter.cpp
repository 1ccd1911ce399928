/*
 * Turns a fatal signal or a call to std::terminate into a text report on disk. The CrashReporter
 * methods format the directory and the keys ahead of time and publish raw pointers to them through
 * atomics; the signal handler loads those pointers and takes no lock. gReported lets one report
 * through per process, whichever handler gets there first. The methods that touch the installed
 * handlers take gInstallMutex first and mutex_ second where they need both; keep that order to
 * avoid a deadlock.
 */
#include "platform/analytics/crash_reporter.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <exception>
#include <utility>

namespace sb {
namespace {

// A crash handler is process-wide by nature: this is the one state the reporter keeps outside
// an object. Everything in it is either atomic or formatted before it is published.
constexpr int kFatalSignals[] = {SIGSEGV, SIGABRT, SIGFPE, SIGILL, SIGBUS};
constexpr int kSignalCount = sizeof kFatalSignals / sizeof kFatalSignals[0];

// The reporter whose texts are published. It is compared with `this` to decide who may change or
// remove the handlers.
std::atomic<const CrashReporter*> gOwner{nullptr};
std::atomic<const char*> gDirectory{nullptr};
std::atomic<const char*> gKeys{nullptr};
std::atomic<int> gReported{0};
// What was installed before us, filled by Install and put back by Uninstall.
struct sigaction gPreviousActions[kSignalCount];
std::terminate_handler gPreviousTerminate = nullptr;
bool gInstalled = false;
std::mutex gInstallMutex;

// Null counts as empty, so WriteText can be handed gKeys before anything is published.
std::size_t Length(const char* text) {
  return text ? std::strlen(text) : 0;
}

// write may take only part of the text, so the loop goes on from where it stopped. An interrupted
// call is repeated; any other failure ends the output, as a dying process has nobody to tell.
void WriteAll(int fd, const char* text, std::size_t size) {
  while (size > 0) {
    const ssize_t n = ::write(fd, text, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    text += n;
    size -= static_cast<std::size_t>(n);
  }
}
void WriteText(int fd, const char* text) {
  WriteAll(fd, text, Length(text));
}

// Decimal digits of `value` into `out`; returns the end. Signal-safe.
char* AppendNumber(char* out, char* end, long long value) {
  char digits[24];
  int n = 0;
  bool negative = value < 0;
  // Negated as unsigned, because the most negative long long has no positive counterpart and
  // negating it directly would overflow.
  unsigned long long v = negative ? 0ULL - static_cast<unsigned long long>(value) : value;
  // Digits come out lowest first and are copied back in reverse: 305 is stored as 5, 0, 3. The
  // body runs once even for 0, which gives "0".
  do {
    digits[n++] = static_cast<char>('0' + v % 10);
    v /= 10;
  } while (v != 0 && n < 23);
  if (negative && out < end) *out++ = '-';
  while (n > 0 && out < end) *out++ = digits[--n];
  return out;
}

char* AppendText(char* out, char* end, const char* text) {
  while (text && *text && out < end) *out++ = *text++;
  return out;
}

// Opens a new report file; never overwrites an earlier report. Signal-safe.
int OpenReport(long long seconds) {
  const char* directory = gDirectory.load();
  if (!directory) return -1;
  // A second crash in the same second gets a suffix: crash-1700000000.txt, then
  // crash-1700000000-1.txt, up to -99.
  for (int attempt = 0; attempt < 100; ++attempt) {
    char path[4096];
    // One byte is held back for the terminating null.
    char* end = path + sizeof path - 1;
    char* p = AppendText(path, end, directory);
    p = AppendText(p, end, "/crash-");
    p = AppendNumber(p, end, seconds);
    if (attempt > 0) {
      p = AppendText(p, end, "-");
      p = AppendNumber(p, end, attempt);
    }
    p = AppendText(p, end, ".txt");
    if (p >= end) return -1;  // the path does not fit: write nothing rather than elsewhere
    *p = '\0';
    // O_EXCL makes an existing file fail with EEXIST, which moves on to the next suffix. Other
    // errors would repeat for each name, so they end the search at once.
    const int fd = ::open(path, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  return -1;
}

// Signal-safe: clock_gettime, open, write, close.
void WriteReport(const char* reason, const char* detail) {
  timespec now{};
  ::clock_gettime(CLOCK_REALTIME, &now);
  const int fd = OpenReport(now.tv_sec);
  if (fd < 0) return;
  char line[64];
  char* end = line + sizeof line;
  WriteText(fd, "crash report\nreason: ");
  WriteText(fd, reason);
  if (detail && *detail) {
    WriteText(fd, ": ");
    WriteText(fd, detail);
  }
  WriteText(fd, "\ntime: ");
  char* p = AppendNumber(line, end, now.tv_sec);
  // The buffer holds no terminating null, so the length comes from the end AppendNumber returned.
  WriteAll(fd, line, static_cast<std::size_t>(p - line));
  WriteText(fd, "\npid: ");
  p = AppendNumber(line, end, ::getpid());
  WriteAll(fd, line, static_cast<std::size_t>(p - line));
  WriteText(fd, "\ncustom keys:\n");
  WriteText(fd, gKeys.load());
  ::close(fd);
}

const char* SignalName(int signal) {
  switch (signal) {
    case SIGSEGV:
      return "SIGSEGV";
    case SIGABRT:
      return "SIGABRT";
    case SIGFPE:
      return "SIGFPE";
    case SIGILL:
      return "SIGILL";
    case SIGBUS:
      return "SIGBUS";
  }
  return "unknown";
}

void OnFatalSignal(int signal) {
  // The exchange lets a single caller see 0, so a crash inside WriteReport or on a second thread
  // skips straight to the default action.
  if (gReported.exchange(1) == 0) WriteReport("fatal signal", SignalName(signal));
  // Die of the same signal, as the system would have without us.
  struct sigaction fallback {};
  fallback.sa_handler = SIG_DFL;
  sigemptyset(&fallback.sa_mask);
  ::sigaction(signal, &fallback, nullptr);
  ::raise(signal);
}

void OnTerminate() {
  if (gReported.exchange(1) == 0) {
    const char* reason = "uncaught exception";
    std::string detail;
    // Rethrowing is how the text of the exception is reached. A null pointer here means terminate
    // was called with no exception being handled.
    if (std::exception_ptr error = std::current_exception()) {
      try {
        std::rethrow_exception(error);
      } catch (const std::exception& e) {
        detail = e.what();
      } catch (...) {
        detail = "of unknown type";
      }
    } else {
      reason = "terminate without an active exception";
    }
    WriteReport(reason, detail.c_str());
  }
  // abort raises SIGABRT, which enters OnFatalSignal; gReported is already set, so that handler
  // only restores the default action and ends the process.
  std::abort();
}

void Install() {
  // A second pass would save our own handlers as the previous ones, and Uninstall would then put
  // them back instead of removing them.
  if (gInstalled) return;
  struct sigaction action {};
  action.sa_handler = OnFatalSignal;
  sigemptyset(&action.sa_mask);
  // Keeps the signal unblocked while its handler runs, so the raise in OnFatalSignal acts at once.
  action.sa_flags = SA_NODEFER;
  for (int i = 0; i < kSignalCount; ++i)
    ::sigaction(kFatalSignals[i], &action, &gPreviousActions[i]);
  gPreviousTerminate = std::set_terminate(OnTerminate);
  gInstalled = true;
}

void Uninstall() {
  if (!gInstalled) return;
  for (int i = 0; i < kSignalCount; ++i)
    ::sigaction(kFatalSignals[i], &gPreviousActions[i], nullptr);
  std::set_terminate(gPreviousTerminate);
  gInstalled = false;
}

// One "key: value" line per key; line breaks and other control bytes are escaped, so a value
// cannot forge a line of the report.
void AppendEscaped(std::string& out, std::string_view text) {
  static constexpr char kHex[] = "0123456789abcdef";
  for (const char c : text) {
    // As a signed char, a byte from 0x80 up would be negative and pass for a control byte;
    // unsigned, UTF-8 text goes through unchanged.
    const auto u = static_cast<unsigned char>(c);
    // Doubling the backslash keeps the output unambiguous: a typed backslash followed by n differs
    // from an escaped line break.
    if (c == '\\') {
      out += "\\\\";
    } else if (c == '\n') {
      out += "\\n";
    } else if (u < 0x20 || u == 0x7f) {
      // Two hex digits, high half first: byte 0x1b becomes \x1b.
      out += "\\x";
      out += kHex[u >> 4];
      out += kHex[u & 0xf];
    } else {
      out += c;
    }
  }
}

}  // namespace

// directoryText_ is built from the member, since the parameter has been moved from by then; this
// relies on directory_ being declared first.
CrashReporter::CrashReporter(std::filesystem::path directory)
    : directory_(std::move(directory)), directoryText_(directory_.string()) {
  // An empty first text gives Publish something to point at before any key is set.
  keyTexts_.push_back(std::make_unique<std::string>());
}

CrashReporter::~CrashReporter() {
  std::lock_guard install(gInstallMutex);
  // A reporter that another has replaced leaves the handlers alone. The owner removes them before
  // its texts are freed.
  if (gOwner.load() == this) {
    Uninstall();
    gOwner.store(nullptr);
    gDirectory.store(nullptr);
    gKeys.store(nullptr);
  }
}

void CrashReporter::SetReportUncaughtErrorsAsFatal(bool enabled) {
  std::lock_guard install(gInstallMutex);
  std::lock_guard lock(mutex_);
  enabled_ = enabled;
  if (enabled) {
    gOwner.store(this);
    // Published before Install, so a handler that fires right away finds the directory and keys in
    // place.
    Publish();
    Install();
  } else if (gOwner.load() == this) {
    Uninstall();
    gOwner.store(nullptr);
    gDirectory.store(nullptr);
    gKeys.store(nullptr);
  }
}

bool CrashReporter::ReportsUncaughtErrors() const {
  std::lock_guard lock(mutex_);
  return enabled_;
}

void CrashReporter::SetCustomKey(std::string_view key, std::string_view value) {
  std::lock_guard install(gInstallMutex);
  std::lock_guard lock(mutex_);
  keys_[std::string(key)] = std::string(value);
  auto text = std::make_unique<std::string>();
  for (const auto& [k, v] : keys_) {
    AppendEscaped(*text, k);
    *text += ": ";
    AppendEscaped(*text, v);
    *text += '\n';
  }
  // Added rather than replaced: a handler on another thread may still be reading the previous
  // text.
  keyTexts_.push_back(std::move(text));
  // Without the check, a reporter that is not the owner would put its keys into the owner's
  // report.
  if (gOwner.load() == this) Publish();
}

std::map<std::string, std::string> CrashReporter::CustomKeys() const {
  std::lock_guard lock(mutex_);
  return keys_;
}

// Callers hold both mutexes. An empty directory is published as null, which OpenReport takes as
// "write no report"; an empty string would send the file to the root directory.
void CrashReporter::Publish() {
  gDirectory.store(directoryText_.empty() ? nullptr : directoryText_.c_str());
  gKeys.store(keyTexts_.back()->c_str());
}

}  // namespace sb
