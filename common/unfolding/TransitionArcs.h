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
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "common/andl/Net.h"
#include "common/colexpr/Environment.h"
#include "common/colexpr/ExpressionCollector.h"
#include "common/unfolding/ArcInfo.h"
#include "common/unfolding/ColourText.h"
#include "common/unfolding/NetDeclarations.h"

namespace vesk::unfolding {

// One arc of a coloured transition ready for its bindings.
struct arc_record {
  struct Part {
    const colexpr::col_expr_expression_collector::expression_repr* part;
    // The variables the part uses, and those of them made for `all`, in
    // name order.
    std::vector<std::string> variables;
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

// Raises vesk::exc::Exc: two bindings, of one coloured transition or of
// two, give one instance name.
[[noreturn]] void transitionMadeTwice(const std::string& name, const std::string& first,
                                      const std::string& firstBinding, const std::string& second,
                                      const std::string& secondBinding);

// What one part of an arc gives under a binding: the unfolded place it
// names, and, when that place exists and the part's guard holds, the place
// and the weight. `outside`: the guard holds but the colour, which may leave
// its set, names no place.
struct part_outcome {
  std::string name;
  UnfoldedPlace* place = nullptr;
  std::string weight;
  bool outside = false;
};

// The parts of a coloured transition's arcs under its bindings. A part
// reads only some of a binding's variables and gives the same for the same
// values of these, so what it gives is kept by them and worked out once.
class arc_parts {
 public:
  // `variables` are the binding's, in the order of the values handed to
  // outcome.
  arc_parts(const std::vector<arc_record>& records, const std::vector<std::string>& variables,
            const colexpr::environment& env);

  // What part i of record r gives under the binding that env holds, whose
  // values, in the order of the variables, are `values`.
  const part_outcome& outcome(std::size_t r, std::size_t i, const std::vector<int>& values, colexpr::environment& env,
                              UnfoldedPlaces& places, bool resolveConstants);

  // The records and parts, as (r, i), whose colour may leave its set.
  const std::vector<std::pair<std::size_t, std::size_t>>& leaving() const { return leaving_; }

 private:
  struct ValuesHash {
    std::size_t operator()(const std::vector<int>& v) const;
  };
  struct Part {
    // Where the part's variables stand among the values.
    std::vector<std::size_t> positions;
    // False when every value decides, or the part reads a variable that is
    // not the binding's.
    bool kept = false;
    // Every variable the part reads is the binding's.
    bool whole = true;
    std::unordered_map<std::vector<int>, part_outcome, ValuesHash> outcomes;
    // A part not kept holds what it gave last, and, when whole, the values
    // it gave it for, which are asked again when the instance takes its
    // arcs.
    part_outcome scratch;
    std::vector<int> scratchValues;
    bool scratchHolds = false;
    std::optional<colour_text> colour;
  };

  void evaluate(const arc_record& record, const arc_record::Part& p, const Part& part, colexpr::environment& env,
                UnfoldedPlaces& places, bool resolveConstants, part_outcome& out) const;

  const std::vector<arc_record>& records_;
  std::vector<std::vector<Part>> parts_;
  std::vector<std::pair<std::size_t, std::size_t>> leaving_;
  std::vector<int> key_;
};

// A binding under which a part whose guard holds yields a colour that is no
// colour of its place is no binding: its tokens would vanish. Returns what
// that part gives ("q --> +x gives q_-1"), or nothing when every part has a
// place. Parts of `all` range over their set and are not asked.
std::optional<std::string> colourOutsideItsSet(const std::vector<arc_record>& records, arc_parts& parts,
                                               const std::vector<int>& values, colexpr::environment& env,
                                               UnfoldedPlaces& places, bool resolveConstants);

// The arcs of one instance while its bindings come.
class instance_arcs {
 public:
  // `once`: the instance gets one binding only, so no part can come twice.
  instance_arcs(std::shared_ptr<andl::Transition> instance, bool once) : instance_(std::move(instance)), once_(once) {}

  // The next instance of one binding, for arcs that keep nothing from the
  // one before.
  void restart(std::shared_ptr<andl::Transition> instance);

  // Adds what the records' parts give under the current binding; returns
  // the arcs added minus those removed. `values` are the binding's, as
  // `parts` knows them.
  int add(const std::vector<arc_record>& records, arc_parts& parts, const std::vector<int>& values,
          colexpr::environment& env, UnfoldedPlaces& places, bool resolveConstants);

  // Once no binding of the instance is left: raises vesk::exc::Exc for an
  // arc whose weight ended below 0, then forgets the weights.
  void finish(const std::vector<arc_record>& records);

  // Arcs added or removed so far.
  std::size_t changes() const { return changes_; }

  const std::shared_ptr<andl::Transition>& instance() const { return instance_; }
  bool hasArcs() const;

 private:
  struct Weight {
    std::size_t record = 0;
    UnfoldedPlace* place = nullptr;
    std::string given;
    std::string taken;
    bool hasGiven = false;
    bool hasTaken = false;
    bool present = false;
    std::list<std::shared_ptr<andl::Condition>>::iterator condition;
    std::list<std::shared_ptr<andl::Update>>::iterator update;
  };

  struct PairHash {
    std::size_t operator()(const std::pair<std::size_t, const UnfoldedPlace*>& key) const {
      return std::hash<const void*>()(key.second) * 31 + key.first;
    }
  };

  // The weight of one record and place, new or found.
  Weight& weight(std::size_t record, UnfoldedPlace* place);
  // Brings the arc of one record and place in line with its weight.
  int settle(const arc_record& record, const std::string& place, Weight& w);

  std::shared_ptr<andl::Transition> instance_;
  // Few per instance as a rule; the index comes in once there are more.
  std::vector<Weight> weights_;
  std::unordered_map<std::pair<std::size_t, const UnfoldedPlace*>, std::size_t, PairHash> index_;
  std::unordered_set<std::string> counted_;
  bool once_;
  std::size_t changes_ = 0;
};

}  // namespace vesk::unfolding
