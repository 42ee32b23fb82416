/*
 * Instantiates the six row-wise and block-wise walks that TraverseInitRows.h declares extern, with
 * the walk's template body included here.
 */
#include "analyser/sidd/TraverseInitRows.h"

#include "analyser/sidd/TraverseStateTransitions.h"

namespace kelvor::sidd {

KELVOR_SIDD_BUILD_WALK(, BuildLINEFWDMV)
KELVOR_SIDD_BUILD_WALK(, BuildLINEBWDMV)
KELVOR_SIDD_BUILD_WALK(, BuildLINEBWDMVNoCollect)
KELVOR_SIDD_BUILD_WALK(, BuildLINEFWDMVENoCollect)
KELVOR_SIDD_BUILD_WALK(, BuildBLOCKFWDMVE)
KELVOR_SIDD_BUILD_WALK(, BuildBLOCKBWDMV)

}  // namespace kelvor::sidd
