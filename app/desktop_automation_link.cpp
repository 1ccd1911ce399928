#include "app/desktop_automation_link.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "app/automation/automation_server.h"

namespace sb {

DesktopAutomationLink::DesktopAutomationLink(int port) {
  if (port < 0 || port > 65535) throw Error("the automation port must be from 0 to 65535");
  listenFd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (listenFd_ < 0) throw Error(std::string("cannot make a socket: ") + std::strerror(errno));
  const int yes = 1;
  ::setsockopt(listenFd_, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<std::uint16_t>(port));
  // Loopback only: the protocol can drive the whole game, so nothing from outside may reach it.
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (::bind(listenFd_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
      ::listen(listenFd_, 4) != 0) {
    const std::string reason = std::strerror(errno);
    ::close(listenFd_);
    throw Error("cannot listen on 127.0.0.1:" + std::to_string(port) + ": " + reason);
  }
  socklen_t length = sizeof address;
  ::getsockname(listenFd_, reinterpret_cast<sockaddr*>(&address), &length);
  port_ = ntohs(address.sin_port);
  reader_ = std::thread([this] { Read(); });
}

DesktopAutomationLink::~DesktopAutomationLink() {
  stopping_ = true;
  if (reader_.joinable()) reader_.join();
  Disconnect();
  ::close(listenFd_);
}

namespace {

constexpr int kPollMs = 50;
constexpr int kSendPatienceSeconds = 10;
constexpr const char* kBusy =
    "{\"id\":null,\"ok\":false,\"error\":\"another client is connected to this game\"}\n";

}  // namespace

// One loop watches the listening socket and the connection: a client that comes while one is
// connected is answered and closed at once, and the connection is read only while the queue
// has room, so a client that floods it waits on its own sends.
void DesktopAutomationLink::Read() {
  char buffer[4096];
  while (!stopping_) {
    const bool connected = connectionFd_ >= 0;
    pollfd watched[2] = {{listenFd_, POLLIN, 0}, {connectionFd_, POLLIN, 0}};
    const bool reading = connected && !QueueFull();
    const int ready = ::poll(watched, reading ? 2 : 1, kPollMs);
    if (ready < 0 && errno != EINTR) break;
    if (ready <= 0) continue;
    if (watched[0].revents & POLLIN) {
      const int fd = ::accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC);
      if (fd >= 0 && connected) {
        [[maybe_unused]] const ssize_t n = ::send(fd, kBusy, std::strlen(kBusy), MSG_NOSIGNAL);
        ::close(fd);
      } else if (fd >= 0) {
        // A client that stops reading its answers must not hold the game's thread for ever.
        timeval patience{kSendPatienceSeconds, 0};
        ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &patience, sizeof patience);
        std::lock_guard lock(mutex_);
        connectionFd_ = fd;
        sendFailed_ = false;
        partial_.clear();
        partialTooLong_ = false;
      }
    }
    if (reading && (watched[1].revents & (POLLIN | POLLHUP | POLLERR))) {
      const ssize_t n = ::recv(connectionFd_, buffer, sizeof buffer, 0);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) {
        Disconnect();
        continue;
      }
      Collect(buffer, static_cast<std::size_t>(n));
    }
  }
}

void DesktopAutomationLink::Collect(const char* bytes, std::size_t count) {
  for (std::size_t i = 0; i < count; ++i) {
    const char c = bytes[i];
    if (c != '\n') {
      if (partial_.size() < AutomationServer::kMaxLineBytes) {
        partial_.push_back(c);
      } else {
        partialTooLong_ = true;  // the rest of an overlong line is dropped, not kept
      }
      continue;
    }
    if (!partial_.empty() && partial_.back() == '\r') partial_.pop_back();
    std::lock_guard lock(mutex_);
    queuedBytes_ += partial_.size();
    lines_.push_back({std::move(partial_), partialTooLong_});
    partial_.clear();
    partialTooLong_ = false;
  }
}

bool DesktopAutomationLink::QueueFull() const {
  std::lock_guard lock(mutex_);
  return lines_.size() >= kMaxQueuedLines || queuedBytes_ >= kMaxQueuedBytes;
}

// The client left: what it asked and did not get answered goes with it.
void DesktopAutomationLink::Disconnect() {
  std::lock_guard lock(mutex_);
  if (connectionFd_ >= 0) ::close(connectionFd_);
  connectionFd_ = -1;
  lines_.clear();
  queuedBytes_ = 0;
  sendFailed_ = true;
}

void DesktopAutomationLink::Send(const std::string& response) {
  std::lock_guard lock(mutex_);
  const int fd = connectionFd_;
  std::string data = response + "\n";
  std::size_t sent = 0;
  while (fd >= 0 && !sendFailed_ && sent < data.size()) {
    const ssize_t n = ::send(fd, data.data() + sent, data.size() - sent, MSG_NOSIGNAL);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      sendFailed_ = true;
      // The reader sees the broken connection and lets it go.
      ::shutdown(fd, SHUT_RDWR);
      return;
    }
    sent += static_cast<std::size_t>(n);
  }
}

void DesktopAutomationLink::Serve(AutomationServer& server) {
  while (!server.Context().EndRequested()) {
    Line line;
    {
      std::lock_guard lock(mutex_);
      if (lines_.empty()) return;
      line = std::move(lines_.front());
      lines_.pop_front();
      queuedBytes_ -= line.Text.size();
    }
    if (line.TooLong) {
      Send(server.TooLongResponse());
    } else if (line.Text.find_first_not_of(" \t") != std::string::npos) {
      Send(server.HandleLine(line.Text));
    }
  }
}

}  // namespace sb
