// The state index: an immutable array copy of a finite state set that gives
// every state a dense number, its rank in the lexicographic order of the
// variable values (the root level most significant).
//
// Node 0 is the empty set, node 1 the end of every state's path, the root is
// 2 and the other nodes follow in depth-first pre-order, one per diagram node
// reached. A state's index is the sum, over its path, of the edge offset plus
// (value - lower bound) x width of the edge its value lies in: no map and no
// search. A set whose root is a terminal (the empty set, the single state
// over no variables) is an index of two nodes rooted at that terminal.
//
// Built on the coordinating thread; afterwards only the visited marks and the
// cache parts change, and workers read the index through const access. The
// index holds no diagram handle, so garbage collection does not touch it.
#pragma once

#include <cinttypes>
#include <cstdint>
#include <memory>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "analyser/sidd/AbstractBlock.h"
#include "analyser/sidd/PrintNodeInformation.h"
#include "analyser/sidd/SINode.h"
#include "analyser/sidd/Traverse.h"
#include "analyser/sidd/WriteDot.h"
#include "common/exc/Exc.h"
#include "common/exc/Interrupt.h"
#include "common/exc/Messages.h"
#include "common/idd/Idd.h"
#include "common/idd/Shape.h"
#include "common/ulist/UList.h"

namespace vesk::aux {
class LongInt;
}
namespace vesk::functions {
class FunctionArgument;
}

namespace kelvor::sidd {

template <class IndexT>
class StaticIdd_ {
 public:
  using Node = SINode_<IndexT>;
  using Edge = typename Node::Edge;
  using EdgeIt = typename Node::EdgeIt;

  // Per level: the states below its nodes and the number of nodes. For
  // inner nodes only: the terminals' level is one past the end.
  struct ReachableSubstatesPerLevel {
    ReachableSubstatesPerLevel() : states(vesk::idd::Idd::getVarNr(), 0), nodes(vesk::idd::Idd::getVarNr(), 0) {}
    void operator()(const Node& node, unsigned) {
      states[node.level] += node.reachableStates();
      nodes[node.level] += 1;
    }
    std::vector<uint64_t> states;
    std::vector<uint64_t> nodes;
  };

  StaticIdd_() = default;
  explicit StaticIdd_(const vesk::idd::Idd& rs) { Init(rs); }
  StaticIdd_(const StaticIdd_&) = delete;
  StaticIdd_& operator=(const StaticIdd_&) = delete;
  // The node caches are not released here: only their own deletion does.
  ~StaticIdd_() = default;

  void Init(const vesk::idd::Idd& rs);

  IndexT getStateNr() const { return nodes_ == nullptr ? 0 : nodes_[root_].reachableStates(); }
  IndexT getSmallerStates(unsigned node) const { return nodes_[node].reachableStates(); }
  // Position, relative to the node, of the first state with value in edge e.
  IndexT getSmallerStates(const Node& node, const EdgeIt& e, unsigned value) const {
    if (e == node.edgeBegin()) return static_cast<IndexT>(value) * e->width();
    return static_cast<IndexT>(value - e->lowerBound()) * e->width() + e->offset();
  }
  // Moves cur to the first edge whose upper bound exceeds value and returns
  // that bound; 0xFFFFFFFF once cur is at end.
  unsigned nextEdgeIndex(EdgeIt& cur, const EdgeIt& end, unsigned value) const {
    while (cur != end && cur->upperBound() <= value) ++cur;
    return cur == end ? 0xFFFFFFFFu : cur->upperBound();
  }

  Node& getNode(unsigned k) const { return nodes_[k]; }
  // The root: 2, or the terminal of a set without inner nodes.
  unsigned getRoot() const { return root_; }
  unsigned getNodeCount() const { return nodeCount_; }
  bool isInitialised() const { return initialised_; }

  // Hands every node reached from k to the visitor once, in depth-first
  // pre-order, descending where it answers true; unmark before the next.
  template <class V>
  void simpleTraverse_(unsigned k, V& visitor) {
    if (k < 2) return;
    Node& node = nodes_[k];
    if (node.visited) return;
    node.visited = true;
    if (!visitor.useNode(node)) return;
    for (auto e = node.edgeBegin(); e != node.edgeEnd(); ++e) simpleTraverse_(e->child(), visitor);
  }

  void unmark() {
    for (unsigned k = 2; k < nodeCount_; ++k) nodes_[k].visited = false;
  }
  void unmark_(unsigned) { unmark(); }

  void writeDot(std::ostream& os) const {
    os << "digraph idd {\n"
       << "edge [style=solid];\n"
       << "0[shape=box,  label=\"0\"];\n"
       << "1[shape=box,  label=\"1\"];\n";
    WriteDot<IndexT> w(os);
    for (unsigned k = 0; k < nodeCount_; ++k) w(nodes_[k], k);
    os << "}\n";
  }

  // The dump of every node in number order (the file of "write-cache").
  void printNodes(std::ostream& os) const {
    PrintNodeInformation<IndexT> print(os);
    for (unsigned k = 0; k < nodeCount_; ++k) print(nodes_[k], k);
  }

  // Per level: the states below its nodes, the node count and their
  // quotient (a NaN for a level without nodes).
  void writeCacheStatistic(std::ostream& os) const {
    ReachableSubstatesPerLevel perLevel;
    for (unsigned k = 2; k < nodeCount_; ++k) perLevel(nodes_[k], k);
    for (unsigned i = 0; i < vesk::idd::Idd::getVarNr(); ++i) {
      os << i << " : " << perLevel.states[i] << " : " << perLevel.nodes[i] << " : "
         << static_cast<double>(perLevel.states[i]) / static_cast<double>(perLevel.nodes[i]) << "\n";
    }
  }

  // Adds nodes to process-wide cache figures that are never reset; a
  // debugging aid that no analysis step calls.
  class CreateCacheStatistic {
   public:
    static unsigned long& visits() {
      static unsigned long v = 0;
      return v;
    }
    static double& cachedEntries() {
      static double v = 0.0;
      return v;
    }
    static double& size() {
      static double v = 0.0;
      return v;
    }
    static double& compression() {
      static double v = 0.0;
      return v;
    }

    void operator()(Node& node, unsigned) { useNode(node); }
    // True: a layer walk descends through every node.
    bool useNode(Node& node) {
      unsigned long v = 0, e = 0;
      double s = 0.0;
      node.getCacheSizes(v, e, s);
      size() += s;
      const double c = node.avgRelativeCompression();
      if (c != 0.0) {
        MESSAGE(" c : %f v: %lu s: %lu cE %f\n", c, v, e, s);
        compression() += c / static_cast<double>(node.reachableStates());
      }
      cachedEntries() += static_cast<double>(e);
      return true;
    }
  };

  // --- walks of a subset of the indexed set, in lockstep with the index ---
  // Every walk runs on the calling thread and holds for sets inside the
  // indexed set, over the same variables.

  // Hands f the index of every state below diagram node d, in increasing
  // order; base is the index of the first state below index node s. 1 when
  // d is the 1-terminal, else 0.
  template <class F>
  IndexT indexedTraverse_(unsigned d, unsigned s, IndexT base, F& f) const;

  // The states of `states` that f accepts, as a diagram. Creates nodes: no
  // other diagram operation may run meanwhile. A full node table is
  // collected once and the abstraction redone from f's starting state.
  template <class F>
  vesk::idd::Idd abstract(const vesk::idd::Idd& states, F& f) const;
  template <class F>
  unsigned abstract_(unsigned d, unsigned s, IndexT base, F& f) const;

  // Calls f(index here, index in other) for every state below d.
  template <class F>
  IndexT indexedDualTraverse_(unsigned d, unsigned s, const StaticIdd_& other, unsigned s2, IndexT i1, IndexT i2,
                              F& f) const;

  // target[index in other] = source[index here], for every state of states.
  template <class V>
  void translateIndices(const vesk::idd::Idd& states, const StaticIdd_& other, V& source, V& target) const {
    TranslateDirect t{source.content(), target.content()};
    indexedDualTraverse_(states.getRoot(), root_, other, other.root_, 0, 0, t);
  }
  // map[index in other] = index here + 1; other positions keep their value.
  void translateIndices(const vesk::idd::Idd& states, const StaticIdd_& other, IndexT* map) const {
    Translate t{map};
    indexedDualTraverse_(states.getRoot(), root_, other, other.root_, 0, 0, t);
  }

  // "$ [index]= entry" for every state of states, in index order.
  void printVector(const vesk::idd::Idd& states, double* p) const {
    PrintVector f{p};
    indexedTraverse_(states.getRoot(), root_, 0, f);
  }

  struct PrintVector {
    double* p;
    void operator()(IndexT i) { MESSAGE("$ [%" PRIu64 "]= %E\n", static_cast<uint64_t>(i), p[i]); }
    void operator()(IndexT, unsigned, unsigned) {}
  };
  struct TranslateDirect {
    const double* source;
    double* target;
    void operator()(IndexT here, IndexT there) { target[there] = source[here]; }
  };
  struct Translate {
    IndexT* map;
    void operator()(IndexT here, IndexT there) { map[there] = here + 1; }
    void operator()(IndexT, unsigned, unsigned) {}
  };

  // The lockstep walk of a state set with one target path per listed
  // transition (TraverseStateTransitions.h); instantiated per configuration
  // and data kind.
  template <class F1, class F2, class TD>
  vesk::aux::LongInt traverseStateTransitions(const vesk::idd::Idd& states, const vesk::idd::ALEl* const* effects,
                                              vesk::functions::FunctionArgument* const* arguments,
                                              const vesk::ulist::UList& transitions,
                                              const vesk::ulist::UList& firstCopies,
                                              const vesk::ulist::UList& endCopies, TD* const* data) const;
  template <class F1, class F2, class TD>
  void traverseStateTransitions_(uint32_t statesNode, uint32_t recordCount, TD* const* data, Traverse_<IndexT>* records,
                                 TraverseScratch_<IndexT>& scratch) const;

  // The next free node number while an index is built: one build at a time.
  static inline uint32_t count = 0;

 private:
  // A set the index cannot number; the text names the cause.
  struct Refused : std::runtime_error {
    using std::runtime_error::runtime_error;
  };

  IndexT traverse_(uint32_t d);
  // Moves e past the edges that end at or below value.
  static void advance_(EdgeIt& e, const EdgeIt& end, uint32_t value) {
    while (e != end && e->upperBound() <= value) ++e;
  }
  // Calls gap(bound) for every interval of dn that leads to 0, and
  // value(child, edge, value, index) for every value of the others that
  // index node sn holds.
  template <class Gap, class Value>
  void walkValues_(const vesk::idd::Node& dn, const Node& sn, IndexT base, Gap gap, Value value) const;
  static uint32_t indexNode_(uint32_t d) { return d < 2 ? d : vesk::idd::Idd::spare(d); }
  static uint32_t levelOf_(uint32_t d) { return vesk::idd::Idd::nodeTable()[d].level; }

  bool initialised_ = false;
  std::unique_ptr<Node[]> nodes_;
  uint32_t root_ = 0;
  uint32_t nodeCount_ = 0;
};

template <class IndexT>
void StaticIdd_<IndexT>::Init(const vesk::idd::Idd& rs) {
  const uint32_t n = vesk::idd::getNodeNr(rs) + 2;
  try {
    nodeCount_ = n;
    nodes_.reset(new Node[n]);
    count = 2;
    const uint32_t r = rs.getRoot();
    root_ = r < 2 ? r : 2;
    for (uint32_t t = 0; t < 2; ++t) {
      nodes_[t].level = levelOf_(t);
      nodes_[t].edgeList.emplace_back(t, 0, 0, 0, 0);
    }
    // Levels above the root would be unconstrained.
    if (r == 1 ? vesk::idd::Idd::getVarNr() != 0 : (r > 1 && levelOf_(r) != 0))
      throw Refused("the set does not constrain every variable, so it is infinite");
    traverse_(r);
    for (uint32_t k = 2; k < n; ++k) {
      vesk::idd::Idd::spare(nodes_[k].ddNode) = 0;
      nodes_[k].ddNode = 0;
    }
    initialised_ = true;
  } catch (const Refused& e) {
    WARNING("state index: %s\n", e.what());
    ERROR("Error (StaticIdd_<IndexT>::StaticIdd_<IndexT>)\n");
  } catch (...) {
    ERROR("Error (StaticIdd_<IndexT>::StaticIdd_<IndexT>)\n");
  }
}

template <class IndexT>
IndexT StaticIdd_<IndexT>::traverse_(uint32_t d) {
  if (d < 2) return d;
  const uint32_t known = vesk::idd::Idd::spare(d);
  if (known > 1) return nodes_[known].reachableStates();
  const vesk::idd::Node& dn = vesk::idd::Idd::nodeTable()[d];
  const uint32_t k = count++;
  vesk::idd::Idd::spare(d) = k;
  Node& node = nodes_[k];
  node.ddNode = d;
  node.level = dn.level;
  node.edgeList.reserve(dn.bounds.size() + 1);
  node.cacheAllocated = false;
  node.visited = false;

  IndexT s = 0;
  uint32_t p = 0;
  auto b = dn.bounds.begin();
  for (auto c = dn.children.begin(); !c.atEnd(); ++c) {
    if (*c != 0 && levelOf_(*c) != dn.level + 1)
      throw Refused("level " + std::to_string(dn.level + 1) + " is unconstrained below a node, so the set is infinite");
    if (b.atEnd()) {
      if (*c != 0)
        throw Refused("values up to infinity at level " + std::to_string(dn.level) + ", so the set is infinite");
      break;
    }
    const IndexT r = traverse_(*c);
    if (static_cast<uint64_t>(r) > 0xFFFFFFFFu)
      throw Refused(std::to_string(static_cast<uint64_t>(r)) + " states below one node at level " +
                    std::to_string(dn.level + 1) + ", more than the 32-bit edge width holds");
    const uint32_t upper = *b;
    node.edgeList.emplace_back(s, r, indexNode_(*c), upper, p);
    s += static_cast<IndexT>(upper - p) * r;
    p = upper;
    ++b;
  }
  node.edgeList.emplace_back(s, 0, 0, 0, 0);
  return s;
}

// Values the walked set lacks are jumped over: the running index is then
// recomputed from the edge that holds the next value; inside an interval it
// moves by the edge's width per value.
template <class IndexT>
template <class F>
IndexT StaticIdd_<IndexT>::indexedTraverse_(unsigned d, unsigned s, IndexT base, F& f) const {
  if (d == 0) return 0;
  if (d == 1) {
    f(base);
    return 1;
  }
  // The listings of states walk here: a long one stops at Ctrl-C.
  VESK_POLL_INTERRUPT();
  const vesk::idd::Node& dn = vesk::idd::Idd::nodeTable()[d];
  walkValues_(
      dn, nodes_[s], base, [](uint32_t) {},
      [&](unsigned child, const EdgeIt& e, uint32_t p, IndexT i) {
        if constexpr (requires { f.record(dn.level, p); }) f.record(dn.level, p);
        if (child == 1) {
          f(i);  // the last level: one state per value, no call down
        } else {
          indexedTraverse_(child, e->child(), i, f);
        }
      });
  return 0;
}

template <class IndexT>
template <class Gap, class Value>
void StaticIdd_<IndexT>::walkValues_(const vesk::idd::Node& dn, const Node& sn, IndexT base, Gap gap,
                                     Value value) const {
  EdgeIt e = sn.edgeBegin();
  const EdgeIt end = sn.edgeEnd();
  uint32_t p = 0;
  IndexT i = base;
  auto b = dn.bounds.begin();
  // The last interval, without a bound, leads to 0 in a finite set.
  for (auto c = dn.children.begin(); !c.atEnd() && !b.atEnd(); ++c, ++b) {
    const uint32_t upper = *b;
    if (*c == 0) {
      gap(upper);
      p = upper;
      advance_(e, end, p);
      if (e == end) break;
      i = base + getSmallerStates(sn, e, p);
      continue;
    }
    // The end is reached only by a set outside the index.
    for (; p < upper && e != end; ++p) {
      value(static_cast<unsigned>(*c), e, p, i);
      i += e->width();
      advance_(e, end, p + 1);
    }
  }
}

template <class IndexT>
template <class F>
vesk::idd::Idd StaticIdd_<IndexT>::abstract(const vesk::idd::Idd& states, F& f) const {
  // A failed attempt may have changed f (the states already taken).
  const F start = f;
  uint32_t r;
  try {
    r = abstract_(states.getRoot(), root_, 0, f);
  } catch (const vesk::exc::NoFreeExc&) {
    MESSAGE("gc\n");
    vesk::idd::Idd::gc();
    f = start;
    r = abstract_(states.getRoot(), root_, 0, f);
  }
  return vesk::idd::Idd(r);
}

// One child and the bound p + 1 per value, a final 0 child; insert merges
// equal neighbours.
template <class IndexT>
template <class F>
unsigned StaticIdd_<IndexT>::abstract_(unsigned d, unsigned s, IndexT base, F& f) const {
  if (d == 0) return 0;
  if (d == 1) return f.accept(base) ? 1 : 0;
  const vesk::idd::Node& dn = vesk::idd::Idd::nodeTable()[d];
  vesk::ulist::UList children;
  vesk::ulist::UList bounds;
  walkValues_(
      dn, nodes_[s], base,
      [&](uint32_t upper) {
        children.append(0);
        bounds.append(upper);
      },
      [&](unsigned below, const EdgeIt& e, uint32_t p, IndexT i) {
        unsigned child = 0;
        switch (f.block(i, static_cast<IndexT>(e->width()))) {
          case Block::All: child = below; break;
          case Block::None: child = 0; break;
          case Block::Descend: child = abstract_(below, e->child(), i, f); break;
        }
        children.append(child);
        bounds.append(p + 1);
      });
  children.append(0);
  return vesk::idd::Idd::insert(dn.level, children, bounds);
}

// Inside both indexes an edge to 0 never meets a value of the walked set;
// should it, the node's walk ends there.
template <class IndexT>
template <class F>
IndexT StaticIdd_<IndexT>::indexedDualTraverse_(unsigned d, unsigned s, const StaticIdd_& other, unsigned s2, IndexT i1,
                                                IndexT i2, F& f) const {
  if (d == 0) return 0;
  if (d == 1) {
    f(i1, i2);
    return 1;
  }
  const vesk::idd::Node& dn = vesk::idd::Idd::nodeTable()[d];
  const Node& n1 = nodes_[s];
  const Node& n2 = other.nodes_[s2];
  EdgeIt e1 = n1.edgeBegin();
  EdgeIt e2 = n2.edgeBegin();
  const EdgeIt end1 = n1.edgeEnd();
  const EdgeIt end2 = n2.edgeEnd();
  uint32_t p = 0;
  IndexT j1 = i1;
  IndexT j2 = i2;
  auto b = dn.bounds.begin();
  for (auto c = dn.children.begin(); !c.atEnd() && !b.atEnd(); ++c, ++b) {
    const uint32_t upper = *b;
    if (*c == 0) {
      p = upper;
      advance_(e1, end1, p);
      advance_(e2, end2, p);
      if (e1 == end1 || e2 == end2) break;
      j1 = i1 + getSmallerStates(n1, e1, p);
      j2 = i2 + other.getSmallerStates(n2, e2, p);
      continue;
    }
    for (; p < upper; ++p) {
      if (e1 == end1 || e2 == end2 || e1->child() == 0 || e2->child() == 0) return 0;
      indexedDualTraverse_(*c, e1->child(), other, e2->child(), j1, j2, f);
      j1 += e1->width();
      j2 += e2->width();
      advance_(e1, end1, p + 1);
      advance_(e2, end2, p + 1);
    }
  }
  return 0;
}

}  // namespace kelvor::sidd
