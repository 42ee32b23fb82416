/*
 * Keeps the grid's counters in step with moving entities. dependencies turns one coordinate id
 * into the x and y ids of its entity and stores them; incV, decrV and getByVar read those stored
 * ids, so it must run before them. update moves one count from position to nextPosition.
 */
#include "common/functions/eval/GridBasedBookkeeper.h"

#include <algorithm>
#include <iostream>
#include <string>

#include "common/exc/Exc.h"

namespace vesk::functions {

GridBasedBookkeeper::GridBasedBookkeeper(unsigned xStart, unsigned yStart, unsigned xLength, unsigned yLength,
                                         unsigned width, unsigned height)
    : BookKeeper(2),
      xFirst(xStart),
      xLast(xStart + xLength),
      yFirst(yStart),
      yLast(yStart + yLength),
      offset(static_cast<int>(yStart - xStart)),
      grid(width, height) {
  std::cout << "creating " << width << "x" << height << " grid "
            << "offset " << offset << "\n";
}

const std::vector<unsigned>& GridBasedBookkeeper::dependencies(unsigned id) {
  // Unsigned arithmetic wraps, so a negative offset works too: with offset -3, adding the shift to
  // id 13 gives 10.
  const auto shift = static_cast<unsigned>(offset);
  if (id >= xFirst && id <= xLast) {
    dependencyIds[0] = id;
    dependencyIds[1] = id + shift;
  } else if (id >= yFirst && id <= yLast) {
    dependencyIds[0] = id - shift;
    dependencyIds[1] = id;
  } else {
    throw vesk::exc::Exc(VESK_HERE, "variable " + std::to_string(id) + " is no coordinate of the grid");
  }
  return dependencyIds;
}

void GridBasedBookkeeper::update() {
  // Both cells are looked up before either counter changes, so a position outside the grid throws
  // with the counts intact.
  unsigned& from = grid.at(position[0], position[1]);
  unsigned& to = grid.at(nextPosition[0], nextPosition[1]);
  --from;
  ++to;
}

// The copy keeps the id ranges and current counters but starts with zeroed ids and positions. The
// caller owns it.
BookKeeper* GridBasedBookkeeper::clone() const {
  auto* b = new GridBasedBookkeeper(*this);
  std::fill(b->dependencyIds.begin(), b->dependencyIds.end(), 0u);
  std::fill(b->position.begin(), b->position.end(), 0u);
  std::fill(b->nextPosition.begin(), b->nextPosition.end(), 0u);
  return b;
}

void GridBasedBookkeeper::print() const { grid.print(std::cout); }

unsigned GridBasedBookkeeper::valueAt(const std::vector<unsigned>& values, unsigned id) {
  if (id >= values.size()) throw vesk::exc::Exc(VESK_HERE, "grid coordinate " + std::to_string(id) + " has no value");
  return values[id];
}

}  // namespace vesk::functions
