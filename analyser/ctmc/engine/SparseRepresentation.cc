#include "analyser/ctmc/engine/SparseRepresentation.h"

#include <cstdint>
#include <iostream>
#include <string>

#include "analyser/ctmc/chain/ChainIndex.h"
#include "analyser/ctmc/engine/BasicSparseExport.h"
#include "analyser/ctmc/engine/ChainJob.h"
#include "analyser/ctmc/engine/Configurations.h"
#include "analyser/ctmc/engine/ModelOperations.h"
#include "analyser/policy/CollectRow.h"
#include "analyser/sidd/TraverseStateTransitions.h"

namespace kelvor::ctmc {

namespace {

// The count modulo 2^64.
uint64_t low64(const vesk::aux::LongInt& count) {
  uint64_t n = 0;
  for (char c : count.toString(false))
    if (c >= '0' && c <= '9') n = n * 10 + static_cast<uint64_t>(c - '0');
  return n;
}

template <class A>
void fill(FiniteCTMCModel& model, const SubCTMCDescription& block) {
  // The sink reads no vector: one entry each stands in for them.
  ProbVector x(1, true), y(1, true), b(1, true), diag(1, true);
  x = 0.0;
  y = 0.0;
  b = 0.0;
  diag = 0.0;
  runChainJob<A>(model, block, x, y, &b, &diag);
}

}  // namespace

void buildSparseRepresentation(FiniteCTMCModel& model, const SubCTMCDescription& block, SparseBlockMatrix& matrix,
                               bool backward, std::ostream* report) {
  // Blocks of several threads' partitions and of the multi-copy analyses
  // are not index ranges from their first state: the rows span the states
  // the block has.
  struct Range {
    bool any = false;
    unsigned long smallest = 0;
    unsigned long largest = 0;
    // Indices come in increasing order.
    void operator()(unsigned long i) {
      if (!any) smallest = i;
      any = true;
      largest = i;
    }
  } range;
  indexedTraverse(model.getStateIndex(), block.effectiveStates(), range);
  const unsigned long first = range.any ? range.smallest : block.firstStateIndex;
  const unsigned long rows = range.any ? range.largest - range.smallest + 1 : 0;
  const unsigned long capacity = low64(getNrStateTransitions(model, block, backward));
  if (report != nullptr) *report << "\n" << rows << " : " << capacity << " offset " << first << "\n";

  SparseBlockMatrix& built = SparseBlockMatrix::instance();
  built.init(first, rows, capacity);
  if (rows > 0) {
    // Rows of states between the block's own stay empty: the caches hold
    // the block's entries only.
    CollectRow<unsigned long>::getRow().clear();
    if (backward)
      fill<C13>(model, block);
    else
      fill<C12>(model, block);
  }
  built.finish();
  matrix = built;
}

void createSparseRepresentation(FiniteCTMCModel& model, const SubCTMCDescription& block, SparseBlockMatrix& matrix,
                                bool backward) {
  buildSparseRepresentation(model, block, matrix, backward, &std::cout);
  matrix.print(std::cout);
  std::cout << "\n\n Sparse matrix creation finished!\n\n ";
}

}  // namespace kelvor::ctmc
