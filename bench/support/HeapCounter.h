// Counts the bytes the program holds on the heap, through replaced global
// operators new and delete, so that a benchmark can report its peak.
#pragma once

namespace kelvor::bench {

// Bytes held now.
long heapLive();
// Starts a new peak at what is held now and returns that amount.
long heapStartPeak();
// The highest amount held since heapStartPeak.
long heapPeak();

}  // namespace kelvor::bench
