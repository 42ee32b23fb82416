// Bookkeeping of entities on a grid: entity k has its x coordinate in place
// xFirst + k and its y coordinate in place yFirst + k.
#pragma once

#include "common/functions/eval/BookKeeper.h"
#include "common/functions/eval/Grid.h"

namespace vesk::functions {

class GridBasedBookkeeper : public BookKeeper {
 public:
  // The lengths are the last ids minus the first ones; announces the grid on
  // standard output.
  GridBasedBookkeeper(unsigned xStart, unsigned yStart, unsigned xLength, unsigned yLength, unsigned width,
                      unsigned height);

  bool affectsId(unsigned id) const override { return (id >= xFirst && id <= xLast) || (id >= yFirst && id <= yLast); }
  // vesk::exc::Exc for an id of no entity.
  const std::vector<unsigned>& dependencies(unsigned id) override;
  void update() override;
  BookKeeper* clone() const override;
  void inc() override { ++grid.at(position[0], position[1]); }
  void decr() override { --grid.at(position[0], position[1]); }
  unsigned get() const override { return grid.at(position[0], position[1]); }
  void incV(const std::vector<unsigned>& values) override { ++grid.at(xOf(values), yOf(values)); }
  void decrV(const std::vector<unsigned>& values) override { --grid.at(xOf(values), yOf(values)); }
  unsigned getByVar(const std::vector<unsigned>& values) const override { return grid.at(xOf(values), yOf(values)); }
  void reset() override { grid.reset(); }
  void print() const override;

 private:
  unsigned xOf(const std::vector<unsigned>& values) const { return valueAt(values, dependencyIds[0]); }
  unsigned yOf(const std::vector<unsigned>& values) const { return valueAt(values, dependencyIds[1]); }
  static unsigned valueAt(const std::vector<unsigned>& values, unsigned id);

  unsigned xFirst;
  unsigned xLast;
  unsigned yFirst;
  unsigned yLast;
  int offset;
  Grid grid;
};

}  // namespace vesk::functions
