// The compute walks of the chain's multiplication jobs. The whole-matrix and
// multi-copy configurations differ only around the walk, so those with the
// same cache-building bundle share one; the row-wise ones differ in their
// sink.
// Each walk is instantiated once, in ReplayWalks*.cc.
#pragma once

#include <type_traits>

#include "analyser/ctmc/engine/Configurations.h"
#include "analyser/policy/Analysis.h"
#include "analyser/sidd/StaticIdd.h"
#include "analyser/sidd/TraverseDataCompute.h"
#include "analyser/sidd/TraverseInit.h"
#include "common/longint/LongInt.h"

namespace kelvor::ctmc {

using ChainReplayData = kelvor::sidd::TraverseDataCompute_<unsigned long, ChainArg>;

// The type depends on ME alone, since the other slots are fixed. Two configurations with the same
// bundle therefore name the same type and the same walk.
template <class ME>
using WholeMatrixReplay = Analysis<BasicSimpleMatrixVector, ME, void, void, void, void>;

// A configuration extracting with ExtractionALL or ExtractionMULTI is replaced by the shared walk
// of its bundle; any other is its own walk. Both alternatives are named before the choice is made,
// so every A needs Extraction and MatrixExtraction, even where A itself is chosen.
template <class A>
using ReplayWalkOf = std::conditional_t<std::is_same_v<typename A::Extraction, kelvor::sidd::ExtractionALL> ||
                                            std::is_same_v<typename A::Extraction, kelvor::sidd::ExtractionMULTI>,
                                        WholeMatrixReplay<typename A::MatrixExtraction>, A>;

}  // namespace kelvor::ctmc

// With extern as PREFIX this declares an instantiation, with an empty PREFIX it defines one. F
// fills both walk parameters, as in the call in Multiplication::perform, and the parameter list
// must match the member template exactly. The macro is used outside kelvor::ctmc because an
// explicit instantiation has to stand in a namespace enclosing the template, hence the full names.
#define KELVOR_CTMC_REPLAY_WALK(PREFIX, F)                                                                \
  PREFIX template vesk::aux::LongInt                                                                      \
  kelvor::sidd::StaticIdd_<unsigned long>::traverseStateTransitions<F, F, kelvor::ctmc::ChainReplayData>( \
      const vesk::idd::Idd&, const vesk::idd::ALEl* const*, vesk::functions::FunctionArgument* const*,    \
      const vesk::ulist::UList&, const vesk::ulist::UList&, const vesk::ulist::UList&,                    \
      kelvor::ctmc::ChainReplayData* const*) const;

// The shared walks come first, then the configurations that walk as themselves. Each entry needs
// one matching definition, or a use of it fails to link.
KELVOR_CTMC_REPLAY_WALK(extern, kelvor::ctmc::WholeMatrixReplay<kelvor::sidd::BuildALLFWDRS>)
KELVOR_CTMC_REPLAY_WALK(extern, kelvor::ctmc::WholeMatrixReplay<kelvor::sidd::BuildALLFWDMV>)
KELVOR_CTMC_REPLAY_WALK(extern, kelvor::ctmc::WholeMatrixReplay<kelvor::sidd::BuildALLFWDMVE>)
KELVOR_CTMC_REPLAY_WALK(extern, kelvor::ctmc::WholeMatrixReplay<kelvor::sidd::BuildALLBWDMV>)
KELVOR_CTMC_REPLAY_WALK(extern, kelvor::ctmc::WholeMatrixReplay<kelvor::sidd::BuildMULTIFWDRS>)
KELVOR_CTMC_REPLAY_WALK(extern, kelvor::ctmc::WholeMatrixReplay<kelvor::sidd::BuildMULTIFWDMV>)
KELVOR_CTMC_REPLAY_WALK(extern, kelvor::ctmc::WholeMatrixReplay<kelvor::sidd::BuildMULTIFWDMVE>)
KELVOR_CTMC_REPLAY_WALK(extern, kelvor::ctmc::WholeMatrixReplay<kelvor::sidd::BuildMULTIBWDMV>)
KELVOR_CTMC_REPLAY_WALK(extern, kelvor::ctmc::C03)
KELVOR_CTMC_REPLAY_WALK(extern, kelvor::ctmc::C04)
KELVOR_CTMC_REPLAY_WALK(extern, kelvor::ctmc::C06)
KELVOR_CTMC_REPLAY_WALK(extern, kelvor::ctmc::C14)
KELVOR_CTMC_REPLAY_WALK(extern, kelvor::ctmc::C15)
KELVOR_CTMC_REPLAY_WALK(extern, kelvor::ctmc::C17)
KELVOR_CTMC_REPLAY_WALK(extern, kelvor::ctmc::C18)
