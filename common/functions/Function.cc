/*
 * Builds the default copy and the stream output from virtual methods of the function.
 */
#include "common/functions/Function.h"

#include <memory>
#include <ostream>

#include "common/functions/FunctionArgument.h"

namespace vesk::functions {

Function::~Function() = default;

Function* Function::copy() const {
  std::unique_ptr<FunctionArgument> fresh(createFunctionArgument());
  // The argument is deleted on return, so the result must not point to it.
  return setConstants(fresh.get());
}

std::ostream& operator<<(std::ostream& out, Function& f) {
  f.print(out);
  return out;
}

}  // namespace vesk::functions
