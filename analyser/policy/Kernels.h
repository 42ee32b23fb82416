// The solver kernels as the traversal and the cache data name them; the
// engine defines the others.
#pragma once

// The in-place kernels are complete here: the traversal calls their row
// update.
#include "analyser/policy/BasicGaussSeidel.h"

namespace kelvor::ctmc {

struct BasicJacobi;
struct BasicSimpleMatrixVector;
struct BasicTransient;

template <class M>
struct BasicPrint;
template <class M>
struct BasicPrintNumberElementsOfPartition;
template <class M>
struct BasicMRMCExport;
template <class M, class SM>
struct BasicSparseExport;

}  // namespace kelvor::ctmc
