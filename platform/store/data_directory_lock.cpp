#include "platform/store/data_directory_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>

#include "platform/engine/log.h"

namespace sb {

std::unique_ptr<DataDirectoryLock> DataDirectoryLock::Acquire(
    const std::filesystem::path& directory) {
  std::unique_ptr<DataDirectoryLock> lock(new DataDirectoryLock());
  const std::filesystem::path file = directory / kFileName;
  lock->fd_ = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0644);
  if (lock->fd_ < 0) {
    Log::Warning("Data directory lock '" + file.string() + "' cannot be opened (" +
                 std::strerror(errno) + "); another game could use the directory at once");
    return lock;
  }
  int rc = 0;
  do {
    rc = ::flock(lock->fd_, LOCK_EX | LOCK_NB);
  } while (rc != 0 && errno == EINTR);
  if (rc != 0) {
    lock->held_ = false;
    std::array<char, 32> text{};
    const ssize_t length = ::pread(lock->fd_, text.data(), text.size() - 1, 0);
    const std::string pid =
        length > 0 ? std::string(text.data(), static_cast<std::size_t>(length)) : std::string();
    if (!pid.empty() && pid.find_first_not_of("0123456789") == std::string::npos) {
      lock->holder_ = "process " + pid;
    }
    return lock;
  }
  // Who holds it, for the message a second game gives. Written over the last holder's number
  // and then cut to length: emptying the file first costs the file system a truncation each
  // start, for a number that mostly has the same length.
  const std::string pid = std::to_string(::getpid());
  const bool written =
      ::pwrite(lock->fd_, pid.data(), pid.size(), 0) == static_cast<ssize_t>(pid.size());
  // A number not written whole names nobody rather than the wrong process.
  [[maybe_unused]] const int cut =
      ::ftruncate(lock->fd_, written ? static_cast<off_t>(pid.size()) : 0);
  return lock;
}

DataDirectoryLock::~DataDirectoryLock() {
  if (fd_ >= 0) ::close(fd_);
}

}  // namespace sb
