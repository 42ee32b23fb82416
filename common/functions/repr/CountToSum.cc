/*
 * Appends the condition, the count's last child, as rewritten for the current combination;
 * clearing sum_ first keeps repeated calls from piling up summands.
 */
#include "common/functions/repr/CountToSum.h"

namespace vesk::functions {

void countToSum::process(unsigned k) {
  enumerateCombinations(*count_, replacer_, k,
                        [this] { sum_.children.push_back(replaced(count_->children.back(), replacer_)); });
}

RFDAGS countToSum::operator()() {
  sum_.children.clear();
  process(0);
  RFDAGS holder(Symbol::COUNTEXPANSION);
  holder.children.push_back(sum_);
  return holder;
}

}  // namespace vesk::functions
