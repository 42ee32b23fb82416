// The counting walks: the lockstep walk with the counting kind under the
// two counting configurations, forward and backward firing. Instantiated
// once each, in their own translation units.
#pragma once

#include "analyser/policy/Firing.h"
#include "analyser/policy/MatrixExtraction.h"
#include "analyser/policy/ValueMode.h"
#include "analyser/sidd/ExtractionALL.h"
#include "analyser/sidd/NoCollect.h"
#include "analyser/sidd/StaticIdd.h"
#include "analyser/sidd/TraverseDataCountTransitions.h"
#include "common/longint/LongInt.h"

namespace kelvor::sidd {

using CountTransitionsFWD = ctmc::MatrixExtraction_<ExtractionALL, ctmc::FWDFiring, ctmc::MV, NoCollect>;
using CountTransitionsBWD = ctmc::MatrixExtraction_<ExtractionALL, ctmc::BWDFiring, ctmc::MV, NoCollect>;
using CountTransitionsData = TraverseDataCountTransitions_<unsigned long>;

#define KELVOR_SIDD_COUNT_WALK(PREFIX, F)                                                                             \
  PREFIX template vesk::aux::LongInt StaticIdd_<unsigned long>::traverseStateTransitions<F, F, CountTransitionsData>( \
      const vesk::idd::Idd&, const vesk::idd::ALEl* const*, vesk::functions::FunctionArgument* const*,                \
      const vesk::ulist::UList&, const vesk::ulist::UList&, const vesk::ulist::UList&, CountTransitionsData* const*)  \
      const;

KELVOR_SIDD_COUNT_WALK(extern, CountTransitionsFWD)
KELVOR_SIDD_COUNT_WALK(extern, CountTransitionsBWD)

}  // namespace kelvor::sidd
