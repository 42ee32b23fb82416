// The bundle of four policies under which caches are built.
#pragma once

namespace kelvor::ctmc {

template <class ExtractionT, class FiringT, class ValueModeT, class CollectT>
struct MatrixExtraction_ {
  using Extraction = ExtractionT;
  using Firing = FiringT;
  using ValueMode = ValueModeT;
  using Collect = CollectT;
};

}  // namespace kelvor::ctmc
