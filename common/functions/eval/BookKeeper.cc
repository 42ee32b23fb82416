/*
 * Defines the virtual destructor, so bookkeepers can be deleted through BookKeeper pointers.
 */
#include "common/functions/eval/BookKeeper.h"

namespace vesk::functions {

BookKeeper::~BookKeeper() = default;

}  // namespace vesk::functions
