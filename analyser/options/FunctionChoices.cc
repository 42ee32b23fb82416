/*
 * Implements the factory methods of the parser and builder choices. Keeping them here lets the two
 * headers get by with forward declarations, so code that merely offers the choices does not
 * include the concrete classes.
 */
#include "analyser/options/FunctionBuilderGen.h"
#include "analyser/options/FunctionParserGen.h"
#include "common/functions/builder/SIMFunctionBuilder.h"
#include "common/functions/parser/BisonFunctionParser.h"

namespace kelvor::options {

vesk::functions::FunctionParser* BisonParserGen::getParser(vesk::functions::AbstractFunctionBuilder& builder) {
  return new vesk::functions::BisonFunctionParser(builder);
}

vesk::functions::AbstractFunctionBuilder* SIMFunctionBuilderGen::getBuilder(
    vesk::functions::FunctionRegistry& registry) {
  return new vesk::functions::SIMFunctionBuilder(registry);
}

}  // namespace kelvor::options
