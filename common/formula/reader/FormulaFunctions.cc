/*
 * Parses function texts with the parser that externParser currently points to, and evaluates or
 * classifies functions. parseSubstituted builds on parseKeepingNames and then substitutes from the
 * registry of the same parser's builder. externParser must be set before a text is parsed or the
 * registry is asked for, or an Exc is raised; valueAtStart and isConstant do not need it.
 */
#include "common/formula/reader/FormulaFunctions.h"

#include <set>

#include "common/exc/Exc.h"
#include "common/formula/reader/ExternParser.h"
#include "common/functions/FunctionArgument.h"
#include "common/functions/builder/AbstractFunctionBuilder.h"
#include "common/functions/parser/FunctionParser.h"

namespace vesk::formula {

namespace {

vesk::functions::FunctionParser& currentParser() {
  if (externParser == nullptr) throw vesk::exc::Exc(VESK_HERE, "no function parser for the texts of a formula");
  return *externParser;
}

// Switches the builder's resolving of known names off for one parse.
class KeepNames {
 public:
  explicit KeepNames(vesk::functions::AbstractFunctionBuilder& builder)
      : builder_(builder), before_(builder.immediateSubstitution()) {
    // The flag belongs to the shared builder, so it is changed only for the lifetime of this
    // object.
    builder_.setImmediateSubstitution(false);
  }
  // Restores the earlier setting, which may itself have been false, and does so even when the
  // parse throws.
  ~KeepNames() { builder_.setImmediateSubstitution(before_); }
  KeepNames(const KeepNames&) = delete;
  KeepNames& operator=(const KeepNames&) = delete;

 private:
  vesk::functions::AbstractFunctionBuilder& builder_;
  bool before_;
};

}  // namespace

std::unique_ptr<vesk::functions::Function> parseKeepingNames(const std::string& text) {
  vesk::functions::FunctionParser& parser = currentParser();
  // Must stay a named local: a temporary would restore the flag before the parse on the next line.
  KeepNames keep(parser.getBuilder());
  return std::unique_ptr<vesk::functions::Function>(vesk::functions::parseFunctionString(parser, text));
}

std::unique_ptr<vesk::functions::Function> parseSubstituted(const std::string& text) {
  std::unique_ptr<vesk::functions::Function> f = parseKeepingNames(text);
  // Substitution works in place on the finished function, after the builder's own setting is back.
  f->substituteFunctions(currentParser().getBuilder().registry());
  return f;
}

const vesk::functions::FunctionRegistry& currentRegistry() { return currentParser().getBuilder().registry(); }

double valueAtStart(const vesk::functions::Function& f) {
  std::unique_ptr<vesk::functions::FunctionArgument> argument(f.createFunctionArgument());
  return f.compute(argument.get(), 0);
}

bool isConstant(const vesk::functions::Function& f) {
  // Most texts read are numbers: they need no walk and no printing.
  if (f.isValue()) return true;
  std::set<std::string> names;
  f.getVariables(names);
  // A place pattern names its places only once it is matched against them.
  return names.empty() && f.toString().find("@{") == std::string::npos;
}

}  // namespace vesk::formula
