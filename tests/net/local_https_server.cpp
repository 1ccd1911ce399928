/*
 * Starts external programs for the network tests: openssl to make certificates, and a Python web
 * server that lives as long as its object. Both go through one spawn helper that takes an argument
 * vector, so no shell parses the arguments. The server reports its port through one pipe, and the
 * closing of another pipe tells it to stop. Failures are not thrown but show as -1, a false Ok or
 * port 0, which callers have to check.
 */
#include "tests/net/local_https_server.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <thread>

extern char** environ;

namespace sb::test {
namespace {

// Starts argv[0], looked up in PATH, and returns its pid without waiting, or -1. A negative
// stdinFd leaves the input inherited; a negative stdoutFd sends the output to /dev/null, as the
// error stream always is.
pid_t Spawn(const std::vector<std::string>& argv, int stdinFd, int stdoutFd) {
  std::vector<char*> args;
  // The pointers borrow from argv, which outlives the spawn call.
  for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (stdinFd >= 0) posix_spawn_file_actions_adddup2(&actions, stdinFd, 0);
  if (stdoutFd >= 0) {
    posix_spawn_file_actions_adddup2(&actions, stdoutFd, 1);
  } else {
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  }
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  pid_t pid = -1;
  const int rc = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  return rc == 0 ? pid : -1;
}

}  // namespace

int RunProgram(const std::vector<std::string>& argv) {
  const pid_t pid = Spawn(argv, -1, -1);
  if (pid < 0) return -1;
  int status = 0;
  if (waitpid(pid, &status, 0) != pid) return -1;
  // A program ended by a signal has no exit status, so it counts as -1.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TestCertificates TestCertificates::Make(const std::string& dir) {
  // Ok starts false, so each early return below reports failure.
  TestCertificates c{dir + "/ca.pem", dir + "/server.pem", dir + "/server.key", false};
  const std::string caKey = dir + "/ca.key";
  const std::string csr = dir + "/server.csr";
  const std::string ext = dir + "/server.ext";
  {
    FILE* f = std::fopen(ext.c_str(), "w");
    if (!f) return c;
    // Clients match an IP address in the URL against this name list, so the address has to be in
    // it.
    std::fputs("subjectAltName=IP:127.0.0.1\nbasicConstraints=CA:FALSE\n", f);
    std::fclose(f);
  }
  const std::vector<std::vector<std::string>> steps = {
      {"openssl", "req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1",
       "-nodes", "-keyout", caKey, "-out", c.CaFile, "-days", "2", "-subj", "/CN=Test Authority"},
      {"openssl", "req", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes",
       "-keyout", c.KeyFile, "-out", csr, "-subj", "/CN=127.0.0.1"},
      {"openssl", "x509", "-req", "-in", csr, "-CA", c.CaFile, "-CAkey", caKey, "-CAcreateserial",
       "-out", c.CertFile, "-days", "2", "-extfile", ext},
  };
  // The order matters: the last step signs the second's request with the first's key and
  // certificate.
  for (const auto& step : steps) {
    if (RunProgram(step) != 0) return c;
  }
  c.Ok = true;
  return c;
}

LocalHttpsServer::LocalHttpsServer(const std::string& root, const Options& options)
    : tls_(!options.CertFile.empty()) {
  int in[2];
  int out[2];
  // Close-on-exec keeps the child from inheriting our ends of the pipes. If it held in[1] itself,
  // its input would never reach the end when we close ours.
  if (pipe2(in, O_CLOEXEC) != 0) return;
  if (pipe2(out, O_CLOEXEC) != 0) {
    close(in[0]);
    close(in[1]);
    return;
  }
  std::vector<std::string> argv = {
      "python3", SB_SOURCE_DIR "/tests/net/https_server.py", "--root", root, "--lifetime", "120"};
  if (tls_) {
    argv.insert(argv.end(), {"--cert", options.CertFile, "--key", options.KeyFile});
  }
  if (!options.DowngradeTo.empty())
    argv.insert(argv.end(), {"--downgrade-to", options.DowngradeTo});
  pid_ = Spawn(argv, in[0], out[1]);
  // The child has its own copies. Were out[1] left open here, a server that died early would not
  // show as end of file below.
  close(in[0]);
  close(out[1]);
  stdinFd_ = in[1];
  // The first line is the port; a server that says nothing within ten seconds is not running.
  std::string line;
  pollfd p{out[0], POLLIN, 0};
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (pid_ > 0 && line.find('\n') == std::string::npos &&
         std::chrono::steady_clock::now() < deadline) {
    // Waits at most 100 ms at a time, so that the deadline is checked again.
    if (poll(&p, 1, 100) <= 0) continue;
    char buffer[64];
    const ssize_t n = read(out[0], buffer, sizeof buffer);
    if (n <= 0) break;
    line.append(buffer, static_cast<std::size_t>(n));
  }
  close(out[0]);
  try {
    // Parsing stops at the newline; an empty line throws, which leaves port 0 and Running() false.
    port_ = std::stoi(line);
  } catch (...) {
    port_ = 0;
  }
}

LocalHttpsServer::~LocalHttpsServer() {
  if (stdinFd_ >= 0) close(stdinFd_);  // the server stops when its input closes
  if (pid_ <= 0) return;
  // Gives the server three seconds to end by itself, then kills it; waitpid reaps it either way,
  // so no zombie stays.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(3);
  while (waitpid(pid_, nullptr, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() > deadline) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
}

std::string LocalHttpsServer::Url(const std::string& path) const {
  return std::string(tls_ ? "https" : "http") + "://127.0.0.1:" + std::to_string(port_) + path;
}

}  // namespace sb::test
