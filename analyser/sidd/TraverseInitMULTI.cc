/*
 * Instantiates the four MULTI cache-building walks here, where the walk's template body is
 * included.
 */
#include "analyser/sidd/TraverseInit.h"
#include "analyser/sidd/TraverseStateTransitions.h"

namespace kelvor::sidd {

KELVOR_SIDD_BUILD_WALK(, BuildMULTIFWDRS)
KELVOR_SIDD_BUILD_WALK(, BuildMULTIFWDMV)
KELVOR_SIDD_BUILD_WALK(, BuildMULTIFWDMVE)
KELVOR_SIDD_BUILD_WALK(, BuildMULTIBWDMV)

}  // namespace kelvor::sidd
