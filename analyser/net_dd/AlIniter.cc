#include "analyser/net_dd/AlIniter.h"

#include <algorithm>
#include <limits>

#include "analyser/net/ptnet/Place.h"
#include "common/exc/Exc.h"
#include "common/idd/Idd.h"

namespace kelvor::ptnet_idd {

using vesk::idd::ALEl;

AlIniter::AlIniter() : dict_(vesk::idd::Idd::getDDDicitonary()) {}

void AlIniter::initAl(ALEl& el, const kelvor::ptnet::Place* p, const PlaceOrdering& plOrder) {
  const Weights& w = *getWeights(p);
  el.lo = std::max(w.pre, w.read);
  el.hi = w.inhibitor;  // all ones: no inhibitor, that is oo
  if (p->isFixed()) {
    // Firing never changes a fixed place: only its enabling counts.
    el.shift = 0;
    el.type = ALEl::NOP;
  } else if (w.reset) {
    el.type = ALEl::ASSIGN;
    el.alo = w.post;
    el.ahi = w.post + 1;
  } else {
    const int64_t shift = static_cast<int64_t>(w.post) - static_cast<int64_t>(w.pre);
    // A wrapped shift would silently fire the wrong effect.
    if (shift > std::numeric_limits<int32_t>::max() || shift < std::numeric_limits<int32_t>::min())
      throw vesk::exc::Exc(
          VESK_HERE, "the token change of a transition at the place " + p->getName() + " does not fit into 32 bits");
    el.shift = static_cast<int32_t>(shift);
    el.type = shift == 0 ? ALEl::NOP : ALEl::SHIFT;
  }
  el.var = dict_ != nullptr ? dict_->getVar(p->getName()) : plOrder.getIdx(p);
}

}  // namespace kelvor::ptnet_idd
