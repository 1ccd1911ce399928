#include "app/desktop_automation_link.h"

#include <arpa/inet.h>
#include <netinet/in.h>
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
      ::listen(listenFd_, 1) != 0) {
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
  // Wakes the reader from accept or recv.
  ::shutdown(listenFd_, SHUT_RDWR);
  if (const int fd = connectionFd_.load(); fd >= 0) ::shutdown(fd, SHUT_RDWR);
  if (reader_.joinable()) reader_.join();
  if (const int fd = connectionFd_.load(); fd >= 0) ::close(fd);
  ::close(listenFd_);
}

void DesktopAutomationLink::Read() {
  int fd = -1;
  while (!stopping_ && fd < 0) {
    fd = ::accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC);
    if (fd < 0 && errno != EINTR) break;
  }
  if (fd >= 0) {
    connectionFd_ = fd;
    // The destructor may have missed the new descriptor; look again.
    if (stopping_) ::shutdown(fd, SHUT_RDWR);
  }
  std::string line;
  bool tooLong = false;
  char buffer[4096];
  while (fd >= 0 && !stopping_) {
    const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    for (ssize_t i = 0; i < n; ++i) {
      const char c = buffer[i];
      if (c != '\n') {
        if (line.size() < AutomationServer::kMaxLineBytes) {
          line.push_back(c);
        } else {
          tooLong = true;  // the rest of an overlong line is dropped, not kept
        }
        continue;
      }
      if (!line.empty() && line.back() == '\r') line.pop_back();
      std::lock_guard lock(mutex_);
      lines_.push_back({std::move(line), tooLong});
      line.clear();
      tooLong = false;
    }
  }
  std::lock_guard lock(mutex_);
  ended_ = true;
}

bool DesktopAutomationLink::Ended() const {
  std::lock_guard lock(mutex_);
  return (ended_ && lines_.empty()) || sendFailed_;
}

void DesktopAutomationLink::Send(const std::string& response) {
  const int fd = connectionFd_.load();
  std::string data = response + "\n";
  std::size_t sent = 0;
  while (fd >= 0 && sent < data.size()) {
    const ssize_t n = ::send(fd, data.data() + sent, data.size() - sent, MSG_NOSIGNAL);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      std::lock_guard lock(mutex_);
      sendFailed_ = true;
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
      if (lines_.empty() || sendFailed_) return;
      line = std::move(lines_.front());
      lines_.pop_front();
    }
    if (line.TooLong) {
      Send(server.TooLongResponse());
    } else if (line.Text.find_first_not_of(" \t") != std::string::npos) {
      Send(server.HandleLine(line.Text));
    }
  }
}

}  // namespace sb
