// How the recursions of both packages poll the Ctrl-C flag and the
// run-time limit: on every 1,024th call, often enough that a single
// operation on a large diagram stops within moments, rarely enough not to
// show in the time of a call. The caller polls when a call is due, so that
// the position of the poll is only made then:
//
//   if (poll_.due()) VESK_POLL_INTERRUPT();
#pragma once

#include <cstdint>

namespace vesk::dd {

class InterruptPoll {
 public:
  bool due() { return (++calls_ & kMask) == 0; }
  // Counts from zero again, for a package that counts per operation.
  void restart() { calls_ = 0; }

 private:
  static constexpr uint32_t kMask = 0x3ffu;
  uint32_t calls_ = 0;
};

}  // namespace vesk::dd
