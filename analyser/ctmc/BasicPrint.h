// Row sink of the rate-matrix printout: one line per finished row.
#pragma once

#include <cstdint>

#include "analyser/ctmc/policy/CollectRow.h"
#include "common/exc/Messages.h"

namespace kelvor::ctmc {

template <class M>
struct BasicPrint {
  // "[row][column] = value " per entry in ascending columns, then a line
  // end; empties the row table. The other arguments are not read.
  template <class Arg, class Value>
  static void setValue(Arg& /*arg*/, unsigned long row, Value&& /*value*/, unsigned long /*n*/) {
    auto& entries = CollectRow<unsigned long>::getRow();
    for (const auto& [column, rate] : entries) MESSAGE("[%lu][%lu] = %f ", row, column, rate);
    entries.clear();
    MESSAGE("\n");
  }
};

}  // namespace kelvor::ctmc
