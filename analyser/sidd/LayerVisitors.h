// Visitors that prepare, analyse, scale and delete the caches of one level
// in a single walk over the index (StaticIdd_::simpleTraverse_). Each one
// descends through the other levels and stops at its own.
#pragma once

#include <cstdint>
#include <map>

#include "analyser/sidd/NodeCache.h"
#include "common/functions/Function.h"

namespace kelvor::sidd {

template <class NodeT>
class TraverseToLayer_ {
 public:
  // True: descend into the node's children.
  virtual bool useNode(NodeT& node) = 0;
  virtual ~TraverseToLayer_() = default;
};

template <class NodeT>
class CacheInit : public TraverseToLayer_<NodeT> {
 public:
  CacheInit(unsigned level, unsigned transitions) : level(level), transitions(transitions) {}
  bool useNode(NodeT& node) override {
    if (node.level != level) return true;
    node.initCache(transitions);
    return false;
  }

  uint32_t level;
  uint32_t transitions;
};

template <class NodeT>
class CacheDelete : public TraverseToLayer_<NodeT> {
 public:
  explicit CacheDelete(unsigned level) : level(level) {}
  bool useNode(NodeT& node) override {
    if (node.level != level) return true;
    node.deleteCache();
    return false;
  }

  uint32_t level;
};

template <class NodeT>
class CreateRowInformation : public TraverseToLayer_<NodeT> {
 public:
  explicit CreateRowInformation(unsigned level) : level(level) {}
  bool useNode(NodeT& node) override {
    if (node.level != level) return true;
    const uint64_t m = node.determineMaximalRow();
    if (m > maximum) maximum = m;
    return false;
  }

  uint32_t level;
  uint64_t maximum = 0;
};

// The done map lives as long as the visitor: a function shared by entries of
// several nodes is scaled once per walk.
template <class NodeT>
class CacheMultiplyConstant : public TraverseToLayer_<NodeT> {
 public:
  CacheMultiplyConstant(unsigned level, double constant) : level(level), constant(constant) {}
  bool useNode(NodeT& node) override {
    if (node.level != level) return true;
    node.multiplyConstant(constant, done);
    return false;
  }

  uint32_t level;
  std::map<vesk::functions::Function*, vesk::functions::Function*> done;
  double constant;
};

}  // namespace kelvor::sidd
