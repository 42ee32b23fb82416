// The effects the matrix walks follow, one per record of the chain: the
// record's action list extended by an element for every place its rate
// reads, so that the walk passes each such token count to the rate
// argument (the read elements flagged), and the reverse of that list for
// backward firing. The net's action lists stay as they are: the diagram
// algorithms use them.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "common/idd/ALEl.h"

namespace kelvor::ctmc {

class ChainEffects {
 public:
  using AL = vesk::idd::ActionList;
  using El = vesk::idd::ALEl;

  ChainEffects() = default;
  ChainEffects(const ChainEffects&) = delete;
  ChainEffects& operator=(const ChainEffects&) = delete;

  // The next record: its action list and the ascending places its rate
  // reads. A record that can never fire gets an effect no state enables.
  void add(const AL& al, const std::vector<uint32_t>& reads, bool neverFires);

  uint32_t size() const { return static_cast<uint32_t>(forward_.size()); }
  const El* const* effects(bool backward) const { return backward ? backward_.data() : forward_.data(); }

 private:
  std::vector<std::unique_ptr<AL>> lists_;
  std::vector<const El*> forward_;
  std::vector<const El*> backward_;
};

}  // namespace kelvor::ctmc
