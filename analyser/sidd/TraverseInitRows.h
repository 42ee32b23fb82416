// The cache-building walks of the row-wise and block-wise configurations,
// instantiated once each in TraverseInitRows.cc.
#pragma once

#include "analyser/policy/CollectRow.h"
#include "analyser/sidd/ExtractionBLOCK.h"
#include "analyser/sidd/ExtractionLINE.h"
#include "analyser/sidd/TraverseInit.h"

namespace kelvor::sidd {

using BuildLINEFWDMV =
    ctmc::MatrixExtraction_<ExtractionLINE, ctmc::FWDFiring, ctmc::MV, ctmc::CollectRow<unsigned long>>;
using BuildLINEBWDMV =
    ctmc::MatrixExtraction_<ExtractionLINE, ctmc::BWDFiring, ctmc::MV, ctmc::CollectRow<unsigned long>>;
// The Gauss-Seidel sweeps' bundles: row-wise without collection.
using BuildLINEBWDMVNoCollect = ctmc::MatrixExtraction_<ExtractionLINE, ctmc::BWDFiring, ctmc::MV, NoCollect>;
using BuildLINEFWDMVENoCollect = ctmc::MatrixExtraction_<ExtractionLINE, ctmc::FWDFiring, ctmc::MVE, NoCollect>;
using BuildBLOCKFWDMVE = ctmc::MatrixExtraction_<ExtractionBLOCK, ctmc::FWDFiring, ctmc::MVE, NoCollect>;
using BuildBLOCKBWDMV = ctmc::MatrixExtraction_<ExtractionBLOCK, ctmc::BWDFiring, ctmc::MV, NoCollect>;

// The extern lines keep files that include this header from instantiating the walks themselves, so
// they need not include the costly body in TraverseStateTransitions.h. Each line here pairs with
// one in TraverseInitRows.cc that has an empty first argument. A new alias needs both lines: with
// the extern one alone, a file that uses the walk compiles but fails to link.
KELVOR_SIDD_BUILD_WALK(extern, BuildLINEFWDMV)
KELVOR_SIDD_BUILD_WALK(extern, BuildLINEBWDMV)
KELVOR_SIDD_BUILD_WALK(extern, BuildLINEBWDMVNoCollect)
KELVOR_SIDD_BUILD_WALK(extern, BuildLINEFWDMVENoCollect)
KELVOR_SIDD_BUILD_WALK(extern, BuildBLOCKFWDMVE)
KELVOR_SIDD_BUILD_WALK(extern, BuildBLOCKBWDMV)

}  // namespace kelvor::sidd
