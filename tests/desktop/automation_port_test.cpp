#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>
#include <nlohmann/json.hpp>
#include <string>

#include "platform/sdl/sdl_window.h"
#include "tests/support/child_process.h"
#include "tests/support/temp_dir.h"

namespace sb {
namespace {

// A client of the windowed game's automation port.
class Connection {
 public:
  explicit Connection(int port) {
    fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(static_cast<std::uint16_t>(port));
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    connected_ = ::connect(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
    timeval timeout{20, 0};
    ::setsockopt(fd_, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
  }
  ~Connection() { ::close(fd_); }
  bool Connected() const { return connected_; }

  nlohmann::json Ask(const std::string& request) {
    const std::string line = request + "\n";
    if (::send(fd_, line.data(), line.size(), MSG_NOSIGNAL) != static_cast<ssize_t>(line.size())) {
      return nullptr;
    }
    std::string reply;
    char c = 0;
    while (::recv(fd_, &c, 1, 0) == 1 && c != '\n') reply.push_back(c);
    return nlohmann::json::parse(reply, nullptr, false);
  }

 private:
  int fd_ = -1;
  bool connected_ = false;
};

TEST(AutomationPort, TheWindowedGameAnswersOnLoopbackAndQuits) {
  if (!SdlWindow::CanOpen()) GTEST_SKIP() << "no display to open a window on";
  test::TempDir dir;
  ::setenv("SDL_AUDIODRIVER", "dummy", 1);
  test::ChildProcess game(SB_SCHOOLBUS_BIN,
                          {"--automation-port", "0", "--data-dir", dir.Path().string()},
                          dir.Path() / "stderr.txt");
  const auto banner = game.ReadLine();
  ASSERT_TRUE(banner.has_value()) << game.Stderr();
  const std::string prefix = "automation: listening on 127.0.0.1:";
  ASSERT_EQ(banner->rfind(prefix, 0), 0u) << *banner;
  const int port = std::stoi(banner->substr(prefix.size()));

  Connection link(port);
  ASSERT_TRUE(link.Connected());
  const nlohmann::json hello = link.Ask(R"({"id": 1, "op": "hello"})");
  EXPECT_EQ(hello["id"], 1);
  EXPECT_EQ(hello["ok"], true);
  EXPECT_EQ(hello["version"], 1);
  // Bad input gets an answer, and the session goes on.
  EXPECT_EQ(link.Ask("{not json")["ok"], false);
  const nlohmann::json shot = link.Ask(R"({"id": 2, "op": "screenshot", "name": "../escape"})");
  EXPECT_EQ(shot["ok"], false);
  // Time runs on by itself in a window: a short advance is real frames, not a jump.
  const nlohmann::json advanced = link.Ask(R"({"id": 3, "op": "advance", "seconds": 0.2})");
  EXPECT_EQ(advanced["ok"], true);
  EXPECT_GE(advanced["realtime"].get<double>(), 0.2);
  EXPECT_EQ(link.Ask(R"({"id": 4, "op": "quit"})")["ok"], true);
  EXPECT_EQ(game.Wait(), 0) << game.Stderr();
}

}  // namespace
}  // namespace sb
