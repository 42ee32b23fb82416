// The configurations that run through the engine's loop in this build.
#pragma once

#include "analyser/ctmc/Basics.h"
#include "analyser/ctmc/Gather.h"
#include "analyser/ctmc/LexicographicPartition.h"
#include "analyser/ctmc/SolverArgs.h"
#include "analyser/ctmc/TerminationCheck.h"
#include "analyser/ctmc/policy/Analysis.h"
#include "analyser/ctmc/policy/Firing.h"
#include "analyser/ctmc/policy/MatrixExtraction.h"
#include "analyser/ctmc/policy/ValueMode.h"
#include "analyser/mult/ProbVector.h"
#include "analyser/sidd/DiagPolicy.h"
#include "analyser/sidd/ExtractionALL.h"
#include "analyser/sidd/NoCollect.h"
#include "analyser/sidd/ShiftPolicy.h"

namespace kelvor::ctmc {

using GatherVector = kelvor::mult::ProbVector<double, unsigned long>;

// The gathering argument does not depend on the chain type: the gathering
// steps read no model.
using gather_arg_t = gather_arg<GatherVector, void>;

// Fixes the last argument of MatrixExtraction_ to NoCollect, so the configurations below choose
// just extraction, firing and matrix mode through it. They all take ExtractionALL and the
// lexicographic partition and differ in the rest: C08 and C19 only in BWDFiring against FWDFiring,
// C19 and C28 only in the gathering step. C02 alone uses RS, ShiftAfter and GatherNothing_.
// InvertDiag goes with C02 and C10, the others take NotInvertDiag. The solver reads these choices
// as members of its parameter A, so a changed argument here alters both the jobs it builds and the
// gathering it runs.
template <class E, class F, class M>
using PlainExtraction = MatrixExtraction_<E, F, M, kelvor::sidd::NoCollect>;

using C02 = Analysis<BasicSimpleMatrixVector, PlainExtraction<kelvor::sidd::ExtractionALL, FWDFiring, RS>,
                     kelvor::sidd::ShiftAfter, kelvor::sidd::InvertDiag, GatherNothing_<gather_arg_t>,
                     DistributionPolicyStatesLexicographic>;
using C05 = Analysis<BasicSimpleMatrixVector, PlainExtraction<kelvor::sidd::ExtractionALL, FWDFiring, MV>,
                     kelvor::sidd::ShiftBefore, kelvor::sidd::NotInvertDiag, GatherSimpleMatrixVector_<gather_arg_t>,
                     DistributionPolicyStatesLexicographic>;
using C08 =
    Analysis<BasicTransient, PlainExtraction<kelvor::sidd::ExtractionALL, BWDFiring, MV>, kelvor::sidd::ShiftBefore,
             kelvor::sidd::NotInvertDiag, GatherTransient_<gather_arg_t>, DistributionPolicyStatesLexicographic>;
using C09 =
    Analysis<BasicJacobi, PlainExtraction<kelvor::sidd::ExtractionALL, BWDFiring, MV>, kelvor::sidd::ShiftBefore,
             kelvor::sidd::NotInvertDiag, GatherJacobiHOM_<gather_arg_t>, DistributionPolicyStatesLexicographic>;
using C10 =
    Analysis<BasicJacobi, PlainExtraction<kelvor::sidd::ExtractionALL, FWDFiring, MVE>, kelvor::sidd::ShiftBefore,
             kelvor::sidd::InvertDiag, GatherJacobiLIN_<gather_arg_t>, DistributionPolicyStatesLexicographic>;
using C19 =
    Analysis<BasicTransient, PlainExtraction<kelvor::sidd::ExtractionALL, FWDFiring, MV>, kelvor::sidd::ShiftBefore,
             kelvor::sidd::NotInvertDiag, GatherTransient_<gather_arg_t>, DistributionPolicyStatesLexicographic>;
using C28 = Analysis<BasicTransient, PlainExtraction<kelvor::sidd::ExtractionALL, FWDFiring, MV>,
                     kelvor::sidd::ShiftBefore, kelvor::sidd::NotInvertDiag, GatherCumulativeTransient_<gather_arg_t>,
                     DistributionPolicyStatesLexicographic>;

using SteadyStateCheck = TerminationCheck<kelvor::mult::SteadyStateDetectionPrismRelative>;
using NoDetectionCheck = TerminationCheck<kelvor::mult::NoSteadyStateDetection>;

}  // namespace kelvor::ctmc
