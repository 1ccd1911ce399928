#pragma once

#include <atomic>
#include <cstddef>
#include <deque>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>

namespace sb {

class AutomationServer;

// The automation protocol for a game that runs in its window: one TCP connection at a time on
// the loopback interface only. A thread of its own accepts the connection and collects request
// lines; the game's thread answers them between frames, so the window keeps running in real
// time while the driver thinks (and "advance" or "wait" run real frames). While a client is
// connected another one is told so and closed; once it leaves, the next one is taken. At most
// kMaxQueuedLines lines (kMaxQueuedBytes bytes) wait for an answer: beyond that the thread
// stops reading, and the client's own sends wait, until the game has caught up.
class DesktopAutomationLink {
 public:
  class Error : public std::runtime_error {
   public:
    using std::runtime_error::runtime_error;
  };

  // Listens on 127.0.0.1:`port`; 0 takes a free port. Throws Error.
  explicit DesktopAutomationLink(int port);
  DesktopAutomationLink(const DesktopAutomationLink&) = delete;
  DesktopAutomationLink& operator=(const DesktopAutomationLink&) = delete;
  ~DesktopAutomationLink();

  static constexpr std::size_t kMaxQueuedLines = 64;
  static constexpr std::size_t kMaxQueuedBytes = 4u << 20;

  int Port() const { return port_; }
  // Answers the requests that have arrived, in order. Stops early when one ends the session.
  void Serve(AutomationServer& server);

 private:
  struct Line {
    std::string Text;
    bool TooLong = false;
  };

  void Read();
  // Collects the lines of `bytes`; false when the connection must be dropped.
  void Collect(const char* bytes, std::size_t count);
  bool QueueFull() const;
  void Send(const std::string& response);
  void Disconnect();

  int listenFd_ = -1;
  // Written by the reader only; the game's thread sends on it under the mutex.
  int connectionFd_ = -1;
  int port_ = 0;
  std::atomic<bool> stopping_{false};
  mutable std::mutex mutex_;
  std::deque<Line> lines_;
  std::size_t queuedBytes_ = 0;
  // Answers on a connection that failed to send, or that has gone, are dropped.
  bool sendFailed_ = false;
  std::string partial_;
  bool partialTooLong_ = false;
  std::thread reader_;
};

}  // namespace sb
