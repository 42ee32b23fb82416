/*
 * Turns the arcs of a coloured transition into arcs of its unfolded instances. arcRecords pairs
 * each arc with its parsed parts once per transition; arc_parts then works out which place and
 * weight a part gives under the binding in the environment, and keeps the answer for later
 * bindings. instance_arcs adds these weights up per record and place and changes the instance's
 * conditions and updates as each binding comes, keeping the places' arcCount in step. finish
 * belongs after an instance's last binding, since a weight may lie below 0 until then.
 */
#include "common/unfolding/TransitionArcs.h"

#include <charconv>
#include <cmath>
#include <iterator>

#include "common/colexpr/GuardEvaluation.h"
#include "common/colexpr/Reduction.h"
#include "common/colexpr/VariableCollector.h"
#include "common/exc/Exc.h"
#include "common/exc/LogIt.h"
#include "common/unfolding/MultiplicityText.h"
#include "common/unfolding/PlaceUnfolding.h"

namespace vesk::unfolding {

namespace {

std::string weightOf(const arc_record& record, const colexpr::col_expr_expression_collector::expression_repr& part,
                     const std::string& suffix, colexpr::environment& env, bool resolveConstants) {
  // A bare condition carries no weight; an assignment without multiplicity
  // gives the colour's place one token, as every other arc takes or gives
  // one.
  if (part.multiplicity.root().kind == colexpr::Symbol::NONE) return !record.update && record.type == 0 ? "0" : "1";
  return multiplicityText(part.multiplicity.root(), env, resolveConstants, suffix);
}

// Whether the colour is a variable of the place's own colour set (or a
// successor or predecessor of one, when the set is cyclic), or a tuple of
// such over the factors of a product, or dot: then it names a place
// whatever the binding.
bool staysInSet(const colexpr::colexpr_node& colour, const std::string& colorset, const colexpr::environment& env) {
  // Peels successors and predecessors off down to the variable beneath, so a successor of a
  // successor of x is judged by x. A variable of another set is refused even if its values happen
  // to lie in this one.
  const auto ofSet = [&env](const colexpr::colexpr_node& n, const std::string& set) {
    const colexpr::colexpr_node* v = &n;
    bool stepped = false;
    while ((v->kind == colexpr::Symbol::SUCC || v->kind == colexpr::Symbol::PRED) && v->children.size() == 1) {
      v = &v->children.front();
      stepped = true;
    }
    if (v->kind != colexpr::Symbol::IDENT || !env.isVariable(v->text) || env.getVarColorsetName(v->text) != set)
      return false;
    // An unstepped variable passes at once. With a step only an integer variable of a cyclic set
    // does, and the integer test comes first because only then is there an integer set to ask.
    return !stepped || (env.isIntVariable(v->text) && env.getIntVarColorset(v->text).isCyclic());
  };
  if (colour.kind == colexpr::Symbol::DOT_COLOR) return true;
  if (ofSet(colour, colorset)) return true;
  if (colour.kind != colexpr::Symbol::TUPLE) return false;
  // A product with a constraint holds only some of its tuples.
  const colexpr::element_descriptor d = env.lookUpColorset(colorset);
  // The sizes must agree before the loop below, which moves through the factors in step with the
  // tuple's children and has no end check of its own.
  if (d.type != colexpr::element_descriptor::SET || d.types.size() != colour.children.size()) return false;
  auto type = d.types.begin();
  for (const auto& c : colour.children)
    if (!ofSet(c, *type++)) return false;
  return true;
}

}  // namespace

bool isAllVariable(const std::string& name) { return name.find("_ALL_VAR_") != std::string::npos; }

// The records point into the parts of conditions and updates instead of copying them, so both
// vectors must outlive the records and stay unchanged.
std::vector<arc_record> arcRecords(const andl::Transition& t, const std::vector<conditionInfo>& conditions,
                                   const std::vector<updateInfo>& updates, const colexpr::environment& env,
                                   const std::map<std::string, std::string>& placeColorsets) {
  std::vector<arc_record> records;
  auto add = [&](const auto& arcs, const auto& infos, bool update) {
    if (!arcs) return;
    std::size_t i = 0;
    for (const auto& arc : *arcs) {
      // A null arc is passed over without using up an info, so infos must follow the order of the
      // arcs that are present.
      if (!arc || i >= infos.size()) continue;
      const auto& info = infos[i++];
      arc_record r{info.placeName, arc->value_, update, static_cast<int>(info.type), {}};
      const auto set = placeColorsets.find(info.placeName);
      const std::string colorset = set == placeColorsets.end() ? std::string() : set->second;
      for (const auto& part : info.parts) {
        const std::set<std::string> used = colexpr::collectVarNames(part, env);
        std::vector<std::string> all;
        for (const auto& v : used)
          if (isAllVariable(v)) all.push_back(v);
        const bool leaves = all.empty() && !staysInSet(part.color.root(), colorset, env);
        r.parts.push_back(
            arc_record::Part{&part, std::vector<std::string>(used.begin(), used.end()), std::move(all), leaves});
      }
      records.push_back(std::move(r));
    }
  };
  add(t.conditions_, conditions, false);
  add(t.updates_, updates, true);
  return records;
}

void transitionMadeTwice(const std::string& name, const std::string& first, const std::string& firstBinding,
                         const std::string& second, const std::string& secondBinding) {
  // The lines the messages have always named.
  throw exc::Exc(exc::Exc::FileLine{"net_unfolding", 71},
                 "unfolded transition name " + name + " is given by binding (" + firstBinding + ") of transition " +
                     first + " and by binding (" + secondBinding + ") of transition " + second);
}

// Multiplying before each xor makes the order count: {1, 2} and {2, 1} differ after their first
// value, 2000007 against 2000004.
std::size_t arc_parts::ValuesHash::operator()(const std::vector<int>& v) const {
  std::size_t h = v.size();
  for (int x : v) h = h * 1000003u ^ static_cast<std::size_t>(static_cast<unsigned>(x));
  return h;
}

// Keeps a reference to records, which must outlive this object. The variables are turned into
// positions here, so that outcome can build its keys without looking up names.
arc_parts::arc_parts(const std::vector<arc_record>& records, const std::vector<std::string>& variables,
                     const colexpr::environment& env)
    : records_(records) {
  std::map<std::string, std::size_t> at;
  for (std::size_t i = 0; i < variables.size(); ++i) at.emplace(variables[i], i);
  parts_.resize(records.size());
  for (std::size_t r = 0; r < records.size(); ++r) {
    for (const auto& p : records[r].parts) {
      // The size before the push below is the index this part is about to get, the same as its
      // index in the record.
      if (p.mayLeaveSet) leaving_.emplace_back(r, parts_[r].size());
      Part part;
      part.colour = colour_text::of(p.part->color.root(), env);
      for (const auto& v : p.variables) {
        const auto found = at.find(v);
        // The values handed to outcome don't tell what this variable holds, so no answer of the
        // part can be filed under them.
        if (found == at.end()) {
          part.whole = false;
          break;
        }
        part.positions.push_back(found->second);
      }
      // Keeping pays only if bindings repeat the part's values. Under x and y, a part reading x
      // alone gives one entry per value of x, while one reading both would get a new entry for
      // each binding.
      part.kept = part.whole && p.variables.size() < variables.size();
      parts_[r].push_back(std::move(part));
    }
  }
}

// Fills out for the binding in env. A null place tells the callers that the part gives nothing, be
// it for want of a place or because of its guard.
void arc_parts::evaluate(const arc_record& record, const arc_record::Part& p, const Part& memo,
                         colexpr::environment& env, UnfoldedPlaces& places, bool resolveConstants,
                         part_outcome& out) const {
  const auto& part = *p.part;
  std::string suffix;
  if (memo.colour && memo.colour->fits(env)) {
    memo.colour->write(env, suffix, nullptr);
  } else {
    suffix = colexpr::reduce(part.color.root(), env).linearise();
  }
  out.name = record.placeName + suffix;
  out.place = places.find(out.name);
  // out may be the scratch of an earlier binding, so the old weight and flag must go before the
  // early returns.
  out.weight.clear();
  out.outside = false;
  // Without a place the guard matters only to a colour that may leave its set; for others it is
  // not evaluated.
  if (out.place == nullptr) {
    out.outside =
        p.mayLeaveSet && (part.guard.root().kind == colexpr::Symbol::NONE || colexpr::holds(part.guard.root(), env));
    return;
  }
  // The name stays for the log, but the place must be cleared, or the arc would be added with an
  // empty weight.
  if (part.guard.root().kind != colexpr::Symbol::NONE && !colexpr::holds(part.guard.root(), env)) {
    out.place = nullptr;
    return;
  }
  out.weight = weightOf(record, part, suffix, env, resolveConstants);
}

// values and env must describe the same binding. Answers are filed by values alone, so places and
// resolveConstants must not change between calls. A reference to a kept outcome stays valid as the
// map grows; one to a scratch is overwritten when the same part is next evaluated.
const part_outcome& arc_parts::outcome(std::size_t r, std::size_t i, const std::vector<int>& values,
                                       colexpr::environment& env, UnfoldedPlaces& places, bool resolveConstants) {
  const arc_record& record = records_[r];
  const arc_record::Part& p = record.parts[i];
  Part& part = parts_[r][i];
  if (!part.kept) {
    if (part.scratchHolds && part.scratchValues == values) return part.scratch;
    // Withdrawn before evaluating: if that raises, a half-written scratch must not pass for the
    // answer to the old values.
    part.scratchHolds = false;
    evaluate(record, p, part, env, places, resolveConstants, part.scratch);
    if (part.whole) {
      part.scratchValues = values;
      part.scratchHolds = true;
    }
    return part.scratch;
  }
  // With variables x, y, z and a part reading x and z, the positions are 0 and 2, and the values
  // {4, 7, 9} give the key {4, 9}.
  key_.clear();
  for (std::size_t p : part.positions) key_.push_back(values[p]);
  const auto found = part.outcomes.find(key_);
  if (found != part.outcomes.end()) return found->second;
  // Entered only once worked out: a part that raises raises again.
  part_outcome out;
  evaluate(record, p, part, env, places, resolveConstants, out);
  return part.outcomes.emplace(key_, std::move(out)).first->second;
}

std::optional<std::string> colourOutsideItsSet(const std::vector<arc_record>& records, arc_parts& parts,
                                               const std::vector<int>& values, colexpr::environment& env,
                                               UnfoldedPlaces& places, bool resolveConstants) {
  // Stops at the first such part. What is worked out here is held in parts, so add can reuse it
  // for the same binding.
  for (const auto& [r, i] : parts.leaving()) {
    const part_outcome& out = parts.outcome(r, i, values, env, places, resolveConstants);
    if (out.outside)
      return records[r].placeName + " --> " + records[r].parts[i].part->color.root().toString() + " gives " + out.name;
  }
  return std::nullopt;
}

// The weights hold iterators into the previous instance's lists, so they must go with it. The arcs
// already put into that instance stay there.
void instance_arcs::restart(std::shared_ptr<andl::Transition> instance) {
  instance_ = std::move(instance);
  weights_.clear();
  index_.clear();
  counted_.clear();
  changes_ = 0;
}

// The reference points into a vector and is good only until the next call, which may enter a
// weight and move the others.
instance_arcs::Weight& instance_arcs::weight(std::size_t record, UnfoldedPlace* place) {
  constexpr std::size_t kScan = 8;
  if (weights_.size() < kScan) {
    for (auto& w : weights_)
      if (w.record == record && w.place == place) return w;
  } else {
    if (index_.empty())
      for (std::size_t k = 0; k < weights_.size(); ++k)
        index_.emplace(std::pair{weights_[k].record, weights_[k].place}, k);
    // The size is the position the new weight will take, so the append below must follow before
    // anything else is entered.
    const auto [at, fresh] = index_.try_emplace(std::pair{record, place}, weights_.size());
    if (!fresh) return weights_[at->second];
  }
  Weight& w = weights_.emplace_back();
  w.record = record;
  w.place = place;
  // The eighth weight ends the scanning. The index is left empty here, and the next call builds it
  // from all eight.
  if (weights_.size() == kScan) index_.clear();
  return w;
}

int instance_arcs::add(const std::vector<arc_record>& records, arc_parts& parts, const std::vector<int>& values,
                       colexpr::environment& env, UnfoldedPlaces& places, bool resolveConstants) {
  int delta = 0;
  std::string key;
  const bool logging = aux::loglevel() > 2;
  for (std::size_t r = 0; r < records.size(); ++r) {
    const arc_record& record = records[r];
    for (std::size_t i = 0; i < record.parts.size(); ++i) {
      const auto& part = *record.parts[i].part;
      // The key is record, part and the values of the `all` variables: part 1 of record 0 with
      // such a variable at 3 gives "0:1_3". A part without them has the one key "0:1" and so
      // counts once for the whole instance.
      if (!once_) {
        key = std::to_string(r);
        key += ':';
        key += std::to_string(i);
        for (const auto& v : record.parts[i].allVariables) {
          key += '_';
          key += env.isIntVariable(v) ? std::to_string(env.getIntVarValue(v)) : env.getStringVarValue(v);
        }
        if (!counted_.insert(key).second) continue;
      }

      const part_outcome& out = parts.outcome(r, i, values, env, places, resolveConstants);
      if (logging)
        aux::logIt(aux::logDEBUG, true) << (record.update ? "update: " : "condition: ") << out.name << " op "
                                        << part.multiplicity.root().toString() << '`' << part.color.root().toString();
      if (out.place == nullptr) continue;

      // Given and taken are summed apart because a "--" part may come before the part it takes
      // from.
      Weight& weight = this->weight(r, out.place);
      if (part.minus) {
        weight.taken = weight.hasTaken ? addTokens(weight.taken, out.weight, false) : out.weight;
        weight.hasTaken = true;
      } else {
        weight.given = weight.hasGiven ? addTokens(weight.given, out.weight, false) : out.weight;
        weight.hasGiven = true;
      }
      // Settling after each part lets an arc come and go within one call: 2 given and then 2 taken
      // returns 1 and then -1, which leaves delta at 0 but raises changes_ by two.
      delta += settle(record, out.name, weight);
    }
  }
  return delta;
}

// Returns 1 for an arc added, -1 for one removed and 0 otherwise. A weight below 0 still keeps its
// arc here, as a later binding may give more.
int instance_arcs::settle(const arc_record& record, const std::string& place, Weight& w) {
  std::string value;
  bool wanted = false;
  if (w.hasGiven) {
    value = w.hasTaken ? addTokens(w.given, w.taken, true) : w.given;
    // Only a 0 left by taking away drops the arc: 3 given and 3 taken leave none, whereas a given
    // "0" with nothing taken stays as an arc of weight 0.
    wanted = !(w.hasTaken && value == "0");
  }
  andl::Transition& t = *instance_;
  if (wanted && w.present) {
    if (record.update) {
      (*w.update)->value_ = value;
    } else {
      (*w.condition)->value_ = value;
    }
    return 0;
  }
  if (wanted) {
    if (record.update) {
      t.addUpdate(place, value, static_cast<andl::UpdateType>(record.type));
      // The new arc is taken to be the last of its list. The iterator stays valid while other arcs
      // are erased, which lets a later binding rewrite or remove exactly this one.
      w.update = std::prev(t.updates_->end());
    } else {
      t.addCondition(place, value, static_cast<andl::CondType>(record.type));
      w.condition = std::prev(t.conditions_->end());
    }
    w.present = true;
    ++w.place->arcCount;
    ++changes_;
    return 1;
  }
  if (w.present) {
    if (record.update) {
      t.updates_->erase(w.update);
    } else {
      t.conditions_->erase(w.condition);
    }
    // The iterator is dead after the erase; clearing the flag keeps it from being used until a new
    // arc sets it again.
    w.present = false;
    --w.place->arcCount;
    ++changes_;
    return -1;
  }
  return 0;
}

void instance_arcs::finish(const std::vector<arc_record>& records) {
  // The first of the arcs below 0 in the order of records and place names.
  const Weight* first = nullptr;
  std::string firstValue;
  // The weights stand in the order in which bindings brought them, so the least one is sought; the
  // message then doesn't depend on the order of bindings.
  for (const Weight& w : weights_) {
    if (!w.hasGiven || !w.hasTaken) continue;
    const std::string value = addTokens(w.given, w.taken, true);
    if (!negativeNumber(value)) continue;
    if (first == nullptr || w.record < first->record ||
        (w.record == first->record && w.place->place->name_ < first->place->place->name_)) {
      first = &w;
      firstValue = value;
    }
  }
  if (first != nullptr) {
    const arc_record& record = records[first->record];
    throw exc::Exc(exc::Exc::FileLine{"net_unfolding", 166}, "negative weight in arc expression: " + record.placeName +
                                                                 " --> " + record.inscription + " gives transition " +
                                                                 instance_->name_ + " the weight " + firstValue +
                                                                 " on place " + first->place->place->name_);
  }
  weights_.clear();
  index_.clear();
  counted_.clear();
}

// A missing list and an empty one both count as no arcs, since settle may empty a list without
// dropping it.
bool instance_arcs::hasArcs() const {
  return (instance_->conditions_ && !instance_->conditions_->empty()) ||
         (instance_->updates_ && !instance_->updates_->empty());
}

}  // namespace vesk::unfolding
