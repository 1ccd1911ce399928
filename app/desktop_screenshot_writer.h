#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <future>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace sb {

// Compresses and writes screenshots on a thread of its own, so taking one costs a frame only
// the reading of its pixels. Screenshots are written in the order they were taken; the ones
// still waiting when the writer goes are written first.
class DesktopScreenshotWriter {
 public:
  DesktopScreenshotWriter();
  DesktopScreenshotWriter(const DesktopScreenshotWriter&) = delete;
  DesktopScreenshotWriter& operator=(const DesktopScreenshotWriter&) = delete;
  ~DesktopScreenshotWriter();

  // The outcome, once written: empty on success, else why not.
  std::shared_future<std::string> Write(std::filesystem::path path, int width, int height,
                                        std::vector<std::uint8_t> rgba);

 private:
  struct Job {
    std::filesystem::path Path;
    int Width = 0;
    int Height = 0;
    std::vector<std::uint8_t> Rgba;
    std::promise<std::string> Outcome;
  };
  void Work();

  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<Job> jobs_;
  bool stopping_ = false;
  std::thread worker_;  // last: starts once everything it uses exists
};

}  // namespace sb
