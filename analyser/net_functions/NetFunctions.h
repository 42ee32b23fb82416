// Binds the place names of rate, reward and bound functions to the
// positions of the place ordering, expands place-name patterns, and turns a
// transition's mass-action rate into an ordinary product.
#pragma once

#include <map>
#include <set>
#include <string>
#include <vector>

#include "analyser/net/ptnet/PTNetFwd.h"
#include "analyser/net/ptnet_order/Orderings.h"

namespace vesk::functions {
class AbstractFunctionBuilder;
class Function;
class MassActionFunction;
}  // namespace vesk::functions

namespace kelvor::net_functions {

// What every interface instance does; the owners differ only in their type.
class NetFunctionBinding {
 public:
  NetFunctionBinding(const kelvor::ptnet::PTNet& net, const kelvor::ptnet::PlaceOrdering& placeOrdering,
                     const kelvor::ptnet::TransOrdering& transOrdering,
                     vesk::functions::AbstractFunctionBuilder& builder)
      : net_(net), placeOrdering_(placeOrdering), transOrdering_(transOrdering), builder_(builder) {}

  // Substitutes the registered functions, then binds every variable to the
  // position of its place; reads count2CountXY and lookup2Move2DGrid on
  // every call. An unknown name raises UnresolvedVariableException.
  void setPlaceIds(vesk::functions::Function& f) const { setPlaceIds(f, {}); }
  // The same, leaving the names in leftUnbound (those that are no place)
  // without an id, for functions registered only later.
  void setPlaceIds(vesk::functions::Function& f, const std::vector<std::string>& leftUnbound) const;
  // The ids setPlaceIds binds with: built once, they bind any number of
  // functions through bindPlaceIds (the map costs places times log places).
  std::map<std::string, unsigned> placeIds(const std::vector<std::string>& leftUnbound = {}) const;
  // setPlaceIds with ids from placeIds.
  void bindPlaceIds(vesk::functions::Function& f, const std::map<std::string, unsigned>& ids) const;
  void processRegularExpressions(vesk::functions::Function& f) const;
  // The names processRegularExpressions matches against: built once, they
  // serve any number of functions.
  std::vector<std::string> placeNames() const;
  void processRegularExpressions(vesk::functions::Function& f, const std::vector<std::string>& names) const;
  void processRegularExpressions(vesk::functions::Function* f) const { processRegularExpressions(*f); }
  bool considersPlaces(vesk::functions::Function& f) const;
  // Places inserted before an unknown name raises stay in out.
  void getPlaces(vesk::functions::Function* f, std::set<kelvor::ptnet::Place*>& out) const;
  // c times, per input place, its variable (k = 1) or BINOMIAL(place, k);
  // a new function owned by the caller, naming places by name.
  vesk::functions::Function* bma2arithmetic(const vesk::functions::MassActionFunction* f,
                                            const kelvor::ptnet::Trans* t);

 private:
  const kelvor::ptnet::PTNet& net_;
  const kelvor::ptnet::PlaceOrdering& placeOrdering_;
  const kelvor::ptnet::TransOrdering& transOrdering_;
  vesk::functions::AbstractFunctionBuilder& builder_;
};

// One instance per owner kind (Markov model, diagram interfaces, chains).
template <class Model, class Function>
class NetFunctionInterface : public NetFunctionBinding {
 public:
  using NetFunctionBinding::NetFunctionBinding;
};

}  // namespace kelvor::net_functions
