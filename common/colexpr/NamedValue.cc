/*
 * Looks names up in the environment's function registry and evaluates such functions to integers.
 */
#include "common/colexpr/NamedValue.h"

#include <memory>

#include "common/functions/FunctionArgument.h"
#include "common/functions/repr/Truncation.h"

namespace vesk::colexpr {

const functions::Function* namedFunction(const environment& env, const std::string& name) {
  const functions::FunctionRegistryEntry* entry = env.registry.lookUpFunction(name);
  return entry == nullptr ? nullptr : entry->function();
}

int namedValue(const functions::Function& function) {
  // Owned here, so it is freed even when computing or truncating throws. A result of -2.9 becomes
  // -2.
  std::unique_ptr<functions::FunctionArgument> argument(function.createFunctionArgument());
  return functions::truncateToInt32(function.compute(argument.get(), 0));
}

}  // namespace vesk::colexpr
