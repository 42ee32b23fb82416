/*
 * Instantiates the whole-matrix cache-building walks, three forward and one backward.
 */
#include "analyser/sidd/TraverseInit.h"

#include "analyser/sidd/TraverseStateTransitions.h"

namespace kelvor::sidd {

// An empty prefix turns the extern declaration into the definition.
KELVOR_SIDD_BUILD_WALK(, BuildALLFWDRS)
KELVOR_SIDD_BUILD_WALK(, BuildALLFWDMV)
KELVOR_SIDD_BUILD_WALK(, BuildALLFWDMVE)
KELVOR_SIDD_BUILD_WALK(, BuildALLBWDMV)

}  // namespace kelvor::sidd
