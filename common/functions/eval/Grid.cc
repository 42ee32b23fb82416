/*
 * Sets up, clears and prints the counters, stored column by column so that cell (x, y) lies at x *
 * height + y, and raises the error for cells outside.
 */
#include "common/functions/eval/Grid.h"

#include <algorithm>
#include <ostream>
#include <string>

#include "common/exc/Exc.h"

namespace vesk::functions {

// Widening before the product keeps 70000 by 70000 cells from wrapping at 32 bits where size_t has
// 64.
Grid::Grid(unsigned w, unsigned h) : width(w), height(h), cells(static_cast<size_t>(w) * h, 0) {}

void Grid::reset() { std::fill(cells.begin(), cells.end(), 0u); }

void Grid::print(std::ostream& out) const {
  for (unsigned x = 0; x < width; ++x) {
    for (unsigned y = 0; y < height; ++y) out << cells[static_cast<size_t>(x) * height + y];
    out << "\n";
  }
}

void Grid::outside(unsigned x, unsigned y) const {
  throw vesk::exc::Exc(VESK_HERE, "cell (" + std::to_string(x) + ", " + std::to_string(y) + ") lies outside the " +
                                      std::to_string(width) + "x" + std::to_string(height) + " grid");
}

std::ostream& operator<<(std::ostream& out, const Grid& grid) {
  grid.print(out);
  return out;
}

}  // namespace vesk::functions
