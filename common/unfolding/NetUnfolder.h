// The unfolder over one guard engine R: registers the coloured net's
// declarations, unfolds its places and transitions and builds the plain net.
#pragma once

#include <cmath>
#include <cstdio>
#include <iostream>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <vector>

#include "common/andl/Net.h"
#include "common/andl/simple_net_builder.h"
#include "common/auxi/AlphaNum.h"
#include "common/auxi/PhysicalMemory.h"
#include "common/colexpr/DefaultExpressionCreator.h"
#include "common/colexpr/Environment.h"
#include "common/colexpr/Parser.h"
#include "common/colexpr/TreeBuilder.h"
#include "common/colexpr/VariableCollector.h"
#include "common/exc/Exc.h"
#include "common/exc/Interrupt.h"
#include "common/exc/LogIt.h"
#include "common/functions/FunctionRegistry.h"
#include "common/functions/builder/SIMFunctionBuilder.h"
#include "common/functions/parser/BisonFunctionParser.h"
#include "common/unfolding/ArcInfo.h"
#include "common/unfolding/ExpressionRewrites.h"
#include "common/unfolding/IddGuardRepresentation.h"
#include "common/unfolding/InputChecks.h"
#include "common/unfolding/InstanceBudget.h"
#include "common/unfolding/NetDeclarations.h"
#include "common/unfolding/NetUnfolderBase.h"
#include "common/unfolding/PlaceUnfolding.h"
#include "common/unfolding/RateFunction.h"
#include "common/unfolding/TransitionArcs.h"
#include "common/unfolding/UnfoldedPlace.h"

namespace vesk::unfolding {

template <class R>
class net_unfolder : public net_unfolder_base {
 public:
  net_unfolder(std::shared_ptr<andl::Net> net, functions::FunctionRegistry& registry)
      : net_unfolder_base(std::move(net)),
        exprParser(exprBuilder),
        functionRegistry(registry),
        functionBuilder(registry),
        functionParser(functionBuilder) {}

  void operator()(bool resolvePlaceConstants, bool resolveTransitionConstants) override {
    registerDeclarations(DeclarationContext{*coloredNet, unfoldedBuilder, functionRegistry, functionBuilder,
                                            functionParser, exprParser, exprBuilder, env});
    log3("--------------------------");
    log3("unfolding the places  \n");
    for (const auto& p : coloredNet->places_)
      if (p) namingIt(*p, "place", [&] { unfoldPlace(p, resolvePlaceConstants); });
    log3("--------------------------");
    log3("unfolding the transitions  \n");
    for (const auto& t : coloredNet->transitions_)
      if (t) namingIt(*t, "transition", [&] { unfoldTransition(t, resolveTransitionConstants); });
    finishPlainNet(*coloredNet, unfoldedBuilder, places);
    unfoldedNet = unfoldedBuilder.get();
  }

  std::shared_ptr<andl::Net> result() override { return unfoldedNet; }

  std::shared_ptr<andl::Net> unfoldedNet;
  colexpr::builder exprBuilder;
  colexpr::parser exprParser;
  functions::FunctionRegistry& functionRegistry;
  functions::SIMFunctionBuilder functionBuilder;
  functions::BisonFunctionParser functionParser;
  colexpr::environment env;
  andl::simple_net_builder unfoldedBuilder;
  UnfoldedPlaces places;
  std::map<std::string, std::string> placeColorsets;
  // Looked up once per binding: by hash, in no order.
  std::unordered_map<std::string, std::shared_ptr<andl::Transition>> transitions;

  // The plain places of one coloured place, entered into `places`; returns
  // their number.
  int unfoldPlace(const std::shared_ptr<andl::Place>& place, bool resolveConstants) {
    if (!place) return 0;
    placeColorsets.emplace(place->name_, place->colorset_);
    const place_terms p = preparePlace(PlaceContext{exprParser, exprBuilder, env}, *place);
    place_marking marking(p, env);
    std::vector<misc::colexpr_expression> placeGuards;
    std::set<std::string> placeVariables = p.implicitVariables;
    if (p.negatedGuard) placeGuards.push_back(*p.negatedGuard);
    for (const auto& term : p.terms) {
      const std::set<std::string> own = colexpr::collectVarNames(term, env);
      std::set<std::string> variables = own;
      variables.insert(p.implicitVariables.begin(), p.implicitVariables.end());
      std::vector<misc::colexpr_expression> guards;
      if (p.implicitGuard) guards.push_back(*p.implicitGuard);
      if (term.guard.root().kind != colexpr::Symbol::NONE) {
        guards.push_back(term.guard);
        placeGuards.push_back(term.guard);
      }
      placeVariables.insert(variables.begin(), variables.end());
      std::vector<std::string> names(variables.begin(), variables.end());
      // The constraint's variables only decide whether a colour belongs to
      // the set: a term counts once per binding of its own variables.
      std::optional<std::vector<std::string>> counted;
      if (own.size() < variables.size()) counted.emplace(own.begin(), own.end());
      // A term of constants, as most terms of long markings are, has the
      // empty binding alone: no engine is set up to find it.
      if (names.empty() && guards.empty()) {
        empty_binding one;
        createPlaces(one, p, marking, term, counted, resolveConstants);
        continue;
      }
      R representation(guards, env, names, false);
      createPlaces(representation, p, marking, term, counted, resolveConstants);
    }
    if (marking.size() == 0) log3("the marking expression does not define any valid places !");

    log3("check whether all guards define disjoint solutions sets!");
    if (placeGuards.size() >= 2 && aux::loglevel() > 2) {
      std::vector<std::string> names(placeVariables.begin(), placeVariables.end());
      R representation(placeGuards, env, names, false);
      if (release(representation, representation.next())) log3("throw exception, non disjoint guards");
    }

    log3("create  the remaining places with 0 tokens");
    createRemainingPlaces(p, marking);
    if (placeVariables.empty()) env.removeAuxilaryVariables();

    const int count = marking.enter(places, mayMeet(p.name) ? &placeOrigins : nullptr);
    if (aux::loglevel() > 2) aux::logIt(aux::logDEBUG, true) << p.name << " unfolded to " << count << " places\n";
    return count;
  }

  // Adds the term's tokens for every binding of `representation`; with
  // `counted`, once per binding of those variables only. Returns the number
  // of plain places the term added.
  template <class Bindings>
  int createPlaces(Bindings& representation, const place_terms& place, place_marking& marking, const marking_term& term,
                   const std::optional<std::vector<std::string>>& counted, bool resolveConstants) {
    const std::set<std::string> inMultiplicity = colexpr::collectVarNames(term.multiplicity, env);
    const std::set<std::string> bound = colexpr::collectVarNames(term.color, env, inMultiplicity);
    if (aux::loglevel() > 2)
      aux::logIt(aux::logDEBUG, true) << "place " << place.name << " --> " << term.color.root().toString();
    const std::size_t before = marking.size();
    std::set<std::vector<int>> seen;
    // A multiplicity without variables is printed once.
    std::optional<std::string> tokens;
    forEachBinding(representation, [&](auto& binding) {
      if (counted) {
        std::vector<int> values;
        for (const auto& name : *counted) values.push_back(binding.getValue(name));
        if (!seen.insert(std::move(values)).second) return;
      }
      bind(binding, bound);
      if (!tokens || !inMultiplicity.empty()) tokens = marking.tokens(term, resolveConstants);
      marking.addTerm(term, *tokens);
    });
    return static_cast<int>(marking.size() - before);
  }

  void substituteColorFunctions(misc::colexpr_expression& e) { unfolding::substituteColorFunctions(e, env); }
  void flatExpression(misc::colexpr_expression& e, const std::string& colorset) {
    unfolding::flatExpression(e, colorset, env);
  }

  // One record per arc of the list; the arcs' colour sets and variables are
  // added to the two sets.
  template <class ArcList, class Arc, class Records>
  void unfoldArcs(ArcList& arcs, Records& records, std::set<std::string>& arcColorsets,
                  std::set<std::string>& arcVariables) {
    const ArcContext ctx{exprParser, exprBuilder, env, placeColorsets};
    for (const std::shared_ptr<Arc>& arc : *arcs) {
      if (!arc) continue;
      auto parts = prepareArc(ctx, arc->place_, arc->value_, arcColorsets, arcVariables);
      records.push_back({arc->place_, arc->type_, std::move(parts)});
    }
  }

 private:
  static void log3(const char* text) {
    if (aux::loglevel() > 2) aux::logIt(aux::logDEBUG, true) << text;
  }

  // Every colour of the set, within its constraint, that no term gave a
  // place gets one with no tokens.
  void createRemainingPlaces(const place_terms& place, place_marking& marking) {
    // The constraint's variables stand for the components they restrict.
    std::vector<std::string> preset(place.implicitVariables.begin(), place.implicitVariables.end());
    colexpr::DefaultExpressionCreator creator(env, preset);
    const std::string text = creator(place.colorset);
    if (text.empty()) return;
    const colexpr::colexpr_node colour = parseColourExpression(exprParser, exprBuilder, text);
    const std::set<std::string> bound = colexpr::collectVarNames(misc::colexpr_expression(colour), env);
    std::set<std::string> variables = bound;
    variables.insert(place.implicitVariables.begin(), place.implicitVariables.end());
    std::vector<std::string> names(variables.begin(), variables.end());
    std::vector<misc::colexpr_expression> guards;
    if (place.implicitGuard) guards.push_back(*place.implicitGuard);
    R representation(guards, env, names, false);
    const std::optional<colour_text> written = colour_text::of(colour, env);
    forEachBinding(representation, [&](auto& binding) {
      bind(binding, bound);
      marking.addColour(colour, written ? &*written : nullptr);
    });
  }

  // A binding the engine hands over as an object of its own is released
  // once it is read; the engine's own state is not. Returns whether there
  // was one.
  template <class Binding>
  static bool release(const R& representation, Binding* binding) {
    if (binding != nullptr && static_cast<const void*>(binding) != static_cast<const void*>(&representation))
      delete binding;
    return binding != nullptr;
  }
  template <class Binding>
  static bool release(const R& /*representation*/, Binding binding) {
    return static_cast<bool>(binding);
  }

  template <class Bindings, class F>
  void forEachBinding(Bindings& representation, F&& use) {
    for (;;) {
      auto binding = representation.next();
      if (!binding) return;
      if constexpr (std::is_pointer_v<decltype(binding)>) {
        using Solution = std::remove_pointer_t<decltype(binding)>;
        const bool own = static_cast<const void*>(binding) != static_cast<const void*>(&representation);
        std::unique_ptr<Solution> owned(own ? binding : nullptr);
        VESK_POLL_INTERRUPT();
        use(*binding);
      } else {
        VESK_POLL_INTERRUPT();
        use(*binding);
      }
    }
  }

  // String variables are bound by element number.
  template <class Binding>
  void bind(Binding& binding, const std::set<std::string>& names) {
    for (const auto& name : names) {
      const int value = binding.getValue(name);
      if (env.isIntVariable(name)) {
        env.setIntVarValue(name, value);
      } else {
        env.setStringVarValue(name, value);
      }
    }
  }

  // "file, line n: " of a place or transition, as far as the reader knew
  // them.
  template <class Element>
  std::string placeOf(const Element& e) const {
    std::string where = coloredNet->file_;
    if (e.line_ != 0) where += (where.empty() ? "line " : ", line ") + std::to_string(e.line_);
    return where.empty() ? where : where + ": ";
  }

  // The errors of the colour evaluation know no file or line: a fault of the
  // net's text and the standard library's out-of-range error become one
  // error that names them; the others pass on unchanged after a line that
  // names the place or transition.
  template <class Element, class Unfold>
  void namingIt(const Element& e, const char* kind, Unfold&& unfold) {
    const auto named = [&](const std::string& what) { return placeOf(e) + kind + " " + e.name_ + ": " + what + "\n"; };
    try {
      unfold();
    } catch (const InputExc& x) {
      throw exc::Exc(VESK_HERE, named(x.getMsg()));
    } catch (const InstanceBudgetExc& x) {
      throw InstanceBudgetExc(VESK_HERE, named(x.getMsg()));
    } catch (const exc::InterruptExc&) {
      throw;
    } catch (const exc::TimeoutExc&) {
      throw;
    } catch (const std::out_of_range& x) {
      throw exc::Exc(VESK_HERE, named(x.what()));
    } catch (const std::exception&) {
      std::cerr << placeOf(e) << "in the " << kind << " " << e.name_ << "\n";
      throw;
    }
  }

  // The coloured place and colour of every plain place that may meet a
  // plain place of another coloured place: every plain name is a coloured
  // name, "_" and more, so only places whose names begin alike can meet.
  std::map<std::string, PlaceOrigin> placeOrigins;
  std::optional<std::vector<std::string>> colouredNames;

  bool mayMeet(const std::string& place) {
    if (!colouredNames) {
      colouredNames.emplace();
      for (const auto& q : coloredNet->places_)
        if (q) colouredNames->push_back(q->name_);
    }
    bool listed = false;
    for (const auto& q : *colouredNames) {
      if (q == place && !listed) {
        listed = true;
        continue;
      }
      if (q.compare(0, place.size(), place) == 0 || place.compare(0, q.size(), q) == 0) return true;
    }
    return !listed;
  }

 public:
  // The instances of one coloured transition with their arcs and rates.
  // Returns the instances handed to the plain net and the arcs added.
  std::pair<uint32_t, uint32_t> unfoldTransition(const std::shared_ptr<andl::Transition>& transition,
                                                 bool resolveTransitionConstants) {
    const andl::Transition& t = *transition;
    const bool logging = aux::loglevel() > 2;
    if (logging) aux::logIt(aux::logDEBUG, true) << "trans: " << t.name_;
    std::vector<misc::colexpr_expression> guards;
    if (logging) aux::logIt(aux::logDEBUG, true) << "guard <" << t.guard_ << ">";
    if (!t.guard_.empty() && t.guard_ != "[]") {
      misc::colexpr_expression guard(parseColourExpression(exprParser, exprBuilder, t.guard_));
      substituteColorFunctions(guard);
      flatExpression(guard, std::string());
      checkGuard(guard, env, "the guard <" + t.guard_ + ">", false);
      if (logging) aux::logIt(aux::logDEBUG, true) << "after flat guard <" << guard.root().toString() << ">";
      guards.push_back(std::move(guard));
    }

    std::set<std::string> arcColorsets;
    std::set<std::string> arcVariables;
    std::vector<conditionInfo> conditions;
    std::vector<updateInfo> updates;
    if (t.conditions_)
      unfoldArcs<std::unique_ptr<andl::ConditionList>, andl::Condition, std::vector<conditionInfo>>(
          transition->conditions_, conditions, arcColorsets, arcVariables);
    if (t.updates_)
      unfoldArcs<std::unique_ptr<andl::UpdateList>, andl::Update, std::vector<updateInfo>>(
          transition->updates_, updates, arcColorsets, arcVariables);

    const std::vector<arc_record> records = arcRecords(t, conditions, updates, env, placeColorsets);
    bool repeats = false;
    for (const auto& r : records)
      for (const auto& p : r.parts) repeats = repeats || !p.allVariables.empty();

    std::vector<std::string> names(arcVariables.begin(), arcVariables.end());
    std::unique_ptr<R> held;
    try {
      held = std::make_unique<R>(guards, env, names, false);
    } catch (const std::out_of_range& e) {
      throw std::out_of_range("the guard <" + t.guard_ + "> can not be evaluated " + e.what());
    }
    R& representation = *held;

    // The binding's variables in the order of the name, read once.
    struct Variable {
      std::string name;
      bool integer;
      bool named;
    };
    std::vector<Variable> variables;
    std::vector<std::string> order;
    for (const auto& v : representation.variableNames()) {
      variables.push_back(Variable{v, env.isIntVariable(v), !isAllVariable(v)});
      order.push_back(v);
    }
    arc_parts parts(records, order, env);
    // What a new instance takes at least: the transition, its entry by name
    // and the binding kept for the error on a name made twice.
    constexpr double kInstanceBytes = sizeof(andl::Transition) + sizeof(typename decltype(transitions)::value_type) +
                                      sizeof(typename decltype(transitionBindings)::value_type);
    const auto count = [](double n) {
      char text[64];
      std::snprintf(text, sizeof text, "%.0f", n);
      return std::string(text);
    };
    // Whether the instances fit is told before the first is made when the
    // number of bindings is known: every binding makes one when none of
    // `all` and no colour can leave its set.
    const double fitting = std::floor(static_cast<double>(aux::physicalMemory()) / kInstanceBytes);
    bool one = parts.leaving().empty();
    for (const auto& v : variables) one = one && v.named;
    const auto before = static_cast<double>(transitions.size());
    std::optional<double> bindings;
    if constexpr (requires(const R& r) { r.solutionCount(); }) {
      if (one) bindings = representation.solutionCount();
    } else {
      // An engine that only enumerates would take the memory before the
      // count of its bindings said they cannot fit: where the domains could
      // hold too many, the decision-diagram engine counts them first.
      if (one && before + domainProduct(representation.variableNames()) > fitting)
        bindings = countedBindings(guards, names);
    }
    if (bindings) {
      checkInstances(before + *bindings, kInstanceBytes,
                     "its " + count(*bindings) + " instances" +
                         (before > 0 ? " and the " + count(before) + " made before" : std::string()));
    }
    // Otherwise the instances are counted as they come.
    std::vector<int> values(variables.size());
    const auto bindingText = [&] {
      std::string text;
      for (std::size_t i = 0; i < variables.size(); ++i) {
        if (!variables[i].named) continue;
        text += (text.empty() ? "" : ", ") + variables[i].name + "=" +
                (variables[i].integer ? std::to_string(values[i]) : env.getStringVarValue(variables[i].name));
      }
      return text;
    };

    // Without `all` variables every binding makes an instance of its own,
    // whose arcs are done with it: one set of working arcs serves them all.
    bool shared = !repeats;
    for (const auto& v : variables) shared = shared && v.named;
    std::vector<instance_arcs> made;
    std::optional<instance_arcs> current;
    std::unordered_map<const andl::Transition*, std::size_t> madeHere;
    std::optional<rate_template> rate;
    uint32_t arcs = 0;
    uint32_t handed = 0;
    std::vector<std::shared_ptr<andl::Transition>> kept;
    std::string name;
    forEachBinding(representation, [&](auto& solution) {
      name = t.name_;
      for (std::size_t i = 0; i < variables.size(); ++i) {
        const Variable& v = variables[i];
        const int value = solution.getValue(v.name);
        values[i] = value;
        if (v.integer) {
          env.setIntVarValue(v.name, value);
          if (!v.named) continue;
          name += '_';
          name += std::to_string(value);
        } else {
          env.setStringVarValue(v.name, value);
          if (!v.named) continue;
          name += '_';
          name += env.getStringVarValue(v.name);
        }
      }
      if (name.size() == t.name_.size()) name += "_constant";
      if (const auto outside = colourOutsideItsSet(records, parts, values, env, places, resolveTransitionConstants)) {
        if (logging) aux::logIt(aux::logDEBUG, true) << "no instance " << name << ": " << *outside;
        return;
      }

      const auto [entry, fresh] = transitions.try_emplace(name);
      instance_arcs* arcsOf = nullptr;
      if (fresh) {
        // A refused instance is not kept.
        const auto made = static_cast<double>(transitions.size());
        const auto what = [&] { return "the " + count(made) + " instances made up to " + name; };
        try {
          if (made > fitting) checkInstances(made, kInstanceBytes, what());
          if (transitions.size() % 4096 == 0) checkResident(what());
        } catch (const InstanceBudgetExc&) {
          transitions.erase(entry);
          throw;
        }
      }
      if (fresh) {
        auto instance = std::make_shared<andl::Transition>(t.type_, name);
        instance->reversible_ = t.reversible_;
        instance->prefix_ = static_cast<uint32_t>(t.name_.size());
        entry->second = instance;
        transitionBindings.emplace(instance.get(), bindingText());
        if (!shared) {
          madeHere.emplace(instance.get(), made.size());
          arcsOf = &made.emplace_back(std::move(instance), false);
        } else if (current) {
          current->restart(std::move(instance));
          arcsOf = &*current;
        } else {
          arcsOf = &current.emplace(std::move(instance), true);
        }
      } else {
        // Only bindings that differ in `all` variables alone may meet again.
        const andl::Transition& other = *entry->second;
        const auto here = madeHere.find(&other);
        const std::string& first = transitionBindings[&other];
        if (here == madeHere.end())
          transitionMadeTwice(name, other.name_.substr(0, other.prefix_), first, t.name_, bindingText());
        if (const std::string binding = bindingText(); binding != first)
          transitionMadeTwice(name, t.name_, first, t.name_, binding);
        arcsOf = &made[here->second];
      }
      instance_arcs& s = *arcsOf;
      const std::size_t changes = s.changes();
      arcs += static_cast<uint32_t>(s.add(records, parts, values, env, places, resolveTransitionConstants));
      // The rate reads which places the arcs name; it changes only with them.
      if (fresh || s.changes() != changes) {
        if (!rate) rate.emplace(t.function_, env, colouredPlaceNames(), order);
        s.instance()->function_ = rate->instantiate(*s.instance(), env, places);
      }
      if (!repeats) s.finish(records);
      if (shared && s.hasArcs()) kept.push_back(s.instance());
    });

    for (auto& s : made) {
      if (repeats) s.finish(records);
      if (s.hasArcs()) kept.push_back(s.instance());
    }
    for (auto& instance : kept) {
      unfoldedBuilder.addTransition(std::move(instance));
      ++handed;
    }
    if (logging)
      aux::logIt(aux::logDEBUG, true) << t.name_ << " unfolded to " << handed << " transitions and " << arcs
                                      << " arcs\n";
    return {handed, arcs};
  }

  // The number of bindings of the variables without guards.
  double domainProduct(const std::vector<std::string>& variables) const {
    double product = 1;
    for (const auto& v : variables) {
      product *= env.isIntVariable(v) ? static_cast<double>(env.getIntVarColorset(v).size())
                                      : static_cast<double>(env.getStringVarColorset(v).size());
    }
    return product;
  }

  // The bindings that satisfy the guards, as the decision-diagram engine
  // counts them (on copies: it orders the names and sets the positions);
  // none when it cannot represent the guards.
  std::optional<double> countedBindings(const std::vector<misc::colexpr_expression>& guards,
                                        const std::vector<std::string>& names) {
    std::vector<misc::colexpr_expression> g = guards;
    colexpr::environment e = env;
    std::vector<std::string> n = names;
    try {
      return idd_guard_representation(g, e, n, false).solutionCount();
    } catch (const exc::InterruptExc&) {
      throw;
    } catch (const exc::TimeoutExc&) {
      throw;
    } catch (const std::exception&) {
      return std::nullopt;
    }
  }

  // The names of the coloured places, which rate texts may use.
  const std::set<std::string>& colouredPlaceNames() {
    if (!placeNames) {
      placeNames.emplace();
      for (const auto& p : coloredNet->places_)
        if (p) placeNames->insert(p->name_);
    }
    return *placeNames;
  }

  // The binding that made each instance, for the error on a name made twice.
  std::unordered_map<const andl::Transition*, std::string> transitionBindings;
  std::optional<std::set<std::string>> placeNames;
};

}  // namespace vesk::unfolding
