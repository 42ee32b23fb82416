// Row sink of the block-structure printout: counts the entries of every
// row block per column block and prints one LaTeX row per row block.
#pragma once

#include <cstdint>
#include <iterator>
#include <map>

#include "analyser/policy/CollectRow.h"
#include "common/exc/Messages.h"

namespace kelvor::ctmc {

struct PartitionCounters {
  static uint64_t& currentRows() {
    static uint64_t n = 0;
    return n;
  }
  // Entries in the diagonal blocks.
  static uint64_t& currentElements() {
    static uint64_t n = 0;
    return n;
  }
  // Column block -> entries of the current row block.
  static std::map<uint64_t, uint64_t>& blocks() {
    static std::map<uint64_t, uint64_t> b;
    return b;
  }
  static uint64_t& blockSize() {
    static uint64_t n = 1;
    return n;
  }
  // The rows of the block the job walks.
  static uint64_t& blockRows() {
    static uint64_t n = 0;
    return n;
  }
};

template <class M>
struct BasicPrintNumberElementsOfPartition : PartitionCounters {
  template <class Arg, class Value>
  static void setValue(Arg& /*arg*/, unsigned long /*row*/, Value&& /*value*/, unsigned long /*n*/) {
    auto& entries = CollectRow<unsigned long>::getRow();
    for (const auto& entry : entries) ++blocks()[entry.first / blockSize()];
    entries.clear();
    const uint64_t r = currentRows();
    if ((r + 1) % blockSize() != 0 && r + 1 != blockRows()) {
      ++currentRows();
      return;
    }
    auto& counts = blocks();
    const uint64_t diagonal = r / blockSize();
    uint64_t i = 0;
    for (auto it = counts.begin(); it != counts.end(); ++it, ++i) {
      if (i == diagonal) currentElements() += it->second;
      MESSAGE("%lu ", static_cast<unsigned long>(it->second));
      if (std::next(it) != counts.end()) MESSAGE(" & ");
      it->second = 0;
    }
    MESSAGE("\\\\\n");
    ++currentRows();
  }
};

}  // namespace kelvor::ctmc
