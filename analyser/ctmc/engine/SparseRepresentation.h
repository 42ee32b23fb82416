// The explicit row-compressed matrix of one block, extracted once by the
// sparse export row walk, for solvers that then multiply without the
// symbolic index.
#pragma once

#include <iosfwd>

#include "analyser/ctmc/chain/FiniteCTMCModel.h"
#include "analyser/ctmc/chain/SubCTMCDescription.h"
#include "analyser/sparse/SparseMatrix.h"

namespace kelvor::ctmc {

using SparseBlockMatrix = kelvor::sparse::SparseMatrix<unsigned long, double>;

// Builds the matrix of the block's effective states into matrix and prints
// it. backward: rows are the states reached and entries their predecessors
// (the transposed matrix), as the backward configurations multiply. The
// local rows cover the index range from the smallest to the largest state
// of the block; rows of states in between that the block lacks stay empty.
void createSparseRepresentation(FiniteCTMCModel& model, const SubCTMCDescription& block, SparseBlockMatrix& matrix,
                                bool backward);
// The same without the printout; report, when given, gets the line of the
// rows, the capacity and the offset.
void buildSparseRepresentation(FiniteCTMCModel& model, const SubCTMCDescription& block, SparseBlockMatrix& matrix,
                               bool backward, std::ostream* report = nullptr);

}  // namespace kelvor::ctmc
