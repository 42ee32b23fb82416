/*
 * Gathers from the CountXY nodes what a single counter grid needs and checks that they all agree
 * on it. Each call widens the grid's dimensions and compares the node's ids with the ranges of the
 * first fitting node. Once applicable is cleared it stays false, so createBookkeeper is to be
 * called after the last node has been visited.
 */
#include "common/functions/eval/COUNTXYBookKeepingEvaluator.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>

#include "common/exc/Exc.h"
#include "common/functions/eval/GridBasedBookkeeper.h"

namespace vesk::functions {

namespace {

unsigned idOf(const RFDAGS& n) { return n.type == Symbol::IDENT || n.type == Symbol::VARREF ? n.id : RFDAGS::UNBOUND; }

void keepSmallest(std::map<unsigned, unsigned>& m, unsigned key, unsigned v) {
  auto [it, fresh] = m.emplace(key, v);
  if (!fresh) it->second = std::min(it->second, v);
}

}  // namespace

// With x places 0 to 4 and y places 5 to 9, a = 2 fits only with b = 7, the same offset in both
// ranges. The sum is formed in 64 bits so that it cannot wrap.
bool COUNTXYBookKeepingEvaluator::fitsGrid(unsigned a, unsigned b, unsigned c, unsigned d, unsigned e, unsigned f) {
  for (unsigned id : {c, d, e, f})
    if (id == RFDAGS::UNBOUND) return false;
  if (c > d || e > f || d - c != f - e) return false;
  if (a < c || a > d || static_cast<uint64_t>(b) != static_cast<uint64_t>(a) - c + e) return false;
  const unsigned these[4] = {c, d, e, f};
  if (!haveRanges) {
    std::copy(these, these + 4, ranges);
    haveRanges = true;
    return true;
  }
  return std::equal(these, these + 4, ranges);
}

int COUNTXYBookKeepingEvaluator::operator()(const RFDAGS& node) {
  if (node.type != Symbol::COUNTXY) return 0;
  if (node.children.size() != 6) {
    applicable = false;
    return 0;
  }
  const unsigned a = idOf(node.children[0]), b = idOf(node.children[1]);
  const unsigned c = idOf(node.children[2]), d = idOf(node.children[3]);
  const unsigned e = idOf(node.children[4]), f = idOf(node.children[5]);
  const auto ea = extents.find(a), eb = extents.find(b);
  if (ea != extents.end() && eb != extents.end()) {
    // The grid must hold the largest extent met on either axis, so these only grow.
    width = std::max(width, ea->second);
    height = std::max(height, eb->second);
  } else {
    applicable = false;
  }
  // The unsigned difference is read as signed, so the order of the ids does not matter: 2 and 7
  // give 5, as do 7 and 2.
  const unsigned dist = static_cast<unsigned>(std::abs(static_cast<int64_t>(static_cast<int32_t>(a - b))));
  const auto known = offsets.find(a);
  if (known != offsets.end()) {
    if (known->second != dist) applicable = false;
  } else {
    offsets[a] = dist;
    offsets[b] = dist;
  }
  keepSmallest(firstX, a, c);
  keepSmallest(firstY, b, e);
  keepSmallest(lastX, a, d);
  keepSmallest(lastY, b, f);
  if (!fitsGrid(a, b, c, d, e, f)) applicable = false;
  return 0;
}

GridBasedBookkeeper* COUNTXYBookKeepingEvaluator::createBookkeeper() const {
  // The empty check catches a model without a usable CountXY node, where applicable is still true.
  if (!applicable || firstX.empty() || firstY.empty())
    throw vesk::exc::Exc(VESK_HERE, "the pair counts of the model do not fit one grid");
  // An applicable model recorded the same ranges for each node, so the first entry stands for them
  // all.
  const unsigned xs = firstX.begin()->second, xl = lastX.begin()->second;
  const unsigned ys = firstY.begin()->second, yl = lastY.begin()->second;
  return new GridBasedBookkeeper(xs, ys, xl - xs, yl - ys, width, height);
}

}  // namespace vesk::functions
