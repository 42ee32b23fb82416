#include "analyser/sidd/TraverseStateTransitions.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <set>
#include <sstream>
#include <thread>
#include <tuple>

#include "BlockSizeOption.h"
#include "TraversalNets.h"
#include "analyser/net/ptnet/Firing.h"
#include "analyser/sidd/LayerVisitors.h"
#include "analyser/sidd/TraverseCountTransitions.h"
#include "common/exc/Interrupt.h"
#include "common/idd/StateNr.h"
#include "support/ContestModels.h"

namespace {

using namespace kelvor::test;
using kelvor::sidd::CountTransitionsBWD;
using kelvor::sidd::CountTransitionsData;
using kelvor::sidd::CountTransitionsFWD;
using kelvor::sidd::ExtractionMULTI;
using kelvor::sidd::Traverse_;
using kelvor::sidd::TraverseDataBase_;
using Node = kelvor::sidd::SINode_<unsigned long>;
using Record = Traverse_<unsigned long>;

// The counting kind that also logs what the walk shows it: the level of
// every visited index node, the copy fields of the records at the
// one-terminal, and the arguments it would be given.
struct Recording : CountTransitionsData {
  struct Log {
    std::vector<uint32_t> levels;
    std::vector<Record> entries;
    // Record 0's offset with every entry: the row.
    std::vector<unsigned long> rows;
    // Interrupt at this visit (from 1), 0 never.
    uint64_t interruptAt = 0;
  };

  template <class F>
  static bool useNode(typename F::Extraction& x, Node& node, uint32_t statesNode, bool* needs, bool& atCacheLevel,
                      uint32_t recordCount, Record* records, Recording* const* data) {
    Log& log = *data[0]->log;
    log.levels.push_back(node.level);
    if (log.interruptAt != 0 && log.levels.size() == log.interruptAt) PROG_WAS_INTERRUPTED = true;
    if (statesNode == 1) {
      for (uint32_t k = 1; k < recordCount; ++k) {
        log.entries.push_back(records[k]);
        log.rows.push_back(records[0].stateOffset);
      }
    }
    return TraverseDataBase_<unsigned long>::template useNode<F>(x, node, statesNode, needs, atCacheLevel, recordCount,
                                                                 records, data);
  }

  template <class F>
  static void updateArgument(Recording& d, uint32_t level, uint32_t value) {
    d.argument[level] = value;
  }

  Log* log = nullptr;
  std::map<uint32_t, uint32_t> argument;
};

}  // namespace

namespace kelvor::sidd {
template vesk::aux::LongInt
StaticIdd_<unsigned long>::traverseStateTransitions<CountTransitionsFWD, CountTransitionsFWD, Recording>(
    const vesk::idd::Idd&, const vesk::idd::ALEl* const*, vesk::functions::FunctionArgument* const*,
    const vesk::ulist::UList&, const vesk::ulist::UList&, const vesk::ulist::UList&, Recording* const*) const;
template vesk::aux::LongInt
StaticIdd_<unsigned long>::traverseStateTransitions<CountTransitionsBWD, CountTransitionsBWD, Recording>(
    const vesk::idd::Idd&, const vesk::idd::ALEl* const*, vesk::functions::FunctionArgument* const*,
    const vesk::ulist::UList&, const vesk::ulist::UList&, const vesk::ulist::UList&, Recording* const*) const;
}  // namespace kelvor::sidd

namespace {

// One walk's data objects, one per transition of the net.
template <class TD>
struct Walk {
  Walk(const WalkedNet& n, uint32_t cacheLevel) : objects(std::max(1u, n.transitions())) {
    kelvor::sidd::test::registerBlockSize();
    for (TD& d : objects) {
      d.cacheLevel = cacheLevel;
      pointers.push_back(&d);
    }
    arguments.assign(objects.size(), nullptr);
  }

  template <class F>
  vesk::aux::LongInt run(const WalkedNet& n, bool backward, const vesk::idd::Idd& states,
                         const vesk::ulist::UList& transitions, const vesk::ulist::UList& first = {},
                         const vesk::ulist::UList& end = {}) {
    return n.index->template traverseStateTransitions<F, F, TD>(states, n.effects(backward), arguments.data(),
                                                                transitions, first, end, pointers.data());
  }
  vesk::aux::LongInt run(const WalkedNet& n, bool backward) {
    return backward ? run<CountTransitionsBWD>(n, true, n.indexed, n.allTransitions())
                    : run<CountTransitionsFWD>(n, false, n.indexed, n.allTransitions());
  }
  std::vector<std::string> totals() const {
    std::vector<std::string> out;
    for (const TD& d : objects) out.push_back(d.total.toString(false));
    return out;
  }

  std::vector<TD> objects;
  std::vector<TD*> pointers;
  std::vector<vesk::functions::FunctionArgument*> arguments;
};

void initCaches(WalkedNet& n, uint32_t level) {
  kelvor::sidd::CacheInit<Node> init(level, n.transitions());
  n.index->simpleTraverse_(n.index->getRoot(), init);
  n.index->unmark();
}

// In the engine's order: the shared runs first, then the nodes' lists.
void deleteCaches(WalkedNet& n, uint32_t level) {
  kelvor::sidd::CacheEntry_<unsigned long>::clearLookUpTable();
  kelvor::sidd::CacheDelete<Node> del(level);
  n.index->simpleTraverse_(n.index->getRoot(), del);
  n.index->unmark();
}

std::vector<std::string> asText(const std::vector<uint64_t>& v) {
  std::vector<std::string> out;
  for (uint64_t x : v) out.push_back(std::to_string(x));
  return out;
}

std::string sum(const std::vector<uint64_t>& v) {
  uint64_t s = 0;
  for (uint64_t x : v) s += x;
  return std::to_string(s);
}

struct TableCase {
  const char* net;
  // Indexes only the reachable states it accepts; null: all of them.
  std::function<bool(const TMarking&)> keep;
  // The forward total over the indexed states, empty when not fixed here.
  const char* total;
};

// Every net at every cache level, forward and backward, against the
// explicit entries; the second walk takes everything from the caches.
TEST(CountingWalk, FixtureTableMatchesTheExplicitEntries) {
  const std::vector<TableCase> cases = {
      {"swap", nullptr, "4"},
      {"mm1k", nullptr, "10"},
      {"cycle", nullptr, "18"},
      {"inhibitor_read", nullptr, ""},
      {"reset", nullptr, ""},
      {"reset_below", nullptr, ""},
      {"no_arcs", nullptr, ""},
      {"never_marked", nullptr, ""},
      // (0, 2) is left out: t1's target from (1, 1) lies past the index.
      {"swap", [](const TMarking& m) { return m[1] <= 1; }, "2"},
      // s2 = 1 is a gap: targets there have no state below.
      {"cycle", [](const TMarking& m) { return m[1] != 1; }, ""},
  };
  for (const TableCase& c : cases) {
    auto n = WalkedNet::fromAndl(traversalNet(c.net).andl);
    if (c.keep) n->restrictIndex(c.keep);
    std::set<TMarking> indexed;
    for (const TMarking& m : n->explicitStates())
      if (!c.keep || c.keep(m)) indexed.insert(m);
    ASSERT_EQ(n->index->getStateNr(), indexed.size()) << c.net;
    for (bool backward : {false, true}) {
      const std::vector<uint64_t> want = n->entryCounts(indexed, indexed, backward);
      if (*c.total != 0) {
        EXPECT_EQ(sum(want), c.total) << c.net;
      }
      for (uint32_t level = 0; level < n->places(); ++level) {
        SCOPED_TRACE(std::string(c.net) + (backward ? " backward" : " forward") + " cache level " +
                     std::to_string(level));
        initCaches(*n, level);
        Walk<CountTransitionsData> first(*n, level);
        EXPECT_EQ(first.run(*n, backward).toString(false), sum(want));
        EXPECT_EQ(first.totals(), asText(want));

        Recording::Log log;
        Walk<Recording> second(*n, level);
        second.objects[0].log = &log;
        EXPECT_EQ(second.run(*n, backward).toString(false), sum(want));
        EXPECT_EQ(second.totals(), asText(want));
        for (uint32_t l : log.levels) ASSERT_LE(l, level);
        EXPECT_TRUE(log.entries.empty());
        deleteCaches(*n, level);
      }
    }
  }
}

// Without caches (a level no node has) every entry is met at the terminal,
// where row and column are the indices of the two states. Backward, a
// reset's walked state has one entry per predecessor, one count of the
// emptied place each.
TEST(CountingWalk, EntriesAreThePairsOfStateIndices) {
  for (const char* net : {"inhibitor_read", "reset"}) {
    auto n = WalkedNet::fromAndl(traversalNet(net).andl);
    const std::set<TMarking> states = n->explicitStates();
    const std::vector<TMarking> byIndex(states.begin(), states.end());
    for (bool backward : {false, true}) {
      Recording::Log log;
      Walk<Recording> w(*n, n->places() + 7);
      w.objects[0].log = &log;
      w.run(*n, backward);
      std::multiset<std::tuple<uint32_t, TMarking, TMarking>> got, want;
      for (size_t i = 0; i < log.entries.size(); ++i)
        got.emplace(log.entries[i].transition, byIndex.at(log.rows[i]), byIndex.at(log.entries[i].stateOffset));
      for (const TMarking& m : states) {
        for (uint32_t t = 0; t < n->transitions(); ++t) {
          TMarking next;
          if (!n->fire(*n->net->getTrans()[t], m, next) || states.count(next) == 0) continue;
          if (backward)
            want.emplace(t, next, m);
          else
            want.emplace(t, m, next);
        }
      }
      EXPECT_EQ(got, want) << net << (backward ? " backward" : " forward");
    }
  }
}

TEST(CountingWalk, EmptySetAndEmptyTransitionList) {
  auto n = WalkedNet::fromAndl(traversalNet("cycle").andl);
  for (uint32_t level : {0u, 1u}) {
    initCaches(*n, level);
    Recording::Log log;
    Walk<Recording> w(*n, level);
    w.objects[0].log = &log;
    EXPECT_EQ(w.run<CountTransitionsFWD>(*n, false, vesk::idd::Idd(), n->allTransitions()).toString(false), "0");
    EXPECT_TRUE(log.levels.empty());
    EXPECT_EQ(w.run<CountTransitionsFWD>(*n, false, n->rs, vesk::ulist::UList()).toString(false), "0");
    EXPECT_EQ(log.levels, std::vector<uint32_t>{0});
    for (const auto& d : w.objects) EXPECT_EQ(d.total.toString(false), "0");
    deleteCaches(*n, level);
  }
}

// A subset of the states and of the transitions: only the listed ones are
// walked and summed, each from the listed states.
TEST(CountingWalk, SubsetsOfStatesAndTransitions) {
  auto n = WalkedNet::fromAndl(traversalNet("mm1k").andl);
  std::set<TMarking> all = n->explicitStates(), some;
  for (const TMarking& m : all)
    if (m[0] % 2 == 0) some.insert(m);
  const vesk::idd::Idd walked = n->asDD(some);
  for (bool backward : {false, true}) {
    const std::vector<uint64_t> want = n->entryCounts(some, all, backward);
    const uint32_t serve = n->trNr("serve");
    initCaches(*n, 1);
    Walk<CountTransitionsData> w(*n, 1);
    const auto list = WalkedNet::listOf({serve});
    const auto got = backward ? w.run<CountTransitionsBWD>(*n, true, walked, list)
                              : w.run<CountTransitionsFWD>(*n, false, walked, list);
    EXPECT_EQ(got.toString(false), std::to_string(want[serve]));
    EXPECT_EQ(w.objects[n->trNr("arrive")].total.toString(false), "0");
    deleteCaches(*n, 1);
  }
}

// Checks at the terminal that each record's argument holds the values of
// the state its transition fires from.
struct ArgumentCheck : CountTransitionsData {
  template <class F>
  static bool useNode(typename F::Extraction& x, Node& node, uint32_t statesNode, bool* needs, bool& at, uint32_t count,
                      Record* records, ArgumentCheck* const* data) {
    if (statesNode == 1) {
      for (uint32_t k = 1; k < count; ++k) {
        const ArgumentCheck& d = *data[records[k].transition];
        const TMarking& firing = (*d.byIndex)[d.backward ? records[k].stateOffset : records[0].stateOffset];
        for (auto [level, value] : d.argument) *d.wrong += firing[level] != value ? 1 : 0;
        ++*d.checked;
      }
    }
    return TraverseDataBase_<unsigned long>::template useNode<F>(x, node, statesNode, needs, at, count, records, data);
  }
  template <class F>
  static void updateArgument(ArgumentCheck& d, uint32_t level, uint32_t value) {
    d.argument[level] = value;
  }

  std::map<uint32_t, uint32_t> argument;
  const std::vector<TMarking>* byIndex = nullptr;
  bool backward = false;
  uint64_t* wrong = nullptr;
  uint64_t* checked = nullptr;
};

// A rate reads the state the transition fires from: the walked state
// forward, the target (the predecessor) backward, also each of the
// predecessors of a reset.
TEST(CountingWalk, ArgumentsHoldTheFiringStatesValues) {
  for (const char* net : {"cycle", "reset"}) {
    auto n = WalkedNet::fromAndl(traversalNet(net).andl);
    const std::set<TMarking> states = n->explicitStates();
    const std::vector<TMarking> byIndex(states.begin(), states.end());
    // Every element read by the rate.
    std::vector<std::vector<vesk::idd::ALEl>> lists;
    std::vector<const vesk::idd::ALEl*> effects[2];
    for (bool backward : {false, true}) {
      for (uint32_t t = 0; t < n->transitions(); ++t) {
        std::vector<vesk::idd::ALEl> l;
        for (const vesk::idd::ALEl* e = n->effects(backward)[t];; ++e) {
          l.push_back(*e);
          l.back().flag = e->var != ~0u;
          if (e->var == ~0u) break;
        }
        lists.push_back(l);
      }
    }
    for (uint32_t i = 0; i < lists.size(); ++i) effects[i / n->transitions()].push_back(lists[i].data());
    for (bool backward : {false, true}) {
      uint64_t wrong = 0, checked = 0;
      std::vector<ArgumentCheck> objects(n->transitions());
      std::vector<ArgumentCheck*> pointers;
      for (ArgumentCheck& d : objects) {
        d.cacheLevel = n->places();
        d.byIndex = &byIndex;
        d.backward = backward;
        d.wrong = &wrong;
        d.checked = &checked;
        pointers.push_back(&d);
      }
      std::vector<vesk::functions::FunctionArgument*> args(objects.size(), nullptr);
      if (backward)
        n->index->traverseStateTransitions<CountTransitionsBWD, CountTransitionsBWD, ArgumentCheck>(
            n->rs, effects[1].data(), args.data(), n->allTransitions(), {}, {}, pointers.data());
      else
        n->index->traverseStateTransitions<CountTransitionsFWD, CountTransitionsFWD, ArgumentCheck>(
            n->rs, effects[0].data(), args.data(), n->allTransitions(), {}, {}, pointers.data());
      EXPECT_EQ(std::to_string(checked), sum(n->entryCounts(states, states, backward))) << net;
      EXPECT_EQ(wrong, 0u) << net << (backward ? " backward" : " forward");
    }
  }
}

// The copy range and column shift of the records, from the lists and the
// multi-level settings.
TEST(CountingWalk, CopyRangesAndColumnShift) {
  auto n = WalkedNet::fromAndl(traversalNet("cycle").andl);
  struct Case {
    const char* what;
    uint32_t copies;
    uint64_t statesPerCopy;
    uint32_t threshold;
    std::vector<uint32_t> first, end;
    // Per transition t12, t23, t31: first, end, shift.
    std::vector<std::tuple<uint32_t, uint32_t, uint64_t>> want;
  };
  const uint64_t big = (uint64_t(1) << 33) + 5;
  const std::vector<Case> cases = {
      {"defaults", 1, 0, 0xFFFFFFFF, {}, {}, {{0, 1, 0}, {0, 1, 0}, {0, 1, 0}}},
      {"threshold", 3, big, 1, {}, {}, {{0, 3, 0}, {0, 2, big}, {0, 2, big}}},
      {"one copy", 1, 10, 2, {}, {}, {{0, 1, 0}, {0, 1, 0}, {0, 0, 10}}},
      {"short lists", 4, 7, 2, {2}, {3, 1}, {{2, 3, 0}, {0, 1, 0}, {0, 3, 7}}},
      {"empty range", 2, 7, 0, {0, 0, 0}, {0, 0, 0}, {{0, 0, 7}, {0, 0, 7}, {0, 0, 7}}},
  };
  for (const Case& c : cases) {
    ExtractionMULTI& multi = ExtractionMULTI::getInstance();
    multi.copyCount = c.copies;
    multi.statesPerCopy = c.statesPerCopy;
    multi.transitionThreshold = c.threshold;
    Recording::Log log;
    Walk<Recording> w(*n, n->places());
    w.objects[0].log = &log;
    w.run<CountTransitionsFWD>(*n, false, n->rs, n->allTransitions(), WalkedNet::listOf(c.first),
                               WalkedNet::listOf(c.end));
    multi.reset();
    ASSERT_EQ(log.entries.size(), 18u) << c.what;
    for (const Record& r : log.entries) {
      EXPECT_EQ(std::make_tuple(r.firstCopy, r.endCopy, r.columnShift), c.want.at(r.transition))
          << c.what << " transition " << r.transition;
    }
  }
}

// An interrupt ends the walk at the next node; the lists stored before
// stay, and a later walk completes the caches with the same totals.
TEST(CountingWalk, InterruptAndTimeoutKeepTheStoredCaches) {
  auto n = WalkedNet::fromAndl(traversalNet("inhibitor_read").andl);
  const auto states = n->explicitStates();
  const std::string want = sum(n->entryCounts(states, states, false));
  const uint32_t level = 1;
  initCaches(*n, level);
  for (uint64_t at : {1, 3, 5, 7}) {
    Recording::Log log;
    log.interruptAt = at;
    Walk<Recording> w(*n, level);
    w.objects[0].log = &log;
    try {
      w.run(*n, false);
      ADD_FAILURE() << "not interrupted at visit " << at;
    } catch (const vesk::exc::InterruptExc& e) {
      EXPECT_NE(std::string(e.what()).find(": Interrupted: caught CTRL-C"), std::string::npos) << e.what();
    }
    EXPECT_EQ(log.levels.size(), at);
    PROG_WAS_INTERRUPTED = false;
  }
  setTimeout(1);
  std::this_thread::sleep_for(std::chrono::milliseconds(2100));
  Walk<CountTransitionsData> late(*n, level);
  EXPECT_THROW(late.run(*n, false), vesk::exc::TimeoutExc);
  setTimeout(0);
  Walk<CountTransitionsData> again(*n, level);
  EXPECT_EQ(again.run(*n, false).toString(false), want);
  Recording::Log log;
  Walk<Recording> cached(*n, level);
  cached.objects[0].log = &log;
  EXPECT_EQ(cached.run(*n, false).toString(false), want);
  for (uint32_t l : log.levels) EXPECT_LE(l, level);
  deleteCaches(*n, level);
}

// The contest models' state-space figures: the transitions of the
// reachability set, all transitions forward.
TEST(CountingWalk, ContestModelsTransitionCounts) {
  const auto shared = sharedDir();
  if (shared.empty()) GTEST_SKIP() << "no contest models";
  for (const std::string& model : kelvor::test::contestPTModels()) {
    SCOPED_TRACE(model);
    std::ifstream in(shared / "mcc" / "oracle" / (model + "-SS.out"));
    ASSERT_TRUE(in) << "no state-space figures";
    std::string word, key, value, states, transitions;
    while (in >> word) {
      if (word != "STATE_SPACE") continue;
      in >> key >> value;
      if (key == "STATES") states = value;
      if (key == "TRANSITIONS") transitions = value;
    }
    ASSERT_FALSE(states.empty() || transitions.empty() || transitions == "?");
    // An index numbers fewer than 2^64 states.
    if (!(vesk::aux::LongInt("18446744073709551615") > vesk::aux::LongInt(states))) continue;
    auto n = WalkedNet::fromFile((shared / "mcc" / model / "model.pnml").string(), 4000000);
    ASSERT_EQ(vesk::idd::getStateNr(n->rs).toString(false), states);
    const uint32_t level = n->places() / 2;
    initCaches(*n, level);
    // As the chain does: a transition that can never fire is not walked,
    // since its empty action list would be live everywhere.
    std::vector<uint32_t> live;
    for (uint32_t t = 0; t < n->transitions(); ++t)
      if (!kelvor::ptnet::canNeverFire(*n->net->getTrans()[t])) live.push_back(t);
    Walk<CountTransitionsData> w(*n, level);
    EXPECT_EQ(w.run<CountTransitionsFWD>(*n, false, n->rs, WalkedNet::listOf(live)).toString(false), transitions);
    deleteCaches(*n, level);
  }
}

}  // namespace
