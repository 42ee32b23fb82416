// Live instances and pairs per index-data type, and the hooks that clear the
// per-type lookup tables when caches are deleted.
#pragma once

#include <cstdint>

namespace kelvor::sidd {

struct IndexDataStats {
  uint64_t instances = 0;
  uint64_t entries = 0;
};

// One record per type for every configuration; changed on the thread that
// builds or deletes caches.
IndexDataStats& statsType1();
IndexDataStats& statsType2();
IndexDataStats& statsType3();
IndexDataStats& statsType4();
IndexDataStats& statsType5();
IndexDataStats& statsType6();

// The block after every solver set-up, through MESSAGE.
void printIndexDataStatisticsBlock();

template <class IndexT, class F>
void printIndexDataStatistics() {
  printIndexDataStatisticsBlock();
}

// Types 2, 4, 5 and 6 are never shared, so no per-type table holds anything
// to release; deletion calls this before it empties the run-keyed table.
template <class IndexT, class F>
void clearLookUpTables() {}

}  // namespace kelvor::sidd
