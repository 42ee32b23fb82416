// The net as every symbolic algorithm sees it: one action list (and its
// reverse) per transition in transition-ordering order, the image and
// pre-image of a set of markings, the reachable set once it is assigned, and
// the dead states derived from it.
//
// Cfg is a static net configuration (PTNetIddConfig): it names the diagram
// type DD and the action-list type AL and supplies makeAL, makeRevAL,
// isRevBounded, setNotEnabled and equalAL; firing and the set operations
// are found through the diagram type (fireUnioAL, unio, intsec, diff).
//
// Derived models (the Markov chain) construct the base with merge false,
// may append records of their own (addTrDetails) and override img/preImg;
// the base's loops cover the records of the net's transitions only.
//
// The net and both orderings must outlive the interface.
#pragma once

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "analyser/auxi/Ordering.h"
#include "analyser/net/ptnet/PTNet.h"
#include "common/exc/Exc.h"
#include "common/exc/Interrupt.h"

namespace vesk::functions {
class AbstractFunctionBuilder;
}

namespace kelvor::net_dd {

template <class Cfg>
class ALBasedNetDDInterface {
 public:
  using Config = Cfg;
  using DD = typename Cfg::DD;
  using AL = typename Cfg::AL;
  using Net = kelvor::ptnet::PTNet;
  using PlaceOrdering = kelvor::aux::Ordering<const kelvor::ptnet::Place*>;
  using TransOrdering = kelvor::aux::Ordering<const kelvor::ptnet::Trans*>;

  struct TrDetails {
    const kelvor::ptnet::Trans* trans;  // null for a pseudo-transition
    AL* al;                             // owned
    AL* revAl;                          // owned, fired for pre-images
    bool revBounded;
    // 1 normally; 0 when merged into an earlier record; n + 1 for a record
    // that n later transitions were merged into.
    uint32_t multiplicity;

    TrDetails(const kelvor::ptnet::Trans* trans, std::unique_ptr<AL> al, std::unique_ptr<AL> revAl, bool revBounded,
              uint32_t multiplicity)
        : trans(trans), al(al.release()), revAl(revAl.release()), revBounded(revBounded), multiplicity(multiplicity) {}
    TrDetails(const TrDetails&) = delete;
    TrDetails& operator=(const TrDetails&) = delete;
    ~TrDetails() {
      delete al;
      delete revAl;
    }
  };

  // merge: fold transitions with equal action lists into the first record.
  ALBasedNetDDInterface(const Net& net, const PlaceOrdering& plOrder, const TransOrdering& trOrder,
                        vesk::functions::AbstractFunctionBuilder& builder, bool merge)
      : builder(builder), trNr(trOrder.size()), net(net), plOrder(plOrder), trOrder(trOrder) {
    try {
      trDetails.reserve(trNr);
      for (uint32_t i = 0; i < trNr; ++i) {
        const kelvor::ptnet::Trans* t = trOrder[i];
        std::unique_ptr<AL> al = Cfg::makeAL(t, plOrder);
        std::unique_ptr<AL> rev = Cfg::makeRevAL(*al);
        trDetails.push_back(new TrDetails(t, std::move(al), std::move(rev), Cfg::isRevBounded(t), 1));
      }
      if (merge) mergeRecords();
    } catch (...) {
      for (TrDetails* d : trDetails) delete d;
      throw;
    }
  }
  ALBasedNetDDInterface(const ALBasedNetDDInterface&) = delete;
  ALBasedNetDDInterface& operator=(const ALBasedNetDDInterface&) = delete;
  virtual ~ALBasedNetDDInterface() {
    for (TrDetails* d : trDetails) delete d;
  }

  // The successors of s under every transition.
  virtual DD img(const DD& s) const { return fireAll(s, false); }
  // The predecessors of s.
  virtual DD preImg(const DD& s) const { return fireAll(s, true); }

  void assignRS(const DD& s) {
    if (rsKnown && equal(rs, s)) return;
    rs = s;
    rsKnown = true;
    potDeadKnown = false;
    deadKnown = false;
  }
  bool isRSAssigned() const { return rsKnown; }
  DD getReachableStates() const {
    requireRS();
    return rs;
  }

  // The reachable markings in which no transition is enabled.
  DD getReachableDeadStates() const {
    requireRS();
    if (!deadKnown) {
      // Since rs is closed under firing, the pre-image of rs inside rs is
      // the set of reachable markings that enable some transition.
      DD a;
      for (uint32_t i = 0; i < trNr; ++i) {
        VESK_POLL_INTERRUPT();
        const TrDetails& d = *trDetails[i];
        if (d.multiplicity != 0 && d.al->size() != 0) a = fireBackInto(rs, a, d);
      }
      deadStates = diff(rs, a);
      deadKnown = true;
    }
    return deadStates;
  }

  // All markings, reachable or not, in which no transition is enabled.
  DD getPotDeadStates() const {
    if (!potDeadKnown) {
      DD p(DD::ALL);
      for (uint32_t i = 0; i < trNr; ++i) p = intsec(p, Cfg::setNotEnabled(*trDetails[i]->al));
      potDeadStates = p;
      potDeadKnown = true;
    }
    return potDeadStates;
  }

  const Net& getNet() const { return net; }
  const PlaceOrdering& getPlOrder() const { return plOrder; }
  const TransOrdering& getTrOrder() const { return trOrder; }
  uint32_t getTrNr() const { return trNr; }
  // Record i, 0 <= i < getTrDetailsNr().
  const TrDetails& getTrDetails(uint32_t i) const { return *trDetails.at(i); }
  // The net's records and any that a derived model appended.
  uint32_t getTrDetailsNr() const { return static_cast<uint32_t>(trDetails.size()); }
  vesk::functions::AbstractFunctionBuilder& getBuilder() const { return builder; }

  // What an unlimited forward search held when an exception ended it.
  DD getLastComputed() const { return lastComputed; }
  void setLastComputed(const DD& s) { lastComputed = s; }

 protected:
  // Appends a record after the net's own; takes ownership.
  void addTrDetails(std::unique_ptr<TrDetails> d) {
    trDetails.push_back(d.get());
    d.release();
  }

  vesk::functions::AbstractFunctionBuilder& builder;
  uint32_t trNr;
  std::vector<TrDetails*> trDetails;
  const Net& net;
  const PlaceOrdering& plOrder;
  const TransOrdering& trOrder;
  mutable DD potDeadStates;
  mutable bool potDeadKnown = false;
  DD rs;
  mutable DD deadStates;
  bool rsKnown = false;
  mutable bool deadKnown = false;
  DD lastComputed;

 private:
  void requireRS() const {
    if (!rsKnown) throw vesk::exc::Exc(VESK_HERE, "may not be called before assigning of rs");
  }

  DD fireAll(const DD& s, bool backward) const {
    DD r;
    for (uint32_t i = 0; i < trNr; ++i) {
      VESK_POLL_INTERRUPT();
      const TrDetails& d = *trDetails[i];
      if (d.multiplicity == 0 || d.al->size() == 0) continue;
      r = backward ? fireBackInto(s, r, d) : fireUnioAL(s, r, d.al);
    }
    return r;
  }

  // r united with the predecessors of s under d. A reset fired backwards
  // gives its place every count: with a reachable set the predecessors are
  // bounded by it before they meet another firing, which is made for
  // bounded sets.
  DD fireBackInto(const DD& s, const DD& r, const TrDetails& d) const {
    if (!rsKnown || !Cfg::assignsSeveral(*d.revAl)) return fireUnioAL(s, r, d.revAl);
    return unio(r, intsec(fireAL(s, d.revAl), rs));
  }

  // Candidates by list hash, confirmed by field equality.
  void mergeRecords() {
    std::unordered_map<uint64_t, std::vector<uint32_t>> reps;
    for (uint32_t i = 0; i < trNr; ++i) {
      TrDetails& d = *trDetails[i];
      std::vector<uint32_t>& same = reps[d.al->hash()];
      bool merged = false;
      for (uint32_t r : same) {
        if (Cfg::equalAL(*trDetails[r]->al, *d.al)) {
          d.multiplicity = 0;
          ++trDetails[r]->multiplicity;
          merged = true;
          break;
        }
      }
      if (!merged) same.push_back(i);
    }
  }
};

}  // namespace kelvor::net_dd

// The interval instance is compiled once, in ALBasedNetDDInterface.cc.
#include "analyser/net_dd/PTNetIddConfig.h"

namespace kelvor::net_dd {
extern template class ALBasedNetDDInterface<kelvor::ptnet_idd::PTNetIddConfig>;
}
