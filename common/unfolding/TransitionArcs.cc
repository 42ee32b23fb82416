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

// Whether the colour is a variable of the place's own colour set, or a
// tuple of such variables over the factors of a product, or dot: then it
// names a place whatever the binding.
bool staysInSet(const colexpr::colexpr_node& colour, const std::string& colorset, const colexpr::environment& env) {
  const auto ofSet = [&env](const colexpr::colexpr_node& n, const std::string& set) {
    return n.kind == colexpr::Symbol::IDENT && env.isVariable(n.text) && env.getVarColorsetName(n.text) == set;
  };
  if (colour.kind == colexpr::Symbol::DOT_COLOR) return true;
  if (ofSet(colour, colorset)) return true;
  if (colour.kind != colexpr::Symbol::TUPLE) return false;
  // A product with a constraint holds only some of its tuples.
  const colexpr::element_descriptor d = env.lookUpColorset(colorset);
  if (d.type != colexpr::element_descriptor::SET || d.types.size() != colour.children.size()) return false;
  auto type = d.types.begin();
  for (const auto& c : colour.children)
    if (!ofSet(c, *type++)) return false;
  return true;
}

}  // namespace

bool isAllVariable(const std::string& name) { return name.find("_ALL_VAR_") != std::string::npos; }

std::vector<arc_record> arcRecords(const andl::Transition& t, const std::vector<conditionInfo>& conditions,
                                   const std::vector<updateInfo>& updates, const colexpr::environment& env,
                                   const std::map<std::string, std::string>& placeColorsets) {
  std::vector<arc_record> records;
  auto add = [&](const auto& arcs, const auto& infos, bool update) {
    if (!arcs) return;
    std::size_t i = 0;
    for (const auto& arc : *arcs) {
      if (!arc || i >= infos.size()) continue;
      const auto& info = infos[i++];
      arc_record r{info.placeName, arc->value_, update, static_cast<int>(info.type), {}};
      const auto set = placeColorsets.find(info.placeName);
      const std::string colorset = set == placeColorsets.end() ? std::string() : set->second;
      for (const auto& part : info.parts) {
        std::vector<std::string> all;
        for (const auto& v : colexpr::collectVarNames(part, env))
          if (isAllVariable(v)) all.push_back(v);
        const bool leaves = all.empty() && !staysInSet(part.color.root(), colorset, env);
        r.parts.push_back(arc_record::Part{&part, std::move(all), leaves});
      }
      records.push_back(std::move(r));
    }
  };
  add(t.conditions_, conditions, false);
  add(t.updates_, updates, true);
  return records;
}

std::optional<std::string> colourOutsideItsSet(const std::vector<arc_record>& records, colexpr::environment& env,
                                               const UnfoldedPlaces& places) {
  for (const arc_record& record : records) {
    for (const arc_record::Part& p : record.parts) {
      if (!p.mayLeaveSet) continue;
      const auto& part = *p.part;
      if (part.guard.root().kind != colexpr::Symbol::NONE && !colexpr::holds(part.guard.root(), env)) continue;
      const std::string name = record.placeName + colexpr::reduce(part.color.root(), env).linearise();
      if (places.find(name) == places.end())
        return record.placeName + " --> " + part.color.root().toString() + " gives " + name;
    }
  }
  return std::nullopt;
}

void transitionMadeTwice(const std::string& name, const std::string& first, const std::string& firstBinding,
                         const std::string& second, const std::string& secondBinding) {
  throw exc::Exc(exc::Exc::FileLine{"net_unfolding", __LINE__},
                 "unfolded transition name " + name + " is given by binding (" + firstBinding + ") of transition " +
                     first + " and by binding (" + secondBinding + ") of transition " + second);
}

int instance_arcs::add(const std::vector<arc_record>& records, colexpr::environment& env, UnfoldedPlaces& places,
                       bool resolveConstants) {
  int delta = 0;
  std::string key;
  for (std::size_t r = 0; r < records.size(); ++r) {
    const arc_record& record = records[r];
    for (std::size_t i = 0; i < record.parts.size(); ++i) {
      const auto& part = *record.parts[i].part;
      key = std::to_string(r);
      key += ':';
      key += std::to_string(i);
      for (const auto& v : record.parts[i].allVariables) {
        key += '_';
        key += env.isIntVariable(v) ? std::to_string(env.getIntVarValue(v)) : env.getStringVarValue(v);
      }
      if (!counted_.insert(key).second) continue;

      const colexpr::colexpr_node colour = colexpr::reduce(part.color.root(), env);
      const std::string suffix = colour.linearise();
      const std::string name = record.placeName + suffix;
      if (aux::loglevel() > 2)
        aux::logIt(aux::logDEBUG, true) << (record.update ? "update: " : "condition: ") << name << " op "
                                        << part.multiplicity.root().toString() << '`' << part.color.root().toString();
      if (places.find(name) == places.end()) continue;
      if (part.guard.root().kind != colexpr::Symbol::NONE && !colexpr::holds(part.guard.root(), env)) continue;

      const std::string w = weightOf(record, part, suffix, env, resolveConstants);
      Weight& weight = weights_[{r, name}];
      if (part.minus) {
        weight.taken = weight.hasTaken ? addTokens(weight.taken, w, false) : w;
        weight.hasTaken = true;
      } else {
        weight.given = weight.hasGiven ? addTokens(weight.given, w, false) : w;
        weight.hasGiven = true;
      }
      delta += settle(record, name, weight, places);
    }
  }
  return delta;
}

int instance_arcs::settle(const arc_record& record, const std::string& place, Weight& w, UnfoldedPlaces& places) {
  std::string value;
  bool wanted = false;
  if (w.hasGiven) {
    value = w.hasTaken ? addTokens(w.given, w.taken, true) : w.given;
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
      w.update = std::prev(t.updates_->end());
    } else {
      t.addCondition(place, value, static_cast<andl::CondType>(record.type));
      w.condition = std::prev(t.conditions_->end());
    }
    w.present = true;
    ++places[place].arcCount;
    ++changes_;
    return 1;
  }
  if (w.present) {
    if (record.update) {
      t.updates_->erase(w.update);
    } else {
      t.conditions_->erase(w.condition);
    }
    w.present = false;
    --places[place].arcCount;
    ++changes_;
    return -1;
  }
  return 0;
}

void instance_arcs::finish(const std::vector<arc_record>& records) {
  for (const auto& [at, w] : weights_) {
    if (!w.hasGiven || !w.hasTaken) continue;
    const std::string value = addTokens(w.given, w.taken, true);
    if (!negativeNumber(value)) continue;
    const arc_record& record = records[at.first];
    throw exc::Exc(exc::Exc::FileLine{"net_unfolding", __LINE__},
                   "negative weight in arc expression: " + record.placeName + " --> " + record.inscription +
                       " gives transition " + instance_->name_ + " the weight " + value + " on place " + at.second);
  }
  weights_.clear();
  counted_.clear();
}

bool instance_arcs::hasArcs() const {
  return (instance_->conditions_ && !instance_->conditions_->empty()) ||
         (instance_->updates_ && !instance_->updates_->empty());
}

}  // namespace vesk::unfolding
