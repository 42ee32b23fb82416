/*
 * Checks and converts the operands that temporal formulas give as functions: interval bounds,
 * probabilities, compared values and named constants. The checks evaluate a copy with the
 * registry's definitions put in, so the function handed back keeps its written form for messages.
 * Raw pointers passed to the checked functions are owned at once and released only on success,
 * which frees them when a check throws. An operand that still depends on the net passes, as its
 * value is not known yet.
 */
#include "common/formula/reader/TemporalGrammar.h"

#include <cmath>
#include <memory>
#include <set>
#include <string>

#include "common/exc/Exc.h"
#include "common/formula/reader/ExternParser.h"
#include "common/formula/reader/FormulaFunctions.h"
#include "common/formula/reader/IntervalBounds.h"
#include "common/functions/Function.h"
#include "common/functions/FunctionRegistry.h"
#include "common/functions/builder/AbstractFunctionBuilder.h"
#include "common/functions/parser/FunctionParser.h"

namespace vesk::formula {

namespace {

// externParser is dereferenced without a test, so a function parser must be set before anything
// here runs.
vesk::functions::AbstractFunctionBuilder& builder() { return externParser->getBuilder(); }

}  // namespace

uint32_t tokenCountOf(const vesk::functions::Function& f) {
  const double v = f.getValue();
  // Values between -1 and 0 pass and are truncated to 0 below: -0.5 becomes 0, while -1 is
  // refused.
  if (std::isnan(v) || v <= -1) {
    throw vesk::exc::Exc(VESK_HERE, "the interval bound " + f.toString() + " is not a token count");
  }
  if (v >= 4294967295.0) return vesk::il::INFTY;
  return static_cast<uint32_t>(static_cast<int64_t>(v));
}

// Takes ownership of all three functions. A bound that is no token count raises, whereas
// comparisons that form no interval give nullopt.
std::optional<vesk::il::ILFormula> intervalAtom(vesk::functions::Function* a, int c1, vesk::functions::Function* p,
                                                int c2, vesk::functions::Function* b) {
  std::unique_ptr<vesk::functions::Function> fa(a), fp(p), fb(b);
  const auto& registry = builder().registry();
  fa->substituteFunctions(registry);
  fp->substituteFunctions(registry);
  fb->substituteFunctions(registry);
  // Read after the substitution, so a name defined as a string constant yields the place it stands
  // for.
  const std::string name = fp->getVarName();
  const uint32_t va = tokenCountOf(*fa);
  const uint32_t vb = tokenCountOf(*fb);
  const std::optional<vesk::il::Interval> in = vesk::il::intervalOf(c1, va, c2, vb);
  if (!in) return std::nullopt;
  return vesk::il::ILFormula::createVarIn(name, *in);
}

// Returns the fault as the end of a sentence, or an empty string when there is none. f must not be
// null.
std::string boundFault(const vesk::functions::Function& f, bool infiniteAllowed) {
  std::unique_ptr<vesk::functions::Function> g(f.copy());
  g->substituteFunctions(builder().registry());
  // Still not constant after substitution: there is no single value to judge.
  if (!isConstant(*g)) return "";
  double v;
  try {
    v = valueAtStart(*g);
  } catch (const vesk::exc::Exc& e) {
    return "cannot be computed (" + e.getMsg() + ")";
  }
  if (std::isnan(v)) return "is not a number";
  // Negative infinity is a fault even where infinity is allowed.
  if (std::isinf(v) && !(infiniteAllowed && v > 0)) return "is infinite";
  return "";
}

vesk::functions::Function* checkedBound(vesk::functions::Function* f, bool infiniteAllowed, SyntaxText text) {
  std::unique_ptr<vesk::functions::Function> owned(f);
  const std::string fault = boundFault(*f, infiniteAllowed);
  if (!fault.empty()) throw SyntaxExc(VESK_HERE, text("the bound " + f->toString() + " " + fault + "\n"));
  return owned.release();
}

std::pair<vesk::functions::Function*, vesk::functions::Function*> checkedBounds(vesk::functions::Function* lo,
                                                                                vesk::functions::Function* hi,
                                                                                SyntaxText text) {
  // hi is owned before lo is checked, so a refused lo does not leak it.
  std::unique_ptr<vesk::functions::Function> ownedHi(hi);
  std::unique_ptr<vesk::functions::Function> ownedLo(checkedBound(lo, false, text));
  // Ownership passes to the call, which frees hi if it throws. On success it returns the same
  // pointer, so the result can be dropped.
  checkedBound(ownedHi.release(), false, text);
  return {ownedLo.release(), hi};
}

// Applies the general bound check first, then the range: 0 and 1 pass, 1.2 is refused.
vesk::functions::Function* checkedProbability(vesk::functions::Function* f, SyntaxText text) {
  std::unique_ptr<vesk::functions::Function> owned(checkedBound(f, false, text));
  std::unique_ptr<vesk::functions::Function> g(owned->copy());
  g->substituteFunctions(builder().registry());
  if (isConstant(*g)) {
    const double v = valueAtStart(*g);
    if (!(v >= 0 && v <= 1))
      throw SyntaxExc(VESK_HERE, text("the probability bound " + owned->toString() + " lies outside [0,1]\n"));
  }
  return owned.release();
}

std::pair<vesk::functions::Function*, vesk::functions::Function*> checkedProbabilities(vesk::functions::Function* lo,
                                                                                       vesk::functions::Function* hi,
                                                                                       SyntaxText text) {
  std::unique_ptr<vesk::functions::Function> ownedHi(hi);
  std::unique_ptr<vesk::functions::Function> ownedLo(checkedProbability(lo, text));
  checkedProbability(ownedHi.release(), text);
  return {ownedLo.release(), hi};
}

std::string comparandFault(const vesk::functions::Function& side) {
  // Most sides are a number or read a place (a name nothing registered):
  // only the others are worth copying and evaluating.
  if (side.isValue() && !std::isnan(side.getValue())) return "";
  const auto& registry = builder().registry();
  if (side.isVariable() && registry.lookUpFunction(side.getVarName()) == nullptr) return "";
  std::set<std::string> names;
  side.getVariables(names);
  // One unregistered name is enough to make the side depend on the net, so evaluation is skipped.
  for (const std::string& name : names)
    if (registry.lookUpFunction(name) == nullptr) return "";
  std::string fault = boundFault(side, true);
  // Positive infinity already passed; this lets negative infinity through too, since comparing
  // with either is meaningful.
  if (fault == "is infinite") fault.clear();
  return fault.empty() ? fault : "the compared value " + side.toString() + " " + fault;
}

std::pair<vesk::functions::Function*, vesk::functions::Function*> checkedComparands(vesk::functions::Function* f,
                                                                                    vesk::functions::Function* g,
                                                                                    SyntaxText text) {
  std::unique_ptr<vesk::functions::Function> ownedF(f), ownedG(g);
  for (const vesk::functions::Function* side : {f, g}) {
    // A side may be null and is then handed back as null.
    if (side == nullptr) continue;
    const std::string fault = comparandFault(*side);
    if (!fault.empty()) throw SyntaxExc(VESK_HERE, text(fault + "\n"));
  }
  return {ownedF.release(), ownedG.release()};
}

// Owns value and frees it on return; the registered body is built anew from its result. Without
// the text or value its kind needs, nothing is registered.
void registerConstant(ConstKind kind, const std::string& name, vesk::functions::Function* value,
                      const std::string* text) {
  std::unique_ptr<vesk::functions::Function> owned(value);
  vesk::functions::Function* body = nullptr;
  if (kind == ConstKind::STRING) {
    if (text == nullptr) return;
    // The text becomes a variable of that name, so substituting the constant puts a name in its
    // place.
    body = builder().createVariable(*text, false);
  } else {
    if (value == nullptr) return;
    const double v = valueAtStart(*value);
    // An integer is cut to 32 bits from 64; a value no 64-bit integer holds
    // has nothing to cut.
    if (kind == ConstKind::INT && !(std::fabs(v) < 9.2e18)) {
      throw vesk::exc::Exc(VESK_HERE, "the integer constant " + name + " := " + value->toString() +
                                          " has no integer value\n");
    }
    // Going through 64 bits makes large values wrap: 4294967301 becomes 5, and 2.9 becomes 2.
    // Other numeric kinds keep v unchanged.
    body = builder().createConstantFunction(
        kind == ConstKind::INT ? static_cast<double>(static_cast<int32_t>(static_cast<int64_t>(v))) : v);
  }
  std::unique_ptr<vesk::functions::Function> signature(builder().createVariable(name, false));
  builder().registerFunctionTemplate(signature.get(), body, false);
}

}  // namespace vesk::formula
