// Printouts of the rate matrix row by row: the entries of every row, and
// the number of entries per block of a partition by threads.
#pragma once

#include "analyser/ctmc/chain/FiniteCTMCModel.h"
#include "analyser/ctmc/engine/RowReplay.h"

namespace kelvor::ctmc {

// replay runs the BasicPrint job. The tangible rows under the stochastic
// transitions, then, for a chain with immediate, deterministic or
// scheduled transitions, the vanishing rows under the immediate ones.
void printRateMatrix(const FiniteCTMCModel& model, const RowReplay& replay);
void printRateMatrixDot(const FiniteCTMCModel& model, const RowReplay& replay);

// replay runs the BasicPrintNumberElementsOfPartition job; threads is the
// number of blocks per row and column.
void printNumberOfElementsInPartition(const FiniteCTMCModel& model, unsigned threads, uint64_t stateTransitions,
                                      const RowReplay& replay);

}  // namespace kelvor::ctmc
