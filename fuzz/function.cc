// The function language: rates, weights, markings and constants' values.
#include <memory>

#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // A registry of its own: nothing of one input is seen by the next.
  vesk::functions::FunctionRegistry registry;
  vesk::functions::SIMFunctionBuilder builder(registry);
  vesk::functions::BisonFunctionParser parser(builder);
  const std::string text = kelvor::fuzz::inputText(data, size);
  kelvor::fuzz::run([&] {
    std::unique_ptr<vesk::functions::Function> f(vesk::functions::parseFunctionString(parser, text));
    // What was read is printed in messages and files and read again.
    const std::string printed = f->toString();
    std::unique_ptr<vesk::functions::Function> again(vesk::functions::parseFunctionString(parser, printed));
    if (f->isValue()) (void)f->getValue();
  });
  return 0;
}
