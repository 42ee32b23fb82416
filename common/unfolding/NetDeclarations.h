// The steps of an unfolding run that do not depend on the guard engine:
// value sets, constants, colour sets, variables and colour functions first;
// name, kind and the places that arcs touch at the end.
#pragma once

#include <map>
#include <string>

#include "common/andl/Net.h"
#include "common/andl/simple_net_builder.h"
#include "common/auxi/AlphaNum.h"
#include "common/colexpr/ColexprNode.h"
#include "common/colexpr/Environment.h"
#include "common/colexpr/Parser.h"
#include "common/colexpr/TreeBuilder.h"
#include "common/functions/FunctionRegistry.h"
#include "common/functions/builder/SIMFunctionBuilder.h"
#include "common/functions/parser/BisonFunctionParser.h"
#include "common/unfolding/UnfoldedPlace.h"

namespace vesk::unfolding {

// Parses one colour expression with the unfolder's parser and leaves the
// builder empty for the next text.
colexpr::colexpr_node parseColourExpression(colexpr::parser& parser, colexpr::builder& builder,
                                            const std::string& text);

struct DeclarationContext {
  const andl::Net& net;
  andl::simple_net_builder& out;
  functions::FunctionRegistry& registry;
  functions::SIMFunctionBuilder& functionBuilder;
  functions::BisonFunctionParser& functionParser;
  colexpr::parser& exprParser;
  colexpr::builder& exprBuilder;
  colexpr::environment& env;
};

// Registers value sets, constants, colour sets, variables and colour
// functions, in this order.
void registerDeclarations(const DeclarationContext& ctx);

// Gives the plain net its name and kind and adds the places some arc names.
void finishPlainNet(const andl::Net& coloured, andl::simple_net_builder& out, const UnfoldedPlaces& places);

}  // namespace vesk::unfolding
