#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "platform/sdl/sdl_window.h"
#include "platform/stb/stb_image_decoder.h"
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
    return nlohmann::json::parse(ReadLine(), nullptr, false);
  }
  std::string ReadLine() {
    std::string reply;
    char c = 0;
    while (::recv(fd_, &c, 1, 0) == 1 && c != '\n') reply.push_back(c);
    return reply;
  }
  // Sends `lines` copies of `line` for as long as the game takes them within half a second each;
  // the bytes it took.
  std::size_t Flood(const std::string& line, int lines) {
    timeval timeout{0, 500000};
    ::setsockopt(fd_, SOL_SOCKET, SO_SNDTIMEO, &timeout, sizeof timeout);
    std::size_t taken = 0;
    for (int i = 0; i < lines; ++i) {
      for (std::size_t sent = 0; sent < line.size();) {
        const ssize_t n = ::send(fd_, line.data() + sent, line.size() - sent, MSG_NOSIGNAL);
        if (n <= 0) return taken;
        sent += static_cast<std::size_t>(n);
        taken += static_cast<std::size_t>(n);
      }
    }
    return taken;
  }

 private:
  int fd_ = -1;
  bool connected_ = false;
};

// The windowed game with its automation port; the port it listens on.
int StartWindowedGame(std::optional<test::ChildProcess>& game, const test::TempDir& dir) {
  ::setenv("SDL_AUDIODRIVER", "dummy", 1);
  game.emplace(
      SB_SCHOOLBUS_BIN,
      std::vector<std::string>{"--automation-port", "0", "--data-dir", dir.Path().string()},
      dir.Path() / "stderr.txt");
  const auto banner = game->ReadLine();
  EXPECT_TRUE(banner.has_value()) << game->Stderr();
  const std::string prefix = "automation: listening on 127.0.0.1:";
  if (!banner || banner->rfind(prefix, 0) != 0) return -1;
  return std::stoi(banner->substr(prefix.size()));
}

TEST(AutomationPort, TheWindowedGameAnswersOnLoopbackAndQuits) {
  if (!SdlWindow::CanOpen()) GTEST_SKIP() << "no display to open a window on";
  test::TempDir dir;
  std::optional<test::ChildProcess> child;
  const int port = StartWindowedGame(child, dir);
  ASSERT_GT(port, 0);
  test::ChildProcess& game = *child;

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
  // A screenshot's file is whole by the time the answer comes.
  const nlohmann::json good = link.Ask(R"({"id": 2, "op": "screenshot", "name": "first"})");
  ASSERT_EQ(good["ok"], true) << good;
  std::ifstream file(good["path"].get<std::string>(), std::ios::binary);
  const std::vector<std::uint8_t> png{std::istreambuf_iterator<char>(file), {}};
  const auto picture = StbImageDecoder().Decode(png);
  ASSERT_TRUE(picture.Picture) << picture.Error;
  EXPECT_LT(png.size(), picture.Picture->Pixels.size() / 4) << "not compressed";
  // Time runs on by itself in a window: a short advance is real frames, not a jump.
  const nlohmann::json advanced = link.Ask(R"({"id": 3, "op": "advance", "seconds": 0.2})");
  EXPECT_EQ(advanced["ok"], true);
  EXPECT_GE(advanced["realtime"].get<double>(), 0.2);
  EXPECT_EQ(link.Ask(R"({"id": 4, "op": "quit"})")["ok"], true);
  EXPECT_EQ(game.Wait(), 0) << game.Stderr();
}

// One client at a time: a second one is told so and closed; a flood during a long advance is
// held back (the game stops reading) instead of filling its memory; once the client leaves,
// the next one is served.
TEST(AutomationPort, OneClientAtATimeWithABoundedQueueAndTheNextAfterItLeaves) {
  if (!SdlWindow::CanOpen()) GTEST_SKIP() << "no display to open a window on";
  test::TempDir dir;
  std::optional<test::ChildProcess> child;
  const int port = StartWindowedGame(child, dir);
  ASSERT_GT(port, 0);
  {
    Connection first(port);
    ASSERT_EQ(first.Ask(R"({"id": 1, "op": "hello"})")["ok"], true);
    {
      Connection second(port);
      ASSERT_TRUE(second.Connected());
      const auto busy = nlohmann::json::parse(second.ReadLine(), nullptr, false);
      EXPECT_EQ(busy["ok"], false);
      EXPECT_NE(busy.dump().find("another client"), std::string::npos) << busy;
      EXPECT_EQ(second.ReadLine(), "");  // and closed
    }
    const std::string advance = R"({"id": 2, "op": "advance", "seconds": 1.5})"
                                "\n";
    ASSERT_EQ(first.Flood(advance, 1), advance.size());
    const std::string megabyte = std::string(1 << 20, 'x') + "\n";
    const std::size_t taken = first.Flood(megabyte, 400);
    EXPECT_LT(taken, std::size_t{64} << 20) << "the game took every line it was sent";
  }
  // The first client has gone; the next one is served once the game has let it go.
  nlohmann::json hello;
  for (int attempt = 0; attempt < 100 && hello["ok"] != true; ++attempt) {
    Connection next(port);
    hello = next.Ask(R"({"id": 3, "op": "hello"})");
    if (hello["ok"] == true) {
      EXPECT_EQ(next.Ask(R"({"id": 4, "op": "quit"})")["ok"], true);
      break;
    }
    usleep(100000);
  }
  EXPECT_EQ(hello["ok"], true) << hello;
  EXPECT_EQ(child->Wait(), 0) << child->Stderr();
}

}  // namespace
}  // namespace sb
