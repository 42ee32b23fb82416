// A walked net with rate functions whose variables are the places' levels,
// action lists extended by the places each rate reads (those elements
// flagged, as the chain model will do), the building and replay walks over
// its index, and an explicit oracle of the rate matrix R.
#pragma once

#include <cmath>
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "TraversalNets.h"
#include "analyser/mult/ProbVector.h"
#include "analyser/policy/Analysis.h"
#include "analyser/policy/Kernels.h"
#include "analyser/policy/MultArg.h"
#include "analyser/sidd/CacheEntry.h"
#include "analyser/sidd/LayerVisitors.h"
#include "analyser/sidd/LowerLevelArgument.h"
#include "analyser/sidd/TraverseDataCompute.h"
#include "analyser/sidd/TraverseInit.h"
#include "common/functions/Function.h"
#include "common/functions/FunctionArgument.h"
#include "common/functions/parser/FunctionParser.h"
#include "common/functions/repr/MassActionFunction.h"
#include "common/functions/repr/MassActionFunctionArgument.h"

namespace kelvor::test {

using Vec = kelvor::mult::ProbVector<double, unsigned long>;
// mult_arg takes a model type as parameter; an empty one is enough for the walks here.
struct NoModel {};
using JobArg = kelvor::ctmc::mult_arg<Vec, NoModel>;
using ComputeData = kelvor::sidd::TraverseDataCompute_<unsigned long, JobArg>;
using SNode = kelvor::sidd::SINode_<unsigned long>;

// The replay wraps the same extraction M that filled the caches, so that both agree on firing
// direction and value mode.
template <class M>
using ReplayOf = kelvor::ctmc::Analysis<kelvor::ctmc::BasicSimpleMatrixVector, M, void, void, void, void>;
using ReplayFWDMV = ReplayOf<kelvor::sidd::BuildALLFWDMV>;
using ReplayFWDMVE = ReplayOf<kelvor::sidd::BuildALLFWDMVE>;
using ReplayFWDRS = ReplayOf<kelvor::sidd::BuildALLFWDRS>;
using ReplayBWDMV = ReplayOf<kelvor::sidd::BuildALLBWDMV>;

// How the rates of a net are made.
enum class RateKind {
  Given,       // the net's own rate texts
  AllPlaces,   // the net's rate times a sum over every place
  MassAction,  // a constant per transition times binomials of the input places
};

// Call initCaches before build, with the same level, since build files its entries in the slots
// made there; deleteCaches at that level gives them up again. The data objects of build and replay
// only borrow the rate functions and effect lists, which this class owns.
class RatedNet {
 public:
  using Cfg = WalkedNet::Cfg;
  using ALEl = vesk::idd::ALEl;
  using Function = vesk::functions::Function;

  RatedNet(std::unique_ptr<WalkedNet> net, RateKind kind) : n(std::move(net)), kind_(kind) {
    std::map<std::string, unsigned> ids;
    // One number serves as place index, as variable id in the rate functions and as var in the
    // action lists. The flagging below compares ids with e->var and relies on this.
    for (uint32_t i = 0; i < n->places(); ++i) ids[n->net->getPlaces()[i]->getName()] = i;
    vesk::functions::SIMFunctionBuilder builder(vesk::functions::fReg());
    vesk::functions::BisonFunctionParser parser(builder);
    for (uint32_t t = 0; t < n->transitions(); ++t) {
      const kelvor::ptnet::Trans& tr = *n->net->getTrans()[t];
      std::set<uint32_t> read;
      std::map<uint32_t, uint32_t> weights;
      if (kind == RateKind::MassAction) {
        // A transition may have no arc list at all, which leaves weights empty and the rate
        // constant. Only ordinary arcs count, and several arcs from one place add up their
        // weights.
        if (auto pre = n->net->getPreArcs(&tr))
          for (const kelvor::ptnet::PTArc* a : *pre)
            if (a->getArcType() == kelvor::ptnet::PTArc::ordinaryArc)
              weights[a->getPlace()->getIdx()] += a->getWeight();
        for (auto [p, w] : weights) read.insert(p);
        // The constants 1.0, 1.5, 2.0 and so on are computed again in rate(), so the two formulas
        // must change together.
        rates.emplace_back(new vesk::functions::MassActionFunction(1.0 + 0.5 * t));
      } else {
        std::string text = tr.getFunction();
        if (kind == RateKind::AllPlaces) {
          // With places a and b, a text r becomes "(r) * (1 + 1 * a + 2 * b)", so the marking a =
          // 1, b = 2 multiplies r by 6. The differing factors make a mix-up of two places change
          // the rate.
          text = "(" + text + ") * (1";
          for (uint32_t i = 0; i < n->places(); ++i)
            text += " + " + std::to_string(i + 1) + " * " + n->net->getPlaces()[i]->getName();
          text += ")";
        }
        std::unique_ptr<Function> f(vesk::functions::parseFunctionString(parser, text));
        f->setVariableIds(ids, {});
        std::set<std::string> names;
        f->getVariables(names);
        // at() throws for a variable that is not the name of a place, so such a net fails here and
        // not in a later walk.
        for (const std::string& name : names) read.insert(ids.at(name));
        rates.push_back(std::move(f));
      }
      weights_.push_back(weights);
      auto al = Cfg::makeAL(&tr, *n->plOrder);
      // The reverse list is made from the extended one, so the places the rate reads appear in
      // both directions.
      auto ext = Cfg::makeExtAL(*al, WalkedNet::listOf(std::vector<uint32_t>(read.begin(), read.end())));
      auto rev = Cfg::makeRevAL(*ext);
      for (int b = 0; b < 2; ++b) {
        const ALEl* e = (b == 0 ? ext : rev)->getRep();
        std::vector<ALEl> l;
        // The element with var ~0u ends the list and is the loop's only stop. It is copied too,
        // unflagged, because the walks need the end mark. The copy is needed since getRep gives
        // read-only elements.
        for (;; ++e) {
          l.push_back(*e);
          l.back().flag = e->var != ~0u && read.count(e->var) != 0;
          if (e->var == ~0u) break;
        }
        lists_[b].push_back(std::move(l));
      }
    }
    // effects_ keeps raw pointers into lists_, so lists_ must not change after this.
    for (int b = 0; b < 2; ++b)
      for (auto& l : lists_[b]) effects_[b].push_back(l.data());
    all_ = n->allTransitions();
  }

  const ALEl* const* effects(bool backward) const { return effects_[backward ? 1 : 0].data(); }
  bool massAction() const { return kind_ == RateKind::MassAction; }

  // A fresh argument of transition t's rate: at and below level for the
  // building (null level: every place, the replay).
  vesk::functions::FunctionArgument* newArgument(uint32_t t, const uint32_t* lowerFrom) {
    // The object keeps the argument in arguments_ and the caller only borrows it. Each build adds
    // one per transition, and they are released only with this object.
    vesk::functions::FunctionArgument* a;
    if (massAction()) {
      auto* m = new vesk::functions::MassActionFunctionArgument();
      for (auto [p, w] : weights_[t]) m->add(w, p);
      a = m;
    } else if (lowerFrom != nullptr) {
      a = new kelvor::sidd::LowerLevelArgument(*lowerFrom);
    } else {
      a = new vesk::functions::VectorBasedFunctionArgument();
    }
    // A mass-action argument takes arc weights through add.
    if (!massAction())
      for (uint32_t i = 0; i < n->places(); ++i) a->add(0, i);
    arguments_.emplace_back(a);
    return a;
  }

  // --- the caches ---

  void initCaches(uint32_t level) {
    kelvor::sidd::CacheInit<SNode> init(level, n->transitions());
    n->index->simpleTraverse_(n->index->getRoot(), init);
    // Without clearing the marks, the next walk would stop at the root.
    n->index->unmark();
  }
  // In the engine's order: the shared runs first, then the nodes' lists.
  void deleteCaches(uint32_t level) {
    kelvor::sidd::CacheEntry_<unsigned long>::clearLookUpTable();
    kelvor::sidd::CacheDelete<SNode> del(level);
    n->index->simpleTraverse_(n->index->getRoot(), del);
    n->index->unmark();
  }
  void scaleCaches(uint32_t level, double c) {
    kelvor::sidd::CacheMultiplyConstant<SNode> scale(level, c);
    n->index->simpleTraverse_(n->index->getRoot(), scale);
    n->index->unmark();
  }

  // One building walk over states; the entry total.
  template <class M, class TD = kelvor::sidd::InitData>
  std::string build(uint32_t level, const vesk::idd::Idd& states) {
    std::vector<std::unique_ptr<TD>> objects;
    std::vector<TD*> pointers;
    // The rate arguments travel in the data objects, so the walk's own argument array holds only
    // nulls.
    std::vector<vesk::functions::FunctionArgument*> unused(n->transitions(), nullptr);
    for (uint32_t t = 0; t < n->transitions(); ++t) {
      objects.push_back(std::make_unique<TD>());
      // This must be the level given to initCaches, as only nodes there have slots.
      objects.back()->cacheLevel = level;
      objects.back()->rateFunction = rates[t].get();
      objects.back()->lowerArgument = newArgument(t, &level);
      pointers.push_back(objects.back().get());
    }
    // The direction comes from the firing policy of M, so the effect lists cannot disagree with
    // the extraction.
    constexpr bool backward = std::is_same_v<typename M::Firing, kelvor::ctmc::BWDFiring>;
    return n->index
        ->traverseStateTransitions<M, M, TD>(states, effects(backward), unused.data(), n->allTransitions(), {}, {},
                                             pointers.data())
        .toString(false);
  }

  // One replay job over states into arg's vectors, with its own data
  // objects and arguments.
  template <class F>
  void replay(JobArg& arg, const vesk::idd::Idd& states) const {
    // Everything that changes is local here, and newArgument is avoided because it appends to
    // arguments_. Several jobs can thus replay at once, each with its own arg.
    std::vector<std::unique_ptr<ComputeData>> objects;
    std::vector<ComputeData*> pointers;
    std::vector<std::unique_ptr<vesk::functions::FunctionArgument>> args;
    for (uint32_t t = 0; t < n->transitions(); ++t) {
      if (massAction()) {
        args.emplace_back(weightedArgument(t));
      } else {
        args.emplace_back(new vesk::functions::VectorBasedFunctionArgument());
        for (uint32_t i = 0; i < n->places(); ++i) args.back()->add(0, i);
      }
      // The objects of the different transitions share arg and so add into the same vectors.
      objects.push_back(std::make_unique<ComputeData>(arg, args.back().get()));
      pointers.push_back(objects.back().get());
    }
    std::vector<vesk::functions::FunctionArgument*> unused(n->transitions(), nullptr);
    constexpr bool backward = std::is_same_v<typename F::Firing, kelvor::ctmc::BWDFiring>;
    n->index->traverseStateTransitions<F, F, ComputeData>(states, effects(backward), unused.data(), all_, none_, none_,
                                                          pointers.data());
  }

  // --- the oracle ---

  double rate(uint32_t t, const TMarking& m) const {
    if (massAction()) {
      // For t = 1 and one input place with weight 2 and 3 tokens this gives 1.5 * 3 = 4.5.
      double r = 1.0 + 0.5 * t;
      for (auto [p, w] : weights_[t]) r *= binomial(m[p], w);
      return r;
    }
    vesk::functions::VectorBasedFunctionArgument a;
    for (uint32_t i = 0; i < m.size(); ++i) a.set(m[i], i);
    return rates[t]->compute(&a, 0);
  }
  static double binomial(uint32_t n, uint32_t k) {
    // This also keeps n - k below from wrapping around in unsigned arithmetic. A place with too
    // few tokens makes the whole rate 0.
    if (k > n) return 0;
    double r = 1;
    // After step i, r is the binomial of n - k + i over i, so each division comes out even. For n
    // = 3 and k = 2, r goes from 1 to 2 to 3.
    for (uint32_t i = 1; i <= k; ++i) r = r * (n - k + i) / i;
    return r;
  }

  // The row is the source state, the column the state reached by firing.
  struct Entry {
    uint64_t row, col;
    double rate;
  };
  // R over the indexed states, in index numbers.
  std::vector<Entry> matrix() const {
    const std::set<TMarking> states = n->explicitStates();
    // The set is sorted, and a state's position in it is taken as its index number. The oracle
    // fits the walks only if the index numbers its states in the same order.
    const std::vector<TMarking> byIndex(states.begin(), states.end());
    std::map<TMarking, uint64_t> number;
    for (uint64_t i = 0; i < byIndex.size(); ++i) number[byIndex[i]] = i;
    std::vector<Entry> out;
    for (uint64_t i = 0; i < byIndex.size(); ++i) {
      for (uint32_t t = 0; t < n->transitions(); ++t) {
        TMarking next;
        // The rate is taken in the source state. Two transitions between the same states give two
        // entries, which the user has to add up. at() throws if firing leaves the set, so the
        // states must be closed under firing.
        if (n->fire(*n->net->getTrans()[t], byIndex[i], next)) out.push_back({i, number.at(next), rate(t, byIndex[i])});
      }
    }
    return out;
  }

  std::unique_ptr<WalkedNet> n;
  std::vector<std::unique_ptr<Function>> rates;

 private:
  // The caller owns the result. Unlike newArgument this stores nothing, so the const replay can
  // use it.
  vesk::functions::MassActionFunctionArgument* weightedArgument(uint32_t t) const {
    auto* m = new vesk::functions::MassActionFunctionArgument();
    for (auto [p, w] : weights_[t]) m->add(w, p);
    return m;
  }

  // Made once: lists draw on a process-wide pool, which jobs on other
  // threads must not touch.
  vesk::ulist::UList all_;
  vesk::ulist::UList none_;
  RateKind kind_;
  // One map per transition, from input place to summed arc weight; the maps stay empty for the
  // other rate kinds.
  std::vector<std::map<uint32_t, uint32_t>> weights_;
  // Element 0 holds the forward lists and element 1 the backward ones, each indexed by transition.
  std::vector<std::vector<ALEl>> lists_[2];
  std::vector<const ALEl*> effects_[2];
  std::vector<std::unique_ptr<vesk::functions::FunctionArgument>> arguments_;
};

}  // namespace kelvor::test
