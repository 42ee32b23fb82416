// The cache-building walks of the whole-matrix configurations: the lockstep
// walk with the building kind, instantiated once each in TraverseInit.cc.
#pragma once

#include "analyser/ctmc/policy/Firing.h"
#include "analyser/ctmc/policy/MatrixExtraction.h"
#include "analyser/ctmc/policy/ValueMode.h"
#include "analyser/sidd/ExtractionALL.h"
#include "analyser/sidd/NoCollect.h"
#include "analyser/sidd/StaticIdd.h"
#include "analyser/sidd/TraverseDataInit.h"
#include "common/longint/LongInt.h"

namespace kelvor::sidd {

using BuildALLFWDRS = ctmc::MatrixExtraction_<ExtractionALL, ctmc::FWDFiring, ctmc::RS, NoCollect>;
using BuildALLFWDMV = ctmc::MatrixExtraction_<ExtractionALL, ctmc::FWDFiring, ctmc::MV, NoCollect>;
using BuildALLFWDMVE = ctmc::MatrixExtraction_<ExtractionALL, ctmc::FWDFiring, ctmc::MVE, NoCollect>;
using BuildALLBWDMV = ctmc::MatrixExtraction_<ExtractionALL, ctmc::BWDFiring, ctmc::MV, NoCollect>;
using InitData = TraverseDataInit_<unsigned long>;

#define KELVOR_SIDD_BUILD_WALK(PREFIX, F)                                                                 \
  PREFIX template vesk::aux::LongInt StaticIdd_<unsigned long>::traverseStateTransitions<F, F, InitData>( \
      const vesk::idd::Idd&, const vesk::idd::ALEl* const*, vesk::functions::FunctionArgument* const*,    \
      const vesk::ulist::UList&, const vesk::ulist::UList&, const vesk::ulist::UList&, InitData* const*) const;

KELVOR_SIDD_BUILD_WALK(extern, BuildALLFWDRS)
KELVOR_SIDD_BUILD_WALK(extern, BuildALLFWDMV)
KELVOR_SIDD_BUILD_WALK(extern, BuildALLFWDMVE)
KELVOR_SIDD_BUILD_WALK(extern, BuildALLBWDMV)

}  // namespace kelvor::sidd
