// The node store of one formula language. It makes every node of the
// language and keeps them in a table keyed by (label, down, right).
#pragma once

#include <cstddef>
#include <cstdint>

#include "common/formula/FormulaRep.h"
#include "common/formula/Label.h"

namespace vesk::formula {

class FStorage {
 public:
  struct Key {
    const Label* label;
    const FormulaRep* down;
    const FormulaRep* right;
  };
  // Operands first (by creation serial), then the labels' own order.
  struct LFPairCmp {
    bool operator()(const Key& a, const Key& b) const;
  };

  // Constant-initialised, so a store is usable from any static initialiser.
  constexpr FStorage() = default;
  FStorage(const FStorage&) = delete;
  FStorage& operator=(const FStorage&) = delete;
  // Nodes live to the end of the process; the table stays reachable with
  // them, so nothing is torn down at exit.
  ~FStorage() = default;

  // Always a new node, even when an equal one exists: the simplifiers tell
  // formulas apart by node identity. Takes ownership of the label.
  const FormulaRep* create(Label* label, const FormulaRep* down, const FormulaRep* right);

  // Frees the nodes that no handle holds and no held node reaches.
  void gc();
  // Frees every node of this store.
  void done();

  // Nodes made by this store and not freed.
  size_t size() const;
  // Entries of the key table (a later equal node takes an earlier one's).
  size_t tableSize() const;

 private:
  struct Table;
  Table& table();

  Table* table_ = nullptr;
  uint64_t lastSerial_ = 0;
};

}  // namespace vesk::formula
