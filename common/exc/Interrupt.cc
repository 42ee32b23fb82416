#include "common/exc/Interrupt.h"

#include <csignal>
#include <unistd.h>

std::atomic<bool> PROG_WAS_INTERRUPTED{false};
int TIME_TO_RUN = 0;

namespace {

vesk::exc::ClockSource clockSource = nullptr;

vesk::exc::MonotonicClock::time_point now() {
  return clockSource ? clockSource() : vesk::exc::MonotonicClock::now();
}

vesk::exc::MonotonicClock::time_point startTime = vesk::exc::MonotonicClock::now();

}  // namespace

void sigh(int) {
  static const char text[] = "\n\nAborting computation (this can take some time)\n\n";
  // write(2) is async-signal-safe; a short write is not worth retrying here.
  ssize_t ignored = ::write(STDERR_FILENO, text, sizeof text - 1);
  (void)ignored;
  PROG_WAS_INTERRUPTED.store(true, std::memory_order_relaxed);
}

void registerCtrlCHandler() { std::signal(SIGINT, sigh); }

void setTimeout(int seconds) {
  startTime = now();
  TIME_TO_RUN = seconds;
}

bool timeout() {
  auto elapsed = std::chrono::duration_cast<std::chrono::nanoseconds>(now() - startTime).count();
  return elapsed / 1000000000 > TIME_TO_RUN;
}

namespace vesk::exc {

void setClockSource(ClockSource source) { clockSource = source; }

void pollInterrupt(const Exc::FileLine& where) {
  if (PROG_WAS_INTERRUPTED.load(std::memory_order_relaxed)) throw InterruptExc(where, "caught CTRL-C");
  if (TIME_TO_RUN != 0 && timeout()) throw TimeoutExc(where, TIME_TO_RUN);
}

}  // namespace vesk::exc
