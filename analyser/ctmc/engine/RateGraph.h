// The graph of the chain itself, as its rates draw it: a transition leads
// from a marking only where its rate there is positive and its firing gives
// another marking. The net's images know neither: a transition enabled
// where its rate is 0, or one that puts back what it takes, is an edge of
// the net but none of the chain. Stochastic transitions leave tangible
// markings, the random switches of the immediate ones vanishing markings.
//
// Built on the calling thread from a chain with no absorbing states set;
// the chain must outlive the graph.
#pragma once

#include <vector>

#include "analyser/ctmc/chain/FiniteCTMCModel.h"
#include "common/idd/Idd.h"

namespace kelvor::ctmc {

class RateGraph {
 public:
  using DD = vesk::idd::Idd;

  explicit RateGraph(FiniteCTMCModel& chain);
  RateGraph(const RateGraph&) = delete;
  RateGraph& operator=(const RateGraph&) = delete;

  // Whether some edge of the net is none of the chain: then the net's
  // images do not tell what the chain reaches.
  bool differs() const { return differs_; }
  // The tangible markings that no rate leaves for another marking: with
  // no edge they are absorbing, whatever the net enables there.
  const DD& stopped() const { return stopped_; }

  // The markings one edge leads to from s (from) or from which one edge
  // leads into s (to), inside limit when it is given.
  DD from(const DD& s, const DD* limit) const;
  DD to(const DD& s, const DD* limit) const;
  // Everything reachable from s, or reaching it, s included; inside limit
  // when it is given (s is not intersected first).
  DD forward(const DD& s, const DD* limit) const { return closure(s, limit, false); }
  DD backward(const DD& s, const DD* limit) const { return closure(s, limit, true); }
  // The tangible markings entered from s, through vanishing ones: the
  // chain's own image of a set.
  DD tangibleImage(const DD& s) const;

 private:
  struct Edges {
    const FiniteCTMCModel::AL* al;
    const FiniteCTMCModel::AL* rev;
    // The markings the edges leave.
    DD sources;
  };

  // Appends the record's edges from the markings where it fires; notes
  // when they are fewer.
  void add(std::vector<Edges>& list, uint32_t record, const DD& firing);
  DD step(const std::vector<Edges>& list, const DD& s, bool backward) const;
  DD closure(const DD& s, const DD* limit, bool backward) const;

  FiniteCTMCModel& chain_;
  std::vector<Edges> timed_;
  std::vector<Edges> switches_;
  DD vanishing_;
  DD stopped_;
  bool differs_ = false;
};

}  // namespace kelvor::ctmc
