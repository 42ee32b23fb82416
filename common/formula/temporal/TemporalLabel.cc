/*
 * Manages the functions that labels share and turns bounds into numbers or text.
 */
#include "common/formula/temporal/TemporalLabel.h"

#include <memory>
#include <ostream>
#include <string>

#include "common/exc/Exc.h"
#include "common/functions/Function.h"
#include "common/functions/FunctionArgument.h"

namespace vesk::formula::temporal {

Function* holdFunction(Function* f) {
  if (f != nullptr) f->incRef();
  return f;
}

void releaseFunction(Function* f) {
  // A function held by two labels drops to 1 at the first release and stays; the second gives 0
  // and deletes it.
  if (f != nullptr && f->decRef() == 0) delete f;
}

double computeFunction(const Function* f, const char* what) {
  if (f == nullptr) throw vesk::exc::Exc(VESK_HERE, std::string("the formula has no ") + what);
  // Owned here, so the argument is freed even when compute throws.
  std::unique_ptr<vesk::functions::FunctionArgument> argument(f->createFunctionArgument());
  return f->compute(argument.get(), 1);
}

void writeFunction(std::ostream& out, Function* f) {
  if (f != nullptr) out << *f;
}

// An absent bound leaves its side empty, as in "2,]".
void writeBounds(std::ostream& out, Function* lo, Function* hi) {
  writeFunction(out, lo);
  out << ",";
  writeFunction(out, hi);
  out << "]";
}

}  // namespace vesk::formula::temporal
