/*
 * Keeps the argument's values and the cell counters of a bookkeeper in step. initImpl counts the
 * entities from scratch; after that setImpl takes an entity off its old cell, stores the value and
 * counts it on the new cell. The value methods and valueByVar then read one counter instead of
 * scanning the places.
 */
#include "common/functions/eval/BookkeepingVectorBasedFunctionArgument.h"

#include <string>

#include "common/exc/Exc.h"

namespace vesk::functions {

// The copy gets counters of its own, so changing one argument leaves the counts of the other
// alone.
BookkeepingVectorBasedFunctionArgument::BookkeepingVectorBasedFunctionArgument(
    const BookkeepingVectorBasedFunctionArgument& other)
    : Cloneable(other), bookkeeper_(other.bookkeeper_->clone()) {}

void BookkeepingVectorBasedFunctionArgument::initImpl() {
  bookkeeper_->reset();
  const auto& values = getValues();
  for (unsigned id = 0; id < values.size(); ++id) {
    if (!bookkeeper_->affectsId(id)) continue;
    const auto& deps = bookkeeper_->dependencies(id);
    // Both places of an entity lead to the same pair; counting only at its first place keeps it
    // from being counted twice.
    if (deps[0] != id) continue;
    if (deps[1] >= values.size())
      throw vesk::exc::Exc(VESK_HERE, "grid coordinate " + std::to_string(deps[1]) + " has no value");
    bookkeeper_->setPosition(0, values[deps[0]]);
    bookkeeper_->setPosition(1, values[deps[1]]);
    bookkeeper_->inc();
  }
}

void BookkeepingVectorBasedFunctionArgument::setImpl(unsigned value, unsigned id) {
  if (!bookkeeper_->affectsId(id)) {
    store(value, id);
    return;
  }
  const auto& deps = bookkeeper_->dependencies(id);
  const auto& values = getValues();
  // An entity whose places are not all filled yet is not counted; init
  // counts it once they are.
  bool counted = true;
  for (unsigned d : deps) counted = counted && d < values.size();
  if (!counted) {
    store(value, id);
    return;
  }
  const unsigned old = values[id];
  // Must run before the store: the old cell is found from the values, which still hold the old
  // coordinate here.
  bookkeeper_->decrV(values);
  store(value, id);
  try {
    bookkeeper_->incV(values);
  } catch (...) {
    // The new cell lies outside the grid: put the entity back.
    store(old, id);
    bookkeeper_->incV(values);
    throw;
  }
}

void BookkeepingVectorBasedFunctionArgument::printImpl(std::ostream&) const { bookkeeper_->print(); }

// Not const, because the lookup moves the bookkeeper's current position.
unsigned BookkeepingVectorBasedFunctionArgument::value(unsigned x, unsigned y) {
  bookkeeper_->setPosition(0, x);
  bookkeeper_->setPosition(1, y);
  return bookkeeper_->get();
}

unsigned BookkeepingVectorBasedFunctionArgument::value(const std::vector<int>& coordinates) {
  if (coordinates.size() != 2)
    throw vesk::exc::Exc(VESK_HERE, "a grid cell has two coordinates, not " + std::to_string(coordinates.size()));
  if (coordinates[0] < 0 || coordinates[1] < 0) throw vesk::exc::Exc(VESK_HERE, "negative grid coordinate");
  return value(static_cast<unsigned>(coordinates[0]), static_cast<unsigned>(coordinates[1]));
}

unsigned BookkeepingVectorBasedFunctionArgument::valueByVar(unsigned xId, unsigned) const {
  // Called for its effect: it selects the entity whose cell getByVar then looks up.
  bookkeeper_->dependencies(xId);
  return bookkeeper_->getByVar(getValues());
}

}  // namespace vesk::functions
