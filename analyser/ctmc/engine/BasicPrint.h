// Row sink of the rate-matrix printout: one line per finished row.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "analyser/policy/CollectRow.h"
#include "common/exc/Messages.h"

namespace kelvor::ctmc {

// The rows a printout owes a line, ascending. The line walk also finishes
// rows of other states under a cached node and skips rows where nothing is
// live; with a plan the first are dropped and the second get their empty
// line.
struct PrintedRows {
  static inline const std::vector<unsigned long>* plan = nullptr;
  static inline size_t next = 0;
  // Empty lines for the planned rows before row (all of them: ~0ul).
  static void emptyLinesBefore(unsigned long row) {
    for (; next < plan->size() && (*plan)[next] < row; ++next) MESSAGE("\n");
  }
};

template <class M>
struct BasicPrint {
  // "[row][column] = value " per entry in ascending columns, then a line
  // end; empties the row table. The other arguments are not read.
  template <class Arg, class Value>
  static void setValue(Arg& /*arg*/, unsigned long row, Value&& /*value*/, unsigned long /*n*/) {
    auto& entries = CollectRow<unsigned long>::getRow();
    if (const std::vector<unsigned long>* plan = PrintedRows::plan) {
      if (!std::binary_search(plan->begin(), plan->end(), row)) {
        entries.clear();
        return;
      }
      PrintedRows::emptyLinesBefore(row);
      if (PrintedRows::next < plan->size() && (*plan)[PrintedRows::next] == row) ++PrintedRows::next;
    }
    for (const auto& [column, rate] : entries) MESSAGE("[%lu][%lu] = %f ", row, column, rate);
    entries.clear();
    MESSAGE("\n");
  }
};

}  // namespace kelvor::ctmc
