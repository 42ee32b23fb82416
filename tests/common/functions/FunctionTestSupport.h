// Shared helpers: a parser over a private registry.
#pragma once

#include <memory>
#include <string>

#include "common/functions/FunctionRegistry.h"
#include "common/functions/builder/SIMFunctionBuilder.h"
#include "common/functions/parser/BisonFunctionParser.h"

namespace kelvor::test {

struct FunctionKit {
  vesk::functions::FunctionRegistry registry;
  vesk::functions::SIMFunctionBuilder builder{registry};
  vesk::functions::BisonFunctionParser parser{builder};

  std::unique_ptr<vesk::functions::Function> parse(const std::string& text) {
    return std::unique_ptr<vesk::functions::Function>(vesk::functions::parseFunctionString(parser, text));
  }
  std::string print(const std::string& text) { return parse(text)->toString(); }
  // Registers name = body text, with parameters when signature has them.
  void define(const std::string& signature, const std::string& body) {
    auto sig = parse(signature);
    builder.registerFunctionTemplate(sig.get(), parse(body).release(), true);
  }
};

}  // namespace kelvor::test
