/*
 * Passes screenshots from the calling thread to one worker through a queue guarded by mutex_.
 * Write returns a future that the worker fulfils once the file is written or has failed.
 */
#include "app/desktop_screenshot_writer.h"

#include "app/desktop_png_writer.h"
#include "platform/engine/log.h"

namespace sb {

DesktopScreenshotWriter::DesktopScreenshotWriter() : worker_([this] { Work(); }) {}

DesktopScreenshotWriter::~DesktopScreenshotWriter() {
  {
    // Set under the lock, so the worker cannot miss the wake-up between testing its condition and
    // falling asleep.
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_one();
  worker_.join();
}

std::shared_future<std::string> DesktopScreenshotWriter::Write(std::filesystem::path path,
                                                               int width, int height,
                                                               std::vector<std::uint8_t> rgba) {
  Job job{std::move(path), width, height, std::move(rgba), {}};
  // Taken before the job, promise included, is moved into the queue.
  std::shared_future<std::string> outcome = job.Outcome.get_future().share();
  {
    std::lock_guard lock(mutex_);
    jobs_.push_back(std::move(job));
  }
  wake_.notify_one();
  return outcome;
}

void DesktopScreenshotWriter::Work() {
  for (;;) {
    Job job;
    {
      std::unique_lock lock(mutex_);
      wake_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
      if (jobs_.empty()) return;  // stopping, and nothing left to write
      job = std::move(jobs_.front());
      jobs_.pop_front();
    }
    // Runs without the lock, so Write can queue more pictures during slow encoding.
    std::string error = DesktopPngWriter::Write(job.Path, job.Width, job.Height, job.Rgba);
    if (error.empty()) {
      Log::Info("screenshot saved to " + job.Path.string());
    } else {
      Log::Warning("screenshot failed: " + error);
    }
    job.Outcome.set_value(std::move(error));
  }
}

}  // namespace sb
