/*
 * Obtains a builder and a parser from the option choices, parses a small expression through them
 * and checks the computed result.
 */
#include <gtest/gtest.h>

#include <memory>

#include "analyser/options/FunctionBuilderGen.h"
#include "analyser/options/FunctionParserGen.h"
#include "common/functions/Function.h"
#include "common/functions/FunctionRegistry.h"
#include "common/functions/builder/AbstractFunctionBuilder.h"
#include "common/functions/parser/FunctionParser.h"

namespace {

// The choices hand out the function library's real parser and builder.
TEST(FunctionChoices, ParseThroughTheChosenParserAndBuilder) {
  kelvor::options::SIMFunctionBuilderGen builderGen("SIM");
  kelvor::options::BisonParserGen parserGen("bison");
  std::unique_ptr<vesk::functions::AbstractFunctionBuilder> builder(builderGen.getBuilder(vesk::functions::fReg()));
  // The parser works on the builder, so it is declared later and destroyed first.
  std::unique_ptr<vesk::functions::FunctionParser> parser(parserGen.getParser(*builder));
  std::unique_ptr<vesk::functions::Function> f(vesk::functions::parseFunctionString(*parser, "2*3+1"));
  ASSERT_NE(f, nullptr);
  // The expression has no variables, so a null argument will do; 2*3+1 is 7.
  EXPECT_EQ(f->compute(nullptr, 0), 7);
}

}  // namespace
