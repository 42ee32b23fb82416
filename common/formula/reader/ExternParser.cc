/*
 * Defines the shared parser pointer, null until a reader sets it.
 */
#include "common/formula/reader/ExternParser.h"

namespace vesk::formula {

vesk::functions::FunctionParser* externParser = nullptr;

}  // namespace vesk::formula
