// Interval Decision Diagrams: sets of markings (vectors of naturals indexed
// by the variables 0 .. varNr-1) as reduced, shared diagrams.
//
// There is one package per process; every table and counter is a static
// member of Idd. Nodes live in one preallocated table addressed by 32-bit
// indices (always below 2^30, the cache keys pack them into 30 bits); the
// table never grows and garbage collection never moves a reachable node.
// Node 0 is the empty set, node 1 accepts every value of every remaining
// variable. Equal sets are one node, so equality is index equality.
//
// An Idd handle counts its root in the external-reference table; garbage
// collection keeps exactly what those roots reach. Every public operation
// that builds nodes collects garbage once and runs again when the table is
// full; a second failure reaches the caller as NoFreeDDNodesExc.
//
// NOT THREAD-SAFE. The package, its handles and the pooled lists belong to
// one thread. Worker threads may read node contents (nodes_) through const
// references while no thread creates, copies or releases handles or lists
// or runs a package operation.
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
#include "common/idd/IDDInit.h"
#include "common/idd/Node.h"
#include "common/ulist/UList.h"

namespace vesk::functions {
class Function;
struct LinearForm;
enum class LinearCmp;
}  // namespace vesk::functions

namespace vesk::idd {

struct ALEl;

class Idd {
 public:
  enum Const : uint32_t { EMPTY = 0, ALL = 1 };
  // One-variable comparisons of Idd(EqType, var, c).
  enum EqType : uint32_t { EQUAL = 0, NOT_EQUAL = 1, LESS = 2, GREATER = 3, GREATER_EQUAL = 4, LESS_EQUAL = 5 };

  // Terminals are never counted.
  Idd(Const c = EMPTY) : root_(c) {}
  // Takes a root index and counts it.
  explicit Idd(uint32_t root) : root_(root) { count_(root); }
  // The markings whose variable var compares to c as t says.
  Idd(EqType t, uint32_t var, uint32_t c);
  Idd(const Idd& o) : root_(o.root_) { count_(root_); }
  Idd(Idd&& o) noexcept : root_(o.root_) { o.root_ = EMPTY; }
  Idd& operator=(const Idd& o);
  Idd& operator=(Idd&& o);
  ~Idd();

  uint32_t getRoot() const { return root_; }

  // --- the package ---
  // Sets the package up (a set-up package is shut down first, so all its
  // diagrams die). `dict` is kept, not owned.
  static void init(const vesk::dd::DDDictionary* dict, const IDDInit& preset);
  // Frees what init allocated. The external-reference table stays, so
  // handles may still be released (not used) afterwards. Harmless when the
  // package is not set up.
  static void done();
  static bool isInited() { return isInited_; }
  static uint32_t getVarNr() { return varNr_; }
  static const vesk::dd::DDDictionary* getDDDicitonary() { return ddDict_; }

  // The index of the reduced node; leading bounds 0 and equal neighbouring
  // children are removed, a single remaining child is returned itself.
  // A full table (or an exhausted list pool) raises NoFreeDDNodesExc.
  static uint32_t insert(uint32_t level, const vesk::ulist::UList& children, const vesk::ulist::UList& bounds);
  // Node record i; node 0 for an index beyond the table.
  static const Node& getNode(uint32_t i);

  // Mark-and-sweep from the external references. Never call it while an
  // operation runs: its unreferenced intermediate nodes would be reclaimed.
  static void gc();
  // Set, and clear, the mark bits of a node and all below it.
  static void mark(uint32_t i);
  static void unMark(uint32_t i);
  // Visits every unmarked inner node below i once, depth first, children in
  // interval order, marking it. The caller calls unMark(root) afterwards.
  template <class V>
  static void accept_(uint32_t i, V& v) {
    Node& n = nodes_[i];
    if (n.isMarked()) return;
    v.visit(i, n);
    n.next |= 1u;
    for (auto it = n.children.begin(); !it.atEnd(); ++it) accept_(*it, v);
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

  // --- workers on root indices (no retry, no counting) ---
  static uint32_t unio_(uint32_t a, uint32_t b);
  static uint32_t intsec_(uint32_t a, uint32_t b);
  static uint32_t diff_(uint32_t a, uint32_t b);
  static uint32_t neg_(uint32_t a);

  // Firing (FireAL.h, FireUnioAL.h, FireFixpAL.h); e walks the element
  // array of an action list up to its sentinel.
  static uint32_t fireAL_(uint32_t a, const ALEl* e);
  static uint32_t fireUnioAL_(uint32_t a, uint32_t b, const ALEl* e);
  static uint32_t fireFixpAL_(uint32_t a, const ALEl* e);
  // fireAL_ of a node a above e's variable, not cached here.
  static uint32_t fireChildren_(uint32_t a, const ALEl* e);
  // Fires with e + 1 the children (every second value from 0) of the
  // interleaved list v of `size` values, in place.
  static void fireRangeChildren_(uint32_t* v, uint32_t size, const ALEl* e);

  // Queries (StateNr.h, MaxState.h, PickState.h, PrintStates.h,
  // PrintFormula.h).
  static vesk::aux::LongInt getStateNr_(uint32_t a);
  // acc plus the largest sum of the masked variables below a.
  static vesk::aux::LongInt getMaxState_(uint32_t a, uint32_t acc, const std::vector<bool>& mask);
  static void resetMaxStateCache_() { maxstateOpCache_->resetNodes(); }
  static uint32_t pickState_(uint32_t a, uint32_t depth);
  static void printStates_(uint32_t a, std::ostream& os, const std::string& text);
  static void printFormula_(uint32_t a, std::ostream& os, const std::string& text);

  // The markings of s for which Cmp holds between f1 and f2 (Abstract.h).
  template <class Cmp>
  static Idd abstract(const Idd& s, const vesk::functions::Function* f1, const vesk::functions::Function* f2);
  // The same over any evaluators and arguments: ev(args) gives a value,
  // Cmp::op compares two of them, args.add(0, n) sizes an argument and
  // args.set(x, v) gives variable v the value x. `names` are the variables
  // that either evaluator reads.
  template <class Cmp, class Ev, class Args>
  static Idd abstract(const Idd& s, Ev& ev1, Args& args1, Ev& ev2, Args& args2, const std::set<std::string>& names);
  // The markings of s with d op 0, for a linear form d (AbstractLinear.h).
  static Idd abstractLinear(const Idd& s, vesk::functions::LinearCmp op, const vesk::functions::LinearForm& d);
  template <class Cmp, class Ev, class Args>
  static uint32_t abstract_(uint32_t a, Ev& ev1, Args& args1, Ev& ev2, Args& args2, const std::vector<bool>& vars,
                            uint32_t minVar, uint32_t maxVar);

  // Runs a worker; on a full table collects garbage and runs it once more.
  // The poll count starts afresh, so that an operation too short to reach a
  // poll still answers after Ctrl-C (the driver counts the last set then).
  template <class F>
  static uint32_t withRetry_(F&& worker) {
    poll_.restart();
    return vesk::dd::withRetry(worker, [] { gc(); });
  }
  // Rejects roots that cannot belong to the package as it is set up.
  static void checkOperand_(const Idd& a);

  // The node table, indexed by node number, read-only: later subsystems read
  // children, bounds and level. The package never touches the spare word.
  static const Node* nodeTable() { return nodes_; }
  // The spare word of node i, for a builder that marks the nodes it has
  // copied; it leaves 0 behind.
  static uint32_t& spare(uint32_t i) { return nodes_[i].spare; }

 private:
  template <class Op>
  friend uint32_t applyBinary_(uint32_t p, uint32_t q, Op op);
  template <class Op>
  friend uint32_t applyCommutative_(vesk::dd::OpCode code, uint32_t a, uint32_t b, Op op);
  friend class LinearAbstraction;

  // The reduced node of an interleaved list c0 b1 c1 ... bn cn (2n+1 values,
  // changed in place). hint1 and hint2 are nodes the result may well be
  // (the operands), tried before the unique table.
  // boundsOf, when given, is a list that holds exactly the bounds of v as
  // passed: nodes sharing its cells are compared by their children alone,
  // and a new node shares it.
  static uint32_t insert_(uint32_t level, uint32_t* v, uint32_t n, uint32_t hint1 = EMPTY, uint32_t hint2 = EMPTY,
                          const vesk::ulist::UList* boundsOf = nullptr);
  static uint32_t uniqueSlot_(const Node& n);
  // Widens the unique table and the caches in use to the nodes handed out.
  static void grow_();
  static void count_(uint32_t r) { extRefs_->count(r); }
  static void uncount_(uint32_t r);
  using Refs_ = vesk::dd::HandleRefs<&count_, &uncount_>;
  static void freeTables_();

  static Node* nodes_;
  // Counts the recursive calls that miss their cache; an interrupt passes
  // between two nodes, so a stopped operation leaves only garbage behind.
  inline static vesk::dd::InterruptPoll poll_;

  static vesk::dd::ZeroedTable* nodeMem_;
  static vesk::dd::ZeroedTable* uniqueMem_;
  static uint32_t nodesNr_;
  static uint32_t firstFree_;
  // Nodes from here on were never handed out: they read as fresh zero
  // records and are free, each implicitly linked to the next.
  static uint32_t fresh_;
  static uint32_t* uniqueHash_;
  static uint32_t uniqueHBitNr_;
  // The part of the unique table in use; it widens as nodes are handed out
  // (grow_).
  static vesk::dd::UniquePrefix unique_;
  // Shares of recently made bounds lists, by their values' hash.
  static constexpr uint32_t kRecentBounds = 1u << 12;
  static std::vector<vesk::ulist::UList> recentBounds_;
  static uint32_t varNr_;
  static const vesk::dd::DDDictionary* ddDict_;
  static bool isInited_;
  static uint32_t ovNodeNr_;
  static uint32_t gcNr_;
  // Never destroyed, so handles in static objects may die in any order.
  static vesk::dd::ExtRefs* extRefs_;
  // The caches below, for what is done to all of them alike.
  static const vesk::dd::OpCacheSet opCaches_;
  static vesk::dd::FireOpCache* fireOpCache_;
  static vesk::dd::BasicOpCache* basicOpCache_;
  static vesk::dd::UnaryOpCache* unaryOpCache_;
  static vesk::dd::AbstractOpCache* abstractOpCache_;
  static vesk::dd::StatesOpCache* statesOpCache_;
  static vesk::dd::StatesOpCache* maxstateOpCache_;

  uint32_t root_;
};

// Same root, hence same set.
inline bool equal(const Idd& a, const Idd& b) { return a.getRoot() == b.getRoot(); }
inline bool empty(const Idd& a) { return a.getRoot() == Idd::EMPTY; }

}  // namespace vesk::idd
