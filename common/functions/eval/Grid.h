// One counter per cell of a width by height grid: how many entities stand
// on the cell.
#pragma once

#include <cstddef>
#include <iosfwd>
#include <vector>

namespace vesk::functions {

class Grid {
 public:
  Grid(unsigned width, unsigned height);

  // The counter of cell (x, y); vesk::exc::Exc for a cell outside the grid.
  unsigned& at(unsigned x, unsigned y) { return cells[index(x, y)]; }
  unsigned at(unsigned x, unsigned y) const { return cells[index(x, y)]; }
  void reset();
  // One line per x value, the counters of y = 0 .. height - 1 side by side.
  void print(std::ostream& out) const;

  unsigned getWidth() const { return width; }
  unsigned getHeight() const { return height; }

 private:
  size_t index(unsigned x, unsigned y) const {
    if (x >= width || y >= height) outside(x, y);
    return static_cast<size_t>(x) * height + y;
  }
  [[noreturn]] void outside(unsigned x, unsigned y) const;

  unsigned width;
  unsigned height;
  std::vector<unsigned> cells;
};

std::ostream& operator<<(std::ostream& out, const Grid& grid);

}  // namespace vesk::functions
