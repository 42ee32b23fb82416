// The function language: rates, weights, markings and constants' values,
// read, printed, read again and evaluated on markings as the chain and the
// simulators evaluate rates.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "common/functions/FunctionArgument.h"
#include "common/functions/eval/SimulatorFunctionEvaluator.h"
#include "common/functions/repr/SimulatorFunction.h"
#include "fuzz/FuzzSupport.h"

namespace {

// The places the texts may name, by their ids.
const std::vector<std::string> kPlaces = {"p0", "p1", "p2", "cell_0_0", "cell_0_1", "cell_1_0", "cell_1_1"};

// Bound to the places (with and without the grid conversions) and computed
// on an empty and on a marked marking, directly and by the simulators'
// evaluator. Unknown names and the like are the library's own exceptions.
void evaluate(const vesk::functions::Function& f, const vesk::functions::FunctionRegistry& registry) {
  std::map<std::string, unsigned> ids;
  for (unsigned i = 0; i < kPlaces.size(); ++i) ids.emplace(kPlaces[i], i);
  for (const bool convert : {false, true}) {
    std::unique_ptr<vesk::functions::Function> g(f.copy());
    g->substituteFunctions(registry);
    g->processRegularExpressions(kPlaces);
    vesk::functions::convertOptions options;
    options.convertCount = convert;
    options.convertLookup = convert;
    g->setVariableIds(ids, options);
    for (const unsigned tokens : {0u, 1u}) {
      vesk::functions::VectorBasedFunctionArgument marking(ids);
      for (unsigned i = 0; i < kPlaces.size(); ++i) marking.add(tokens * (i + 1), i);
      (void)g->compute(&marking, static_cast<unsigned>(kPlaces.size()));
      if (const auto* s = dynamic_cast<const vesk::functions::SimulatorFunction*>(g.get()))
        (void)vesk::functions::SimulatorFunctionEvaluator<double>(s, ids)(&marking);
    }
  }
}

}  // namespace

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
    evaluate(*f, registry);
  });
  return 0;
}
