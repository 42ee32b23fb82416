// The bundle of one numerical computation: a kernel over a cache-building
// bundle, with the shift, diagonal, gathering and partitioning policies.
#pragma once

namespace kelvor::ctmc {

template <class BasicT, class MatrixExtractionT, class ShiftT, class DiagT, class GatherT, class PartitionT>
struct Analysis {
  using Basic = BasicT;
  using MatrixExtraction = MatrixExtractionT;
  using Extraction = typename MatrixExtractionT::Extraction;
  using Firing = typename MatrixExtractionT::Firing;
  using ValueMode = typename MatrixExtractionT::ValueMode;
  using Collect = typename MatrixExtractionT::Collect;
  using Shift = ShiftT;
  using Diag = DiagT;
  using Gather = GatherT;
  using Partition = PartitionT;
};

}  // namespace kelvor::ctmc
