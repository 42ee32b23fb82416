// Whether the calling solver inverts the diagonal before the loop.
#pragma once

namespace kelvor::sidd {

struct InvertDiag {
  static constexpr bool inverts = true;
};
struct NotInvertDiag {
  static constexpr bool inverts = false;
};

}  // namespace kelvor::sidd
