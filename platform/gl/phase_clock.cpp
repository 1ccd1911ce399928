/*
 * Reads the steady wall clock and CPU clocks and turns differences into milliseconds. Thread CPU
 * times compare only within one thread, so a clock's laps belong on the thread that constructed
 * it.
 */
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
  // One reading ends this lap and starts the next, so no time is lost between them.
  const Stamp now = Stamp::Now();
  phase += now.Since(last_);
  last_ = now;
}

namespace {

double CpuMs(clockid_t clock) {
  timespec ts{};
  clock_gettime(clock, &ts);
  return static_cast<double>(ts.tv_sec) * 1e3 + static_cast<double>(ts.tv_nsec) / 1e6;
}

}  // namespace

double PhaseClock::ThreadCpuMs() {
  return CpuMs(CLOCK_THREAD_CPUTIME_ID);
}

double PhaseClock::ProcessCpuMs() {
  return CpuMs(CLOCK_PROCESS_CPUTIME_ID);
}

}  // namespace sb
