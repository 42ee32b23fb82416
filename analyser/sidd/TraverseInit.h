// The cache-building walks of the whole-matrix and multi-copy
// configurations: the lockstep walk with the building kind, instantiated
// once each in TraverseInit*.cc. A multi-copy walk caches the entries of one
// copy without shift, exactly as the whole-matrix walk of its mode does: the
// copies are only replayed.
#pragma once

#include "analyser/policy/Firing.h"
#include "analyser/policy/MatrixExtraction.h"
#include "analyser/policy/ValueMode.h"
#include "analyser/sidd/ExtractionALL.h"
#include "analyser/sidd/ExtractionMULTI.h"
#include "analyser/sidd/NoCollect.h"
#include "analyser/sidd/StaticIdd.h"
#include "analyser/sidd/TraverseDataInit.h"
#include "common/longint/LongInt.h"

namespace kelvor::sidd {

using BuildALLFWDRS = ctmc::MatrixExtraction_<ExtractionALL, ctmc::FWDFiring, ctmc::RS, NoCollect>;
using BuildALLFWDMV = ctmc::MatrixExtraction_<ExtractionALL, ctmc::FWDFiring, ctmc::MV, NoCollect>;
using BuildALLFWDMVE = ctmc::MatrixExtraction_<ExtractionALL, ctmc::FWDFiring, ctmc::MVE, NoCollect>;
using BuildALLBWDMV = ctmc::MatrixExtraction_<ExtractionALL, ctmc::BWDFiring, ctmc::MV, NoCollect>;
using BuildMULTIFWDRS = ctmc::MatrixExtraction_<ExtractionMULTI, ctmc::FWDFiring, ctmc::RS, NoCollect>;
using BuildMULTIFWDMV = ctmc::MatrixExtraction_<ExtractionMULTI, ctmc::FWDFiring, ctmc::MV, NoCollect>;
using BuildMULTIFWDMVE = ctmc::MatrixExtraction_<ExtractionMULTI, ctmc::FWDFiring, ctmc::MVE, NoCollect>;
using BuildMULTIBWDMV = ctmc::MatrixExtraction_<ExtractionMULTI, ctmc::BWDFiring, ctmc::MV, NoCollect>;
using InitData = TraverseDataInit_<unsigned long>;

#define KELVOR_SIDD_BUILD_WALK(PREFIX, F)                                                                 \
  PREFIX template vesk::aux::LongInt StaticIdd_<unsigned long>::traverseStateTransitions<F, F, InitData>( \
      const vesk::idd::Idd&, const vesk::idd::ALEl* const*, vesk::functions::FunctionArgument* const*,    \
      const vesk::ulist::UList&, const vesk::ulist::UList&, const vesk::ulist::UList&, InitData* const*) const;

KELVOR_SIDD_BUILD_WALK(extern, BuildALLFWDRS)
KELVOR_SIDD_BUILD_WALK(extern, BuildALLFWDMV)
KELVOR_SIDD_BUILD_WALK(extern, BuildALLFWDMVE)
KELVOR_SIDD_BUILD_WALK(extern, BuildALLBWDMV)
KELVOR_SIDD_BUILD_WALK(extern, BuildMULTIFWDRS)
KELVOR_SIDD_BUILD_WALK(extern, BuildMULTIFWDMV)
KELVOR_SIDD_BUILD_WALK(extern, BuildMULTIFWDMVE)
KELVOR_SIDD_BUILD_WALK(extern, BuildMULTIBWDMV)

}  // namespace kelvor::sidd
