#include "platform/gl/phase_clock.h"

#include <ctime>

namespace sb {

PhaseClock::Stamp PhaseClock::Stamp::Now() {
  return {Clock::now(), ThreadCpuMs()};
}

PhaseClock::Phase PhaseClock::Stamp::Since(const Stamp& from) const {
  return {std::chrono::duration<double, std::milli>(Wall - from.Wall).count(), CpuMs - from.CpuMs};
}

PhaseClock::PhaseClock() : last_(Stamp::Now()) {}

void PhaseClock::Lap(Phase& phase) {
  const Stamp now = Stamp::Now();
  phase += now.Since(last_);
  last_ = now;
}

double PhaseClock::ThreadCpuMs() {
  timespec ts{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
  return static_cast<double>(ts.tv_sec) * 1e3 + static_cast<double>(ts.tv_nsec) / 1e6;
}

}  // namespace sb
