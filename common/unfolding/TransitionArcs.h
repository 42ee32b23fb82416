// The arcs of unfolded transitions. Per arc and instance the parts of the
// inscription add up per unfolded place into one condition or update, as
// multisets do: a "--" part takes its weight away from what the other
// parts give that place (nothing given: nothing changes; nothing left: no
// arc; less than nothing: an error). A part counts once per instance and
// per value of its own `all` variables, however many bindings repeat them.
#pragma once

#include <list>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <unordered_set>
#include <vector>

#include "common/andl/Net.h"
#include "common/colexpr/Environment.h"
#include "common/colexpr/ExpressionCollector.h"
#include "common/unfolding/ArcInfo.h"
#include "common/unfolding/NetDeclarations.h"

namespace vesk::unfolding {

// One arc of a coloured transition ready for its bindings.
struct arc_record {
  struct Part {
    const colexpr::col_expr_expression_collector::expression_repr* part;
    // Variables of `all` the part uses, in name order.
    std::vector<std::string> allVariables;
    // Its colour may lie outside the place's colour set under some binding:
    // a successor at the end of an acyclic set, arithmetic, a variable of
    // another set.
    bool mayLeaveSet = false;
  };
  std::string placeName;
  std::string inscription;
  bool update = false;
  // The condition's or update's kind as its number.
  int type = 0;
  std::vector<Part> parts;
};

// The variables flattening made for `all`.
bool isAllVariable(const std::string& name);

// The records with the inscriptions of their arcs, conditions first.
std::vector<arc_record> arcRecords(const andl::Transition& t, const std::vector<conditionInfo>& conditions,
                                   const std::vector<updateInfo>& updates, const colexpr::environment& env,
                                   const std::map<std::string, std::string>& placeColorsets);

// A binding under which a part whose guard holds yields a colour that is no
// colour of its place is no binding: its tokens would vanish. Returns what
// that part gives ("q --> +x gives q_-1"), or nothing when every part has a
// place. Parts of `all` range over their set and are not asked.
std::optional<std::string> colourOutsideItsSet(const std::vector<arc_record>& records, colexpr::environment& env,
                                               const UnfoldedPlaces& places);

// Raises vesk::exc::Exc: two bindings, of one coloured transition or of
// two, give one instance name.
[[noreturn]] void transitionMadeTwice(const std::string& name, const std::string& first,
                                      const std::string& firstBinding, const std::string& second,
                                      const std::string& secondBinding);

// The arcs of one instance while its bindings come.
class instance_arcs {
 public:
  explicit instance_arcs(std::shared_ptr<andl::Transition> instance) : instance_(std::move(instance)) {}

  // Adds what the records' parts give under the current binding; returns
  // the arcs added minus those removed.
  int add(const std::vector<arc_record>& records, colexpr::environment& env, UnfoldedPlaces& places,
          bool resolveConstants);

  // Once no binding of the instance is left: raises vesk::exc::Exc for an
  // arc whose weight ended below 0, then forgets the weights.
  void finish(const std::vector<arc_record>& records);

  // Arcs added or removed so far.
  std::size_t changes() const { return changes_; }

  const std::shared_ptr<andl::Transition>& instance() const { return instance_; }
  bool hasArcs() const;

 private:
  struct Weight {
    std::string given;
    std::string taken;
    bool hasGiven = false;
    bool hasTaken = false;
    bool present = false;
    std::list<std::shared_ptr<andl::Condition>>::iterator condition;
    std::list<std::shared_ptr<andl::Update>>::iterator update;
  };

  // Brings the arc of one record and place in line with its weight.
  int settle(const arc_record& record, const std::string& place, Weight& w, UnfoldedPlaces& places);

  std::shared_ptr<andl::Transition> instance_;
  std::map<std::pair<std::size_t, std::string>, Weight> weights_;
  std::unordered_set<std::string> counted_;
  std::size_t changes_ = 0;
};

}  // namespace vesk::unfolding
