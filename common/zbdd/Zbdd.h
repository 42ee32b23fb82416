// Zero-suppressed decision diagrams: sets of markings of 1-bounded nets.
// Every variable (one per place) is 0 or 1, a marking is the set of its
// variables that are 1, and a variable that a path jumps over is 0 on that
// path.
//
// There is one package per process; every table and counter is a static
// member of Zbdd. Node 0 is the empty set, node 1 the base (only the
// marking with nothing marked). Equal sets are one node, so equality is
// index equality. The node table starts at a sixty-fourth of the preset
// and doubles inside garbage collection, before the sweep, until it reaches
// the preset; the unique table and the caches keep their size. Node indices
// stay below 2^30, the cache keys pack them into 30 bits.
//
// A Zbdd handle counts its root in the external-reference table; garbage
// collection keeps exactly what those roots reach. Every public operation
// that builds nodes collects garbage (growing the table) once and runs
// again when the table is full; a second failure reaches the caller as
// NoFreeDDNodesExc.
//
// NOT THREAD-SAFE. The package, its handles and its action lists belong to
// one thread.
#pragma once

#include <cstdint>
#include <iosfwd>
#include <set>
#include <string>
#include <vector>

#include "common/dd/DDDictionary.h"
#include "common/dd/ExtRefs.h"
#include "common/dd/HandleRefs.h"
#include "common/dd/InterruptPoll.h"
#include "common/dd/OpCache.h"
#include "common/dd/OpCacheSet.h"
#include "common/dd/StoreFrame.h"
#include "common/dd/ZeroedTable.h"
#include "common/exc/Exc.h"
#include "common/longint/LongInt.h"
#include "common/zbdd/Node.h"
#include "common/zbdd/ZbddInit.h"

namespace vesk::functions {
class Function;
struct LinearForm;
enum class LinearCmp;
}  // namespace vesk::functions

namespace vesk::zbdd {

struct ALEl;

class Zbdd {
 public:
  // EMPTY: no marking; ALL: every marking; BASE: the marking with nothing
  // marked (node 1).
  enum Const : uint32_t { EMPTY = 0, ALL = 1, BASE = 2 };

  // EMPTY and BASE need no package; ALL is built and counted.
  Zbdd(Const c = EMPTY);
  // Takes a root index and counts it.
  explicit Zbdd(uint32_t root) : root_(root) { count_(root); }
  // Every marking in which variable var has the given value.
  Zbdd(uint32_t var, bool value);
  Zbdd(const Zbdd& o) : root_(o.root_) { count_(root_); }
  Zbdd(Zbdd&& o) noexcept : root_(o.root_) { o.root_ = 0; }
  Zbdd& operator=(const Zbdd& o);
  Zbdd& operator=(Zbdd&& o);
  ~Zbdd();

  uint32_t getRoot() const { return root_; }
  bool operator<(const Zbdd& o) const { return root_ < o.root_; }

  // --- the package ---
  // Sets the package up (a set-up package is shut down first, so all its
  // diagrams die). `dict` is kept, not owned.
  static void init(const vesk::dd::DDDictionary* dict, const ZbddInit& preset);
  // Frees what init allocated. The external-reference table stays, so
  // handles may still be released (not used) afterwards. Harmless when the
  // package is not set up.
  static void done();
  static bool isInited() { return isInited_; }
  static uint32_t getVarNr() { return varNr_; }
  static const vesk::dd::DDDictionary* getDDDicitonary() { return ddDict_; }

  // Find-or-create of the reduced node; a high child 0 gives low itself.
  // A full table raises NoFreeDDNodesExc (insert never collects).
  static uint32_t insert(uint32_t level, uint32_t low, uint32_t high);
  // Node record i; node 0's record for an index beyond the table.
  static const Node& getNode(uint32_t i);

  // Mark-and-sweep from the external references, growing the node table
  // first while it is below the preset. Never call it while an operation
  // runs: its unreferenced intermediate nodes would be reclaimed.
  static void gc();
  // Set, and clear, the mark bits of a node and all below it.
  static void mark(uint32_t i);
  static void unMark(uint32_t i);
  // Visits every unmarked inner node below i once (a node, everything below
  // its low child, then its high child), marking it. The caller calls
  // unMark(root) afterwards.
  template <class V>
  static void accept_(uint32_t i, V& v) {
    for (;;) {
      Node& n = nodes_[i];
      if (n.isMarked()) return;
      v.visit(i, static_cast<const Node&>(n));
      n.next |= 1u;
      accept_(n.low, v);
      i = n.high;
    }
  }

  static void printStatistics(std::ostream& os);
  static void analyseUniqueHash(std::ostream& os);

  // Counters and tables for statistics and tests.
  static uint32_t getNodesNr() { return nodesNr_; }
  static uint32_t getOvNodeNr() { return ovNodeNr_; }
  static uint32_t getGcNr() { return gcNr_; }
  // How many handles hold root (0 for roots nobody holds).
  static int32_t getExtRefCount(uint32_t root);
  static uint32_t getExtRefsSize();
  static const vesk::dd::BasicOpCache* getBasicOpCache() { return basicOpCache_; }
  static const vesk::dd::UnaryOpCache* getUnaryOpCache() { return unaryOpCache_; }
  static const vesk::dd::FireOpCache* getFireOpCache() { return fireOpCache_; }

  // The markings of S for which Cmp(f1, f2) holds (Cmp one of the
  // comparisons of common/functions/eval/Comparison.h over double).
  template <class Cmp>
  static Zbdd abstract(const Zbdd& s, const vesk::functions::Function* f1, const vesk::functions::Function* f2);
  // The same over prepared evaluators, their arguments and the names of the
  // variables the two functions read (an evaluator does not tell them).
  template <class Cmp, class Ev, class Arg>
  static Zbdd abstract(const Zbdd& s, const Ev& ev1, Arg& args1, const Ev& ev2, Arg& args2,
                       const std::set<std::string>& readVars);

  // The markings of s with d op 0, for a linear form d (AbstractLinear.h).
  static Zbdd abstractLinear(const Zbdd& s, vesk::functions::LinearCmp op, const vesk::functions::LinearForm& d);

  // --- workers on root indices (no retry, no counting) ---
  static uint32_t unio_(uint32_t a, uint32_t b);
  static uint32_t intsec_(uint32_t a, uint32_t b);
  static uint32_t diff_(uint32_t a, uint32_t b);
  static uint32_t subset0_(uint32_t n, uint32_t var);
  static uint32_t subset1_(uint32_t n, uint32_t var);
  static uint32_t change_(uint32_t n, uint32_t var);
  static uint32_t fireAL_(uint32_t n, const ALEl* e);
  static vesk::aux::LongInt getStateNr_(uint32_t n);
  static vesk::aux::LongInt getMaxState_(uint32_t n, uint32_t acc, const std::vector<bool>& mask);
  static uint32_t pickState_(uint32_t n);
  template <class Cmp, class Ev, class Arg>
  static uint32_t abstract_(uint32_t n, const Ev& ev1, Arg& args1, const Ev& ev2, Arg& args2,
                            const std::vector<bool>& vars, uint32_t minVar, uint32_t maxVar);

  // Runs a worker; on a full table collects garbage and runs it once more.
  // The poll count starts afresh, so that an operation too short to reach a
  // poll still answers after Ctrl-C, as in the interval package.
  template <class F>
  static auto withRetry_(F&& worker) -> decltype(worker()) {
    poll_.restart();
    return vesk::dd::withRetry(worker, [] { gc(); });
  }
  // Rejects use of a package that is not set up, roots that do not belong
  // to it, and variables it does not have.
  static void requireInited_();
  static void checkOperand_(const Zbdd& a);
  static void checkVar_(uint32_t var);

  // The unary cache keys by node and operation only; an entry must serve
  // only calls on the same variable. Forgets entries of other variables.
  static void useUnaryVar_(uint32_t code, uint32_t var);
  static void noteUnaryStore_(uint32_t code) { unaryStored_[code] = true; }

  // The node table, indexed by node number, read-only; it moves when it
  // grows, so callers fetch it again after any operation that builds nodes.
  static const Node* nodeTable() { return nodes_; }

  static vesk::dd::FireOpCache* fireOpCache_;
  static vesk::dd::BasicOpCache* basicOpCache_;
  static vesk::dd::UnaryOpCache* unaryOpCache_;
  static vesk::dd::AbstractOpCache* abstractOpCache_;
  static vesk::dd::StatesOpCache* statesOpCache_;
  static vesk::dd::StatesOpCache* maxstateOpCache_;

 private:
  friend class LinearAbstraction;
  static Node* nodes_;
  // insert without argument checks, for the workers.
  static uint32_t insert_(uint32_t level, uint32_t low, uint32_t high);
  static uint32_t uniqueSlot_(uint32_t level, uint32_t low, uint32_t high);
  // Widens the unique table and the caches in use to the nodes handed out
  // (the highest index given out plus one).
  static void grow_(uint64_t nodes);
  static void growTable_();
  static void resetUnaryVars_();
  static void count_(uint32_t r) { extRefs_->count(r); }
  static void uncount_(uint32_t r);
  using Refs_ = vesk::dd::HandleRefs<&count_, &uncount_>;
  static void freeTables_();

  static vesk::dd::ZeroedTable* nodeMem_;
  static vesk::dd::ZeroedTable* uniqueMem_;
  static uint32_t nodesNr_;
  static uint32_t maxNodesNr_;
  static uint32_t firstFree_;
  static uint32_t* uniqueHash_;
  static uint32_t uniqueHBitNr_;
  // The part of the unique table in use (see grow_).
  static vesk::dd::UniquePrefix unique_;
  static uint32_t varNr_;
  static const vesk::dd::DDDictionary* ddDict_;
  static bool isInited_;
  static uint32_t ovNodeNr_;
  static uint32_t gcNr_;
  // Never destroyed, so handles in static objects may die in any order.
  static vesk::dd::ExtRefs* extRefs_;
  // The caches above, for what is done to all of them alike.
  static const vesk::dd::OpCacheSet opCaches_;
  // Per unary operation code (1 to 3): the variable its cache entries are
  // for, and whether it stored any since the cache was last cleared.
  static uint32_t unaryVar_[4];
  static bool unaryStored_[4];
  // Polled by the set operations and firing, which can run long on large
  // diagrams.
  inline static vesk::dd::InterruptPoll poll_;

  uint32_t root_;
};

// Same root, hence same set.
inline bool equal(const Zbdd& a, const Zbdd& b) { return a.getRoot() == b.getRoot(); }
inline bool empty(const Zbdd& a) { return a.getRoot() == Zbdd::EMPTY; }

}  // namespace vesk::zbdd
