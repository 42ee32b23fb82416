// Row sink of the MRMC export: one line "source target rate" per entry,
// states numbered from 1. The lines gather in a process-wide buffer with
// their count, since the file names the count before the lines.
#pragma once

#include <charconv>
#include <cstdint>
#include <sstream>

#include "analyser/policy/CollectRow.h"

namespace kelvor::ctmc {

struct MRMCLines {
  static std::ostringstream& getStream() {
    static std::ostringstream stream;
    return stream;
  }
  static uint64_t& lines() {
    static uint64_t n = 0;
    return n;
  }
  static void reset() {
    getStream().str("");
    getStream().clear();
    lines() = 0;
  }
  // The shortest text that reads back as the same double.
  static void writeRate(std::ostream& os, double rate) {
    char buffer[32];
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, rate).ptr;
    os.write(buffer, end - buffer);
  }
};

template <class M>
struct BasicMRMCExport {
  static std::ostringstream& getStream() { return MRMCLines::getStream(); }

  // Empties the row table; the other arguments are not read.
  template <class Arg, class Value>
  static void setValue(Arg& /*arg*/, unsigned long row, Value&& /*value*/, unsigned long /*n*/) {
    auto& entries = CollectRow<unsigned long>::getRow();
    std::ostringstream& os = getStream();
    for (const auto& [column, rate] : entries) {
      os << row + 1 << " " << column + 1 << " ";
      MRMCLines::writeRate(os, rate);
      os << "\n";
      ++MRMCLines::lines();
    }
    entries.clear();
  }
};

}  // namespace kelvor::ctmc
