// Function texts inside formulas, parsed with the current function parser
// (externParser).
#pragma once

#include <memory>
#include <string>

#include "common/functions/Function.h"

namespace vesk::functions {
class FunctionRegistry;
}

namespace vesk::formula {

// The function as written: names stay names, even those the registry knows.
std::unique_ptr<vesk::functions::Function> parseKeepingNames(const std::string& text);
// The same with the registered functions and constants of the parser's
// builder put in.
std::unique_ptr<vesk::functions::Function> parseSubstituted(const std::string& text);
// The registry of the current function parser's builder.
const vesk::functions::FunctionRegistry& currentRegistry();
// The function's value on a fresh argument with no place values, at time 0.
double valueAtStart(const vesk::functions::Function& f);
// Whether the function names no variable (no place) and holds no place
// pattern, so that it has a value without a marking.
bool isConstant(const vesk::functions::Function& f);

}  // namespace vesk::formula
