// The grid that Move2DGrid terms move on: places numbered row by row, one
// row per x value, in consecutive variable ids from the first corner's id.
#include <algorithm>
#include <limits>
#include <utility>
#include <vector>

#include "common/exc/Exc.h"
#include "common/functions/repr/GridPattern.h"
#include "common/functions/repr/SimulatorFunction.h"

namespace vesk::functions {

namespace {

// The first Move2DGrid in evaluation order: its coordinates are evaluated
// before the move itself.
const RFDAGS* firstMove(const RFDAGS& root) {
  std::vector<std::pair<const RFDAGS*, size_t>> stack{{&root, 0}};
  while (!stack.empty()) {
    auto& [node, next] = stack.back();
    const bool move = node->type == Symbol::MOVE2DGRID;
    const size_t searched = move ? std::min<size_t>(2, node->children.size()) : node->children.size();
    if (next < searched) {
      stack.push_back({&node->children[next++], 0});
      continue;
    }
    if (move) return node;
    stack.pop_back();
  }
  return nullptr;
}

}  // namespace

SimulatorFunction::GridDescriptor SimulatorFunction::InitMove2DGrid(const RFDAGS& first, const RFDAGS& last) {
  GridDescriptor d;
  GridPattern corner;
  if (!corner(first.name)) {
    d.state = GridDescriptor::State::Invalid;
    return d;
  }
  d.xMin = corner.x;
  d.yMin = corner.y;
  if (!corner(last.name)) {
    d.state = GridDescriptor::State::Invalid;
    return d;
  }
  d.xMax = corner.x;
  d.yMax = corner.y;
  d.base = first.id;
  d.state = GridDescriptor::State::Ready;
  return d;
}

void SimulatorFunction::prepareGrid() {
  const RFDAGS* move = firstMove(root_);
  if (move == nullptr || move->children.size() < 4) return;
  grid_ = InitMove2DGrid(move->children[2], move->children[3]);
}

unsigned SimulatorFunction::Move2DGrid(unsigned x, unsigned y, const RFDAGS& first, const RFDAGS& last) const {
  // A function evaluated without being bound has no descriptor yet: use the
  // corners at hand, without keeping them.
  const GridDescriptor d = grid_.state == GridDescriptor::State::Empty ? InitMove2DGrid(first, last) : grid_;
  if (d.state != GridDescriptor::State::Ready) throw vesk::exc::Exc(VESK_HERE, "wrong formula Move2DGrid\n");
  if (x < d.xMin || x > d.xMax || y < d.yMin || y > d.yMax)
    throw vesk::exc::Exc(VESK_HERE, "Move2DGrid: index out of bounds\n");
  // In 128 bits: corner coordinates may be as large as 64 bits.
  const unsigned __int128 id =
      static_cast<unsigned __int128>(d.base) +
      static_cast<unsigned __int128>(x - d.xMin) * (static_cast<unsigned __int128>(d.yMax) - d.yMin + 1) + (y - d.yMin);
  if (id >= std::numeric_limits<unsigned>::max()) throw vesk::exc::Exc(VESK_HERE, "Move2DGrid: index out of bounds\n");
  return static_cast<unsigned>(id);
}

}  // namespace vesk::functions
