/*
 * Instantiates the forward counting walk here; the empty prefix drops the header's extern.
 */
#include "analyser/sidd/TraverseCountTransitions.h"
#include "analyser/sidd/TraverseStateTransitions.h"

namespace kelvor::sidd {

KELVOR_SIDD_COUNT_WALK(, CountTransitionsFWD)

}  // namespace kelvor::sidd
