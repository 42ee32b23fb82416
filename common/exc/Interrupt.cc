/*
 * Turns Ctrl-C and an expired time limit into exceptions. The signal handler only writes a notice
 * and sets a flag; the throw is left to pollInterrupt in ordinary code, because an exception must
 * not leave a signal handler.
 */
#include "common/exc/Interrupt.h"

#include <unistd.h>
#include <csignal>

#include "common/exc/MonotonicClock.h"

std::atomic<bool> PROG_WAS_INTERRUPTED{false};
int TIME_TO_RUN = 0;

namespace {

int64_t startTime = vesk::exc::monotonicNanos();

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
  startTime = vesk::exc::monotonicNanos();
  TIME_TO_RUN = seconds;
}

// The division cuts off fractions: with a limit of 5, 5.9 seconds count as 5, and the result turns
// true at 6.
bool timeout() { return (vesk::exc::monotonicNanos() - startTime) / 1000000000 > TIME_TO_RUN; }

namespace vesk::exc {

void pollInterrupt(const Exc::FileLine& where) {
  if (PROG_WAS_INTERRUPTED.load(std::memory_order_relaxed)) throw InterruptExc(where, "caught CTRL-C");
  if (TIME_TO_RUN != 0 && timeout()) throw TimeoutExc(where, TIME_TO_RUN);
}

}  // namespace vesk::exc
