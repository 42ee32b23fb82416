// Row collection: the entries of the row being delivered are summed per
// column before a sink consumes the finished row.
#pragma once

#include <map>

namespace kelvor::ctmc {

template <class IndexT>
struct CollectRow {
  // Process-wide; empty between rows. Line-wise replays run one at a time.
  static std::map<IndexT, double>& getRow() {
    static std::map<IndexT, double> row;
    return row;
  }

  // The row argument is not used: the table holds one row at a time.
  static double collect(IndexT /*row*/, IndexT column, double value) { return getRow()[column] += value; }
};

}  // namespace kelvor::ctmc
