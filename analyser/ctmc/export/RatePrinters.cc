/*
 * Sets up the static state that the row printing jobs read, then hands the replay callback the
 * block of states and transitions to run over. The matrix printout lists the block's state indices
 * beforehand as the plan of rows to print; the partition printout sets block sizes and zeroed
 * counters and reports the element counter afterwards. As this state is static and shared, it must
 * be set before each replay, and two printouts must not overlap.
 */
#include "analyser/ctmc/export/RatePrinters.h"

#include <string>
#include <vector>

#include "analyser/ctmc/chain/ChainIndex.h"
#include "analyser/ctmc/engine/BasicPrint.h"
#include "analyser/ctmc/engine/BasicPrintNumberElementsOfPartition.h"
#include "common/exc/Messages.h"
#include "common/idd/StateNr.h"

namespace kelvor::ctmc {

namespace {

SubCTMCDescription blockOf(const vesk::idd::Idd& states, const vesk::ulist::UList& transitions) {
  return SubCTMCDescription(states, transitions, vesk::ulist::UList(), vesk::ulist::UList());
}

}  // namespace

void printRateMatrix(const FiniteCTMCModel& model, const RowReplay& replay) { printRateMatrixDot(model, replay); }

namespace {

// One line per state of the block, in index order.
void printRows(const FiniteCTMCModel& model, const SubCTMCDescription& block, const RowReplay& replay) {
  struct Collect {
    std::vector<unsigned long>* rows;
    void operator()(unsigned long i) { rows->push_back(i); }
  };
  std::vector<unsigned long> rows;
  Collect collect{&rows};
  // Gathers the indices before the replay, so that a state without entries still has its place in
  // the plan.
  indexedTraverse(model.getStateIndex(), block.effectiveStates(), collect);
  PrintedRows::plan = &rows;
  PrintedRows::next = 0;
  // The plan points at a local vector. The guard clears it on every way out, an exception from
  // replay included, and runs before the vector is destroyed.
  struct Unplan {
    ~Unplan() { PrintedRows::plan = nullptr; }
  } unplan;
  replay(block);
  // The largest index takes in all rows left after the last one printed. It has to run while the
  // plan still stands.
  PrintedRows::emptyLinesBefore(~0ul);
}

}  // namespace

void printRateMatrixDot(const FiniteCTMCModel& model, const RowReplay& replay) {
  // The row buffer is static, so leftovers of an earlier run are dropped first.
  CollectRow<unsigned long>::getRow().clear();
  printRows(model, blockOf(model.getTangibleStates(), model.getStochasticTransitions()), replay);
  if (model.hasTimelessOrTimed())
    printRows(model, blockOf(model.getVanishingStates(), model.getImmediateTransitions()), replay);
}

void printNumberOfElementsInPartition(const FiniteCTMCModel& model, unsigned threads, uint64_t stateTransitions,
                                      const RowReplay& replay) {
  using C = PartitionCounters;
  MESSAGE("---------The rate matrix------------\n");
  const uint64_t t = threads == 0 ? 1 : threads;
  const uint64_t n = model.getStateIndex().getStateNr();
  C::currentElements() = 0;
  // Rounded up so that t blocks cover all states: 10 states in 4 blocks give (10 + 3) / 4 = 3. An
  // empty chain gets 1, which keeps the size above zero.
  C::blockSize() = n == 0 ? 1 : (n + t - 1) / t;
  C::currentRows() = 0;
  const vesk::idd::Idd tangible = model.getTangibleStates();
  C::blockRows() = std::stoull(vesk::idd::getStateNr(tangible).toString(false));
  MESSAGE("Blocks: %lu BlockSize : %lu", static_cast<unsigned long>(t), static_cast<unsigned long>(C::blockSize()));
  MESSAGE("\\[ \\mathbf{R} = \\left( \\begin{array}{");
  // One column per block: for t = 3 the array's format reads c|c|c|.
  for (uint64_t i = 0; i < t; ++i) MESSAGE("c|");
  MESSAGE("}");
  // Clearing first removes blocks left by a run with more threads.
  C::blocks().clear();
  for (uint64_t i = 0; i < t; ++i) C::blocks()[i] = 0;
  CollectRow<unsigned long>::getRow().clear();
  replay(blockOf(tangible, model.getStochasticTransitions()));
  MESSAGE("local elements: %lu [%0.2f]\n", static_cast<unsigned long>(C::currentElements()),
          static_cast<double>(C::currentElements()) / static_cast<double>(stateTransitions));
}

}  // namespace kelvor::ctmc
