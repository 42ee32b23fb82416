/*
 * Keeps two process-wide settings, initially 0.75 and 0.5, which callers can change through the
 * returned references.
 */
#include "analyser/sidd/IndexDataCollector.h"

namespace kelvor::sidd {

double& getBlockSizeRelation() {
  static double value = 0.75;
  return value;
}

double& getBlockPercentage() {
  static double value = 0.5;
  return value;
}

}  // namespace kelvor::sidd
