/*
 * Keeps one process-wide record per index-data type and prints all six as a block. Index data of
 * types 1 and 2, for instance, add to their record on construction and subtract on destruction, so
 * the figures count what is alive when printed.
 */
#include "analyser/sidd/IndexDataStats.h"

#include "common/exc/Messages.h"

namespace kelvor::sidd {

IndexDataStats& statsType1() {
  static IndexDataStats stats;
  return stats;
}
IndexDataStats& statsType2() {
  static IndexDataStats stats;
  return stats;
}
IndexDataStats& statsType3() {
  static IndexDataStats stats;
  return stats;
}
IndexDataStats& statsType4() {
  static IndexDataStats stats;
  return stats;
}
IndexDataStats& statsType5() {
  static IndexDataStats stats;
  return stats;
}
IndexDataStats& statsType6() {
  static IndexDataStats stats;
  return stats;
}

void printIndexDataStatisticsBlock() {
  struct Heading {
    const char* text;
    IndexDataStats& (*record)();
  };
  // Stores the accessors rather than the counts: the table is built once, yet each call reads
  // current values.
  static const Heading headings[] = {{"Type1 :\n", statsType1}, {"type2 :\n", statsType2}, {"type3 :\n", statsType3},
                                     {"type4 :\n", statsType4}, {"type5 :\n", statsType5}, {"type6 :\n", statsType6}};
  MESSAGE("--Index data stats:\n");
  for (const Heading& h : headings) {
    const IndexDataStats& s = h.record();
    // Integer division rounds down, so 7 entries in 2 instances give 3; without instances the
    // average is 0, avoiding a division by zero.
    const unsigned long long avg = s.instances == 0 ? 0 : s.entries / s.instances;
    MESSAGE("%s", h.text);
    MESSAGE("instances  %llu entries %llu avg %llu\n", static_cast<unsigned long long>(s.instances),
            static_cast<unsigned long long>(s.entries), avg);
  }
}

}  // namespace kelvor::sidd
