/*
 * Holds the one settings object that solver runs share and returns it to single-copy defaults
 * between them.
 */
#include "analyser/sidd/ExtractionMULTI.h"

namespace kelvor::sidd {

ExtractionMULTI& ExtractionMULTI::getInstance() {
  static ExtractionMULTI instance;
  return instance;
}

void ExtractionMULTI::reset() {
  copyCount = 1;
  statesPerCopy = 0;
  // The largest 32-bit value, so no transition with a lower number leads into a next copy.
  transitionThreshold = 0xFFFFFFFF;
  thresholdSet = false;
  boundCopy = 0;
  rewardTransitions.clear();
  untilRightStates = vesk::idd::Idd(vesk::idd::Idd::EMPTY);
  untilLeftStates = vesk::idd::Idd(vesk::idd::Idd::ALL);
}

}  // namespace kelvor::sidd
