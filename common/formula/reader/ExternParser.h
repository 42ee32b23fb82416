// The function parser that the generated formula readers hand the function
// texts inside formulas to. Each reader sets it before it parses.
#pragma once

namespace vesk::functions {
class FunctionParser;
}

namespace vesk::formula {

extern vesk::functions::FunctionParser* externParser;

}  // namespace vesk::formula
