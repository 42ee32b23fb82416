// A stochastic net: the net as the diagram algorithms see it, plus one parsed
// rate function and one firing kind per transition, one ascending list of
// transitions per kind, and the factories of rate-evaluation arguments.
//
// Cfg names the diagram type, the net configuration and the net interface
// (kelvor::net_dd::NetDDTraits). The base is built without folding equal
// action lists, so every multiplicity is 1.
//
// Every copy of a model owns its rate functions, so the uniformisation's
// scaling of one leaves the others alone. Pseudo-transitions appended by a
// derived chain get records and functions but no kind.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "analyser/net/ptnet/PTNetFwd.h"
#include "analyser/net_dd/NetDDTraits.h"
#include "analyser/net_functions/NetFunctions.h"
#include "common/ulist/UList.h"

namespace vesk::functions {
class AbstractFunctionBuilder;
class Function;
class FunctionArgument;
}  // namespace vesk::functions

namespace kelvor::ctmc {

enum FiringKind : uint32_t { STOCHASTIC = 0, IMMEDIATE = 1, DETERMINISTIC = 2, SCHEDULED = 3 };

template <class Cfg>
class MarkovModel_ : public Cfg::NetDD {
 public:
  using Base = typename Cfg::NetDD;
  using NetCfg = typename Cfg::NetCfg;
  using DD = typename Cfg::DD;
  using AL = typename Base::AL;
  using TrDetails = typename Base::TrDetails;
  using PlaceOrdering = typename Base::PlaceOrdering;
  using TransOrdering = typename Base::TransOrdering;
  using Function = vesk::functions::Function;

  // Parses every rate function. A linlog transition whose taken pre-place
  // starts empty raises vesk::exc::ZeroDivisionExc; parse and binding
  // errors pass through.
  MarkovModel_(const kelvor::ptnet::PTNet& net, const PlaceOrdering& plOrder, const TransOrdering& trOrder,
               vesk::functions::AbstractFunctionBuilder& builder);
  // Copies the source's functions and records, pseudo-transitions
  // included.
  MarkovModel_(const MarkovModel_& other);
  MarkovModel_& operator=(const MarkovModel_&) = delete;
  ~MarkovModel_() override;

  // The net's transitions and the pseudo-transitions added later.
  virtual uint32_t numberOfTransitions() const { return this->getTrDetailsNr(); }

  // A new argument for transition t (the caller owns it). Marks in t's
  // action lists which places the rate reads, so it must run before any
  // worker thread reads the lists.
  vesk::functions::FunctionArgument* getFunctionArgument(unsigned t);
  // The places, ascending, whose token counts t's rate needs: those the
  // function reads, or for a function that reads none (mass action), the
  // places its argument weighs.
  std::vector<uint32_t> ratePlaces(unsigned t);
  // The places, ascending, whose token counts f reads: one walk of a
  // simulator function's graph rather than one question per place.
  std::vector<uint32_t> placesRead(Function& f) const;
  // A new argument for the simulation engine (the caller owns it).
  vesk::functions::FunctionArgument* createFunctionArgumentForSimulation() const;

  // Whether record i is a transition of the net that can never fire: its
  // empty action list must not be read as "fires everywhere".
  bool neverFires(uint32_t i) const;

  const std::vector<Function*>& getRateFunctions() const { return rateFunctions; }
  const std::vector<uint32_t>& getFiringKinds() const { return firingKinds; }
  const vesk::ulist::UList& getStochasticTransitions() const { return stochasticTransitions; }
  const vesk::ulist::UList& getImmediateTransitions() const { return immediateTransitions; }
  const vesk::ulist::UList& getDeterministicTransitions() const { return deterministicTransitions; }
  const vesk::ulist::UList& getScheduledTransitions() const { return scheduledTransitions; }
  // Immediate, deterministic or scheduled transitions present.
  bool hasTimelessOrTimed() const {
    return !immediateTransitions.empty() || !deterministicTransitions.empty() || !scheduledTransitions.empty();
  }

  kelvor::net_functions::NetFunctionInterface<MarkovModel_, Function> netFunctions;
  // One per record; index = transition index.
  std::vector<Function*> rateFunctions;
  // One per transition of the net.
  std::vector<uint32_t> firingKinds;
  vesk::ulist::UList stochasticTransitions;
  vesk::ulist::UList immediateTransitions;
  vesk::ulist::UList deterministicTransitions;
  vesk::ulist::UList scheduledTransitions;

 protected:
  // Appends a pseudo-transition: its record and its rate function (taken
  // over). Returns its index.
  uint32_t addPseudoTransition(std::unique_ptr<TrDetails> d, std::unique_ptr<Function> f);
  // Keeps f alive as long as the model; returns it.
  Function* keep(std::unique_ptr<Function> f);

 private:
  using Store = std::vector<std::unique_ptr<Function>>;

  // placeIds: netFunctions.placeIds with "_SimStart" and "_SimEnd" unbound;
  // placeNames: netFunctions.placeNames.
  void parseRate(uint32_t i, const std::map<std::string, unsigned>& placeIds,
                 const std::vector<std::string>& placeNames);

  // Per transition of the net.
  std::vector<bool> neverFires_;
  Store store_;
};

}  // namespace kelvor::ctmc

namespace kelvor::ctmc {
extern template class MarkovModel_<kelvor::net_dd::IddNetDDTraits>;
using MarkovModel = MarkovModel_<kelvor::net_dd::IddNetDDTraits>;
}  // namespace kelvor::ctmc
