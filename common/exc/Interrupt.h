// Ctrl-C flag and run-time limit, polled by every long loop.
#pragma once

#include <atomic>

#include "common/exc/Exc.h"

// Set only by the SIGINT handler, never cleared; worker threads poll it.
extern std::atomic<bool> PROG_WAS_INTERRUPTED;
static_assert(std::atomic<bool>::is_always_lock_free);

// Run-time limit in seconds; 0 means no limit. Written by the driver thread
// only while no worker runs.
extern int TIME_TO_RUN;

void sigh(int signal);
void registerCtrlCHandler();

// Restarts the limit's clock and stores the limit (0 removes it).
void setTimeout(int seconds);

// True once more whole seconds than TIME_TO_RUN have passed since the start
// time. Does not look at whether a limit is set: callers test TIME_TO_RUN first.
bool timeout();

namespace vesk::exc {

// The poll: interruption first, then the limit when one is set.
void pollInterrupt(const Exc::FileLine& where);

}  // namespace vesk::exc

#define VESK_POLL_INTERRUPT() ::vesk::exc::pollInterrupt(VESK_HERE)
