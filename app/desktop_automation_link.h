#pragma once

#include <atomic>
#include <deque>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>

namespace sb {

class AutomationServer;

// The automation protocol for a game that runs in its window: one TCP connection on the loopback
// interface only. A thread of its own accepts the connection and collects request lines; the
// game's thread answers them between frames, so the window keeps running in real time while
// the driver thinks (and "advance" or "wait" run real frames).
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

  int Port() const { return port_; }
  // Answers the requests that have arrived, in order. Stops early when one ends the session.
  void Serve(AutomationServer& server);
  // The connection came and went; no other is taken.
  bool Ended() const;

 private:
  struct Line {
    std::string Text;
    bool TooLong = false;
  };

  void Read();
  void Send(const std::string& response);

  int listenFd_ = -1;
  std::atomic<int> connectionFd_{-1};
  int port_ = 0;
  std::atomic<bool> stopping_{false};
  mutable std::mutex mutex_;
  std::deque<Line> lines_;
  bool ended_ = false;
  bool sendFailed_ = false;
  std::thread reader_;
};

}  // namespace sb
