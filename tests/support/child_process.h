#pragma once

#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace sb::test {

// A program run as a child process with a pipe on its standard input and output, and its
// standard error collected in a file, for tests that speak to the real binary.
class ChildProcess {
 public:
  // Starts `program` with `args`; standard error goes to `stderrFile`.
  ChildProcess(const std::string& program, const std::vector<std::string>& args,
               const std::filesystem::path& stderrFile);
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;
  ~ChildProcess();

  // Writes `line` and a newline to the child's standard input.
  bool WriteLine(const std::string& line);
  bool Write(const std::string& bytes);
  // The next line of the child's standard output, or nothing at its end or after `timeout`.
  std::optional<std::string> ReadLine(std::chrono::milliseconds timeout = std::chrono::seconds(20));
  // Ends the child's input, as end of file.
  void CloseInput();
  // Waits for the child to exit; its exit status, or -1 when killed by a signal or timed out
  // (then it is killed).
  int Wait(std::chrono::milliseconds timeout = std::chrono::seconds(20));
  std::string Stderr() const;
  // Kills the child with SIGKILL, as a crash or a pulled battery would, and reaps it.
  void Kill();
  pid_t Pid() const { return pid_; }

 private:
  pid_t pid_ = -1;
  int in_ = -1;
  int out_ = -1;
  std::string pending_;
  std::filesystem::path stderrFile_;
  bool exited_ = false;
};

// Runs a program to its end with `input` on standard input; its exit status and outputs.
struct ProcessResult {
  int Status = -1;
  std::string Stdout;
  std::string Stderr;
};
ProcessResult RunProcess(const std::string& program, const std::vector<std::string>& args,
                         const std::string& input, const std::filesystem::path& scratchDir);

}  // namespace sb::test
