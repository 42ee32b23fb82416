// What the partial-sum walks of both packages share: the comparison, the
// coefficient of each variable, the smallest and largest remaining sum per
// node, and the results memoised by node and the partial sum with which the
// walk reached it. A node reached with equal partial sums has one result
// however the values above added up.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <unordered_map>
#include <utility>
#include <vector>

#include "common/dd/InterruptPoll.h"
#include "common/dd/LevelCoefficients.h"
#include "common/exc/Interrupt.h"
#include "common/functions/eval/LinearComparison.h"

namespace vesk::dd {

class PartialSumWalk {
 protected:
  struct NodeSum {
    uint32_t node;
    int64_t sum;
    bool operator==(const NodeSum& o) const { return node == o.node && sum == o.sum; }
  };
  struct NodeSumHash {
    size_t operator()(const NodeSum& k) const {
      uint64_t h = static_cast<uint64_t>(k.sum) * 0x9e3779b97f4a7c15ull ^ k.node;
      h ^= h >> 29;
      return static_cast<size_t>(h * 0xbf58476d1ce4e5b9ull);
    }
  };
  // Smallest and largest sum of the read variables below a node.
  using Range = std::pair<int64_t, int64_t>;

  PartialSumWalk(vesk::functions::LinearCmp op, LevelCoefficients levels)
      : op_(op), coef_(std::move(levels.coef)), maxVar_(levels.maxVar) {}

  // A run starts with an empty memo: a retry after collection must not
  // meet results that the collection reclaimed.
  void forgetResults() { memo_.clear(); }

  // The result of node n reached with partial sum s when it needs no walk:
  // n or empty (`none`) when every remaining sum decides alike, or an
  // earlier result.
  std::optional<uint32_t> settled(uint32_t n, int64_t s, const Range& r, uint32_t none) {
    switch (vesk::functions::verdict(op_, s, r.first, r.second)) {
      case vesk::functions::Verdict::All: return n;
      case vesk::functions::Verdict::None: return none;
      case vesk::functions::Verdict::Some: break;
    }
    auto hit = memo_.find(NodeSum{n, s});
    if (hit != memo_.end()) return hit->second;
    if (poll_.due()) VESK_POLL_INTERRUPT();
    return std::nullopt;
  }
  uint32_t remember(uint32_t n, int64_t s, uint32_t result) {
    memo_.emplace(NodeSum{n, s}, result);
    return result;
  }

  const vesk::functions::LinearCmp op_;
  const std::vector<int64_t> coef_;
  const uint32_t maxVar_;
  std::unordered_map<uint32_t, Range> ranges_;

 private:
  InterruptPoll poll_;
  std::unordered_map<NodeSum, uint32_t, NodeSumHash> memo_;
};

}  // namespace vesk::dd
