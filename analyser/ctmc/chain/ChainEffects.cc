/*
 * Turns each record's action list into one forward and one backward effect, stored at the same
 * position in two parallel tables. A record that never fires still takes a slot in both, so
 * positions keep matching the records.
 */
#include "analyser/ctmc/chain/ChainEffects.h"

#include <algorithm>

#include "common/dd/AL.h"
#include "common/ulist/UList.h"

namespace kelvor::ctmc {

namespace {

// Enabled for no value of the first place.
const vesk::idd::ALEl* blocked() {
  static const vesk::idd::ALEl elements[2] = {{0u, 0u, 0u}, {~0u}};
  return elements;
}

void flagReads(ChainEffects::AL& al, const std::vector<uint32_t>& reads) {
  for (uint32_t k = 0; k < al.size(); ++k) al[k].flag = std::binary_search(reads.begin(), reads.end(), al[k].var);
}

}  // namespace

void ChainEffects::add(const AL& al, const std::vector<uint32_t>& reads, bool neverFires) {
  if (neverFires) {
    forward_.push_back(blocked());
    backward_.push_back(blocked());
    return;
  }
  vesk::ulist::UList vars;
  for (uint32_t p : reads) vars.append(p);
  std::unique_ptr<AL> ext(vesk::dd::genExtAL(al, vars));
  std::unique_ptr<AL> rev(vesk::dd::genRevAL(*ext));
  flagReads(*ext, reads);
  flagReads(*rev, reads);
  forward_.push_back(ext->getRep());
  backward_.push_back(rev->getRep());
  // The tables hold raw pointers into these lists, so the lists must live as long as they do.
  lists_.push_back(std::move(ext));
  lists_.push_back(std::move(rev));
}

}  // namespace kelvor::ctmc
