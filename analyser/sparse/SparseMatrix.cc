/*
 * Provides the single instantiation that the header's extern template declaration relies on.
 */
#include "analyser/sparse/SparseMatrix.h"

namespace kelvor::sparse {

template class SparseMatrix<unsigned long, double>;

}  // namespace kelvor::sparse
