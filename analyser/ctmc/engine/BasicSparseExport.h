// Row sink of the sparse export: appends every finished row of the block to
// the process-wide matrix that the sparse representation of a block fills.
#pragma once

#include <string>

#include "analyser/policy/CollectRow.h"
#include "analyser/sparse/SparseMatrix.h"
#include "common/exc/Exc.h"

namespace kelvor::ctmc {

template <class M, class SM>
struct BasicSparseExport {
  // Empties the row table; the other arguments are not read.
  template <class Arg, class Value>
  static void setValue(Arg& /*arg*/, unsigned long row, Value&& /*value*/, unsigned long /*n*/) {
    auto& entries = CollectRow<unsigned long>::getRow();
    if (entries.empty()) return;
    SM& matrix = SM::instance();
    // A row before the first wraps around and fits no more than one past
    // the last.
    const unsigned long local = row - matrix.firstRow();
    for (const auto& [column, rate] : entries) {
      if (matrix.append(local, column, rate)) continue;
      entries.clear();
      // The matrix spans the block's states, rows arrive in increasing
      // order and the capacity is the block's transition count: anything
      // else is a walk the matrix cannot hold.
      throw vesk::exc::Exc(VESK_HERE, "sparse matrix: row " + std::to_string(row) + " does not fit (rows from " +
                                          std::to_string(matrix.firstRow()) + ", capacity " +
                                          std::to_string(matrix.capacity()) + ")\n");
    }
    entries.clear();
  }
};

}  // namespace kelvor::ctmc
