// The solver kernels as the traversal and the cache data name them; the
// engine defines them.
#pragma once

namespace kelvor::ctmc {

struct BasicJacobi;
struct BasicSimpleMatrixVector;
struct BasicTransient;

template <class M>
struct BasicGaussSeidelHomImpl;
template <class M>
struct BasicGaussSeidelLinImpl;
template <class M>
struct BasicPseudoGaussSeidelHomImpl;
template <class M>
struct BasicPseudoGaussSeidelLinImpl;
template <class M>
struct BasicPrint;
template <class M>
struct BasicPrintNumberElementsOfPartition;
template <class M>
struct BasicMRMCExport;
template <class M, class SM>
struct BasicSparseExport;

}  // namespace kelvor::ctmc
