// A simulation argument whose bookkeeper follows every value change of the
// coordinate places, so pair counts read one counter.
#pragma once

#include <memory>
#include <vector>

#include "common/functions/FunctionArgument.h"
#include "common/functions/eval/BookKeeper.h"

namespace vesk::functions {

class BookkeepingVectorBasedFunctionArgument
    : public Cloneable<ExtendedFunctionArgument, BookkeepingVectorBasedFunctionArgument> {
 public:
  // Takes over the bookkeeper.
  explicit BookkeepingVectorBasedFunctionArgument(BookKeeper* bookkeeper) : bookkeeper_(bookkeeper) {}
  BookkeepingVectorBasedFunctionArgument(const BookkeepingVectorBasedFunctionArgument& other);
  BookkeepingVectorBasedFunctionArgument& operator=(const BookkeepingVectorBasedFunctionArgument&) = delete;

  // Counts the entities from scratch; the counters are right only after it
  // has run once the coordinate places are filled (with add).
  void initImpl() override;
  // Stores the value and moves the entity it belongs to.
  void setImpl(unsigned value, unsigned id) override;
  // Prints the grid on standard output; the stream is not used.
  void printImpl(std::ostream& os) const;
  void print(std::ostream& os) const override { printImpl(os); }

  // The number of entities on cell (x, y).
  unsigned value(unsigned x, unsigned y);
  // The same for a cell given by exactly two coordinates.
  unsigned value(const std::vector<int>& coordinates);
  // The number of entities on the cell where the entity of place xId stands.
  unsigned valueByVar(unsigned xId, unsigned yId) const;

 private:
  std::unique_ptr<BookKeeper> bookkeeper_;
};

}  // namespace vesk::functions
