// The analysis configurations C00 to C28: one compile-time bundle per
// computation on the rate matrix. A code stands for the same bundle
// everywhere (jobs, caches, counts, printers, the engine).
#pragma once

#include <type_traits>

#include "analyser/ctmc/engine/BasicMRMCExport.h"
#include "analyser/ctmc/engine/BasicPrint.h"
#include "analyser/ctmc/engine/BasicPrintNumberElementsOfPartition.h"
#include "analyser/ctmc/engine/Basics.h"
#include "analyser/ctmc/engine/DistributionPolicyStates.h"
#include "analyser/ctmc/engine/Gather.h"
#include "analyser/ctmc/engine/LexicographicPartition.h"
#include "analyser/ctmc/engine/MultiCopyPartition.h"
#include "analyser/ctmc/engine/SolverArgs.h"
#include "analyser/ctmc/engine/TerminationCheck.h"
#include "analyser/mult/ProbVector.h"
#include "analyser/net_dd/NetDDTraits.h"
#include "analyser/policy/Analysis.h"
#include "analyser/policy/CollectRow.h"
#include "analyser/policy/Firing.h"
#include "analyser/policy/Kernels.h"
#include "analyser/policy/MatrixExtraction.h"
#include "analyser/policy/MultArg.h"
#include "analyser/policy/ValueMode.h"
#include "analyser/sidd/DiagPolicy.h"
#include "analyser/sidd/ExtractionALL.h"
#include "analyser/sidd/ExtractionBLOCK.h"
#include "analyser/sidd/ExtractionLINE.h"
#include "analyser/sidd/ExtractionMULTI.h"
#include "analyser/sidd/NoCollect.h"
#include "analyser/sidd/ShiftPolicy.h"

namespace kelvor::sparse {
// A declaration is enough here, because C12 and C13 only name SparseMatrix<unsigned long, double>
// as a type argument of their sink, and naming a specialisation does not instantiate it. Code that
// instantiates the sink's setValue needs the full definition, since that calls instance(),
// firstRow(), append() and capacity(). The parameters must stay in the order index type, then
// value type, to agree with the class itself; the sink passes the row and column first and the
// rate last.
template <class IndexT, class T>
class SparseMatrix;
}

namespace kelvor::ctmc {

// Declared only, so that ChainArg can name the chain as its model type without this header pulling
// in the chain's definition; code that runs a job, such as runChainJob, includes it. The traits in
// ChainArg have to be those of the chain whose address goes into arg.model, as a chain over other
// traits is an unrelated type. ChainCaches.cc instantiates claimCaches_, dropCaches_ and
// walkEffects for just these traits, so a change of traits here needs matching instantiations
// there.
template <class Cfg>
class FiniteCTMCModel_;

using GatherVector = kelvor::mult::ProbVector<double, unsigned long>;

// The gathering argument does not depend on the chain type: the gathering
// steps read no model.
using gather_arg_t = gather_arg<GatherVector, void>;
// The argument of the chain's multiplication jobs.
using ChainArg = mult_arg<GatherVector, FiniteCTMCModel_<kelvor::net_dd::IddNetDDTraits>>;

// Extraction without a row table: nothing goes through CollectRow, so the row sinks cannot be
// paired with it. E, F and M also decide who may share caches, because the owner tag is made from
// the whole bundle, with ExtractionMULTI counted as ExtractionALL. C07 (MULTI, BWDFiring, MV) and
// C08 (ALL, BWDFiring, MV) thus have one owner and can use the same caches, while C19 (ALL,
// FWDFiring, MV) has another, and its pass drops theirs first. Changing one of these arguments in
// a configuration therefore also changes which runs can follow each other without rebuilding.
template <class E, class F, class M>
using PlainExtraction = MatrixExtraction_<E, F, M, kelvor::sidd::NoCollect>;
// Extraction for the row sinks, which read finished rows from CollectRow<unsigned long>::getRow().
// The index type must match theirs: with another one the walk would fill a different table and the
// sinks would find no entries. Only the firing direction is left open, so C12 and C13 export
// through the same sink and differ in that alone. ExtractionLINE makes initCache add row
// information and create the row table. The collector is part of the owner tag, so C13 and C17 do
// not share caches, although both walk line by line with BWDFiring and MV.
template <class F>
using RowExtraction = MatrixExtraction_<kelvor::sidd::ExtractionLINE, F, MV, CollectRow<unsigned long>>;

using kelvor::sidd::ExtractionALL;
using kelvor::sidd::ExtractionBLOCK;
using kelvor::sidd::ExtractionLINE;
using kelvor::sidd::ExtractionMULTI;
using kelvor::sidd::InvertDiag;
using kelvor::sidd::NotInvertDiag;
using kelvor::sidd::ShiftAfter;
using kelvor::sidd::ShiftBefore;
using kelvor::sidd::ShiftForbidden;

using C00 = Analysis<BasicSimpleMatrixVector, PlainExtraction<ExtractionALL, FWDFiring, MV>, ShiftBefore, NotInvertDiag,
                     GatherNothing_<gather_arg_t>, DistributionPolicyStates>;
using C01 = Analysis<BasicSimpleMatrixVector, PlainExtraction<ExtractionALL, BWDFiring, MV>, ShiftBefore, NotInvertDiag,
                     GatherNothing_<gather_arg_t>, DistributionPolicyStates>;
using C02 = Analysis<BasicSimpleMatrixVector, PlainExtraction<ExtractionALL, FWDFiring, RS>, ShiftAfter, InvertDiag,
                     GatherNothing_<gather_arg_t>, DistributionPolicyStatesLexicographic>;
using C03 = Analysis<BasicPrintNumberElementsOfPartition<ChainArg>, RowExtraction<FWDFiring>, ShiftForbidden,
                     InvertDiag, GatherGaussSeidelHOM_<gather_arg_t>, DistributionPolicyStates>;
using C04 = Analysis<BasicPrint<ChainArg>, RowExtraction<FWDFiring>, ShiftForbidden, InvertDiag,
                     GatherGaussSeidelHOM_<gather_arg_t>, DistributionPolicyStates>;
using C05 = Analysis<BasicSimpleMatrixVector, PlainExtraction<ExtractionALL, FWDFiring, MV>, ShiftBefore, NotInvertDiag,
                     GatherSimpleMatrixVector_<gather_arg_t>, DistributionPolicyStatesLexicographic>;
using C06 = Analysis<BasicMRMCExport<ChainArg>, RowExtraction<FWDFiring>, ShiftForbidden, InvertDiag,
                     GatherGaussSeidelHOM_<gather_arg_t>, DistributionPolicyStates>;
using C07 = Analysis<BasicTransient, PlainExtraction<ExtractionMULTI, BWDFiring, MV>, ShiftBefore, NotInvertDiag,
                     GatherTransientMULTI_<gather_arg_t>, DistributionPolicyStepsLexicographic>;
using C08 = Analysis<BasicTransient, PlainExtraction<ExtractionALL, BWDFiring, MV>, ShiftBefore, NotInvertDiag,
                     GatherTransient_<gather_arg_t>, DistributionPolicyStatesLexicographic>;
using C09 = Analysis<BasicJacobi, PlainExtraction<ExtractionALL, BWDFiring, MV>, ShiftBefore, NotInvertDiag,
                     GatherJacobiHOM_<gather_arg_t>, DistributionPolicyStatesLexicographic>;
using C10 = Analysis<BasicJacobi, PlainExtraction<ExtractionALL, FWDFiring, MVE>, ShiftBefore, InvertDiag,
                     GatherJacobiLIN_<gather_arg_t>, DistributionPolicyStatesLexicographic>;
using C11 = Analysis<BasicSimpleMatrixVector, PlainExtraction<ExtractionALL, FWDFiring, MVE>, ShiftAfter, InvertDiag,
                     GatherSimpleMatrixVectorEmbedded_<gather_arg_t>, DistributionPolicyStates>;
using C12 =
    Analysis<BasicSparseExport<ChainArg, kelvor::sparse::SparseMatrix<unsigned long, double>>, RowExtraction<FWDFiring>,
             ShiftForbidden, InvertDiag, GatherGaussSeidelHOM_<gather_arg_t>, DistributionPolicyStatesLexicographic>;
using C13 =
    Analysis<BasicSparseExport<ChainArg, kelvor::sparse::SparseMatrix<unsigned long, double>>, RowExtraction<BWDFiring>,
             ShiftForbidden, InvertDiag, GatherGaussSeidelHOM_<gather_arg_t>, DistributionPolicyStatesLexicographic>;
using C14 = Analysis<BasicPseudoGaussSeidelHomImpl<ChainArg>, PlainExtraction<ExtractionBLOCK, BWDFiring, MV>,
                     ShiftForbidden, InvertDiag, GatherGaussSeidelHOM_<gather_arg_t>, DistributionPolicyStates>;
using C15 = Analysis<BasicPseudoGaussSeidelLinImpl<ChainArg>, PlainExtraction<ExtractionBLOCK, FWDFiring, MVE>,
                     ShiftBefore, InvertDiag, GatherGaussSeidelLIN_<gather_arg_t>, DistributionPolicyStates>;
using C16 = Analysis<BasicJacobi, PlainExtraction<ExtractionALL, BWDFiring, MV>, ShiftBefore, NotInvertDiag,
                     GatherJacobiHOM_<gather_arg_t>, DistributionPolicyStates>;
using C17 = Analysis<BasicGaussSeidelHomImpl<ChainArg>, PlainExtraction<ExtractionLINE, BWDFiring, MV>, ShiftForbidden,
                     InvertDiag, GatherGaussSeidelHOM_<gather_arg_t>, DistributionPolicyStates>;
using C18 = Analysis<BasicGaussSeidelLinImpl<ChainArg>, PlainExtraction<ExtractionLINE, FWDFiring, MVE>, ShiftBefore,
                     InvertDiag, GatherGaussSeidelLIN_<gather_arg_t>, DistributionPolicyStates>;
using C19 = Analysis<BasicTransient, PlainExtraction<ExtractionALL, FWDFiring, MV>, ShiftBefore, NotInvertDiag,
                     GatherTransient_<gather_arg_t>, DistributionPolicyStatesLexicographic>;
using C20 = Analysis<BasicJacobi, PlainExtraction<ExtractionMULTI, FWDFiring, MVE>, ShiftBefore, InvertDiag,
                     GatherJacobiLIN_<gather_arg_t>, DistributionPolicyStatesLinearExceedingRewardBound>;
using C21 = Analysis<BasicJacobi, PlainExtraction<ExtractionMULTI, FWDFiring, MVE>, ShiftBefore, InvertDiag,
                     GatherJacobiLIN_<gather_arg_t>, DistributionPolicyStatesForMultiTransientAnalysis>;
using C22 = Analysis<BasicSimpleMatrixVector, PlainExtraction<ExtractionMULTI, FWDFiring, RS>, ShiftAfter, InvertDiag,
                     GatherNothing_<gather_arg_t>, DistributionPolicyStatesForMultiTransientAnalysis>;
using C23 = Analysis<BasicSimpleMatrixVector, PlainExtraction<ExtractionMULTI, FWDFiring, RS>, ShiftAfter, InvertDiag,
                     GatherNothing_<gather_arg_t>, DistributionPolicyStatesLinearExceedingRewardBound>;
using C24 = Analysis<BasicTransient, PlainExtraction<ExtractionMULTI, FWDFiring, MV>, ShiftBefore, NotInvertDiag,
                     GatherTransient_<gather_arg_t>, DistributionPolicyStatesForMultiTransientAnalysis>;
using C25 =
    Analysis<BasicTransient, PlainExtraction<ExtractionMULTI, FWDFiring, MV>, ShiftBefore, NotInvertDiag,
             GatherTransient_<gather_arg_t>, DistributionPolicyStatesForMultiTransientAnalysisExceedingRewardBound>;
using C26 =
    Analysis<BasicSimpleMatrixVector, PlainExtraction<ExtractionMULTI, FWDFiring, RS>, ShiftAfter, InvertDiag,
             GatherNothing_<gather_arg_t>, DistributionPolicyStatesForMultiTransientAnalysisExceedingRewardBound>;
using C27 = Analysis<BasicTransient, PlainExtraction<ExtractionMULTI, FWDFiring, MV>, ShiftBefore, NotInvertDiag,
                     GatherTransientMULTI_<gather_arg_t>, DistributionPolicyStepsLexicographic>;
using C28 = Analysis<BasicTransient, PlainExtraction<ExtractionALL, FWDFiring, MV>, ShiftBefore, NotInvertDiag,
                     GatherCumulativeTransient_<gather_arg_t>, DistributionPolicyStatesLexicographic>;

// The partition of configuration A for n threads: the steps policy cuts by
// the rows A's products write, which depend on the firing direction.
template <class A, class Model>
Partition partitionOf(Model& model, const vesk::ulist::UList& transitions, uint32_t n) {
  // The test has to be if constexpr: only the chosen call is instantiated, so the policies need
  // not accept each other's argument lists. It matches the exact policy type, which C07 and C27
  // have; C07 fires backward and passes true, C27 fires forward and passes false, and the other
  // configurations take the three-argument call. A must be the configuration whose job will use
  // the partition: asking with C27 for a C07 job would cut by the rows of the wrong direction. The
  // thread count n is handed on unchecked.
  if constexpr (std::is_same_v<typename A::Partition, DistributionPolicyStepsLexicographic>)
    return A::Partition::makeDistribution(model, transitions, n, std::is_same_v<typename A::Firing, BWDFiring>);
  else
    return A::Partition::makeDistribution(model, transitions, n);
}

using SteadyStateCheck = TerminationCheck<kelvor::mult::SteadyStateDetectionPrismRelative>;
using NoDetectionCheck = TerminationCheck<kelvor::mult::NoSteadyStateDetection>;

}  // namespace kelvor::ctmc
