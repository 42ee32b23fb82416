/*
 * Prepares the expression environment before places and transitions are unfolded, and completes
 * the plain net after them. The first half works through the coloured net's declarations, and each
 * step leaves in env or the registry what later steps look up: constants for the colour set
 * definitions, colour sets for the variables. A colour set ends as evaluated integers, as
 * evaluated strings or as a bare descriptor. The second half splits the unfolded places by their
 * arc count, so it has to run after the transitions.
 */
#include "common/unfolding/NetDeclarations.h"

#include <memory>
#include <set>
#include <vector>

#include "common/auxi/TextHelpers.h"
#include "common/colexpr/GuardEvaluation.h"
#include "common/colexpr/NamedValue.h"
#include "common/colexpr/SetEvaluation.h"
#include "common/colexpr/TreeWalks.h"
#include "common/colexpr/TypeInference.h"
#include "common/exc/Exc.h"
#include "common/exc/LogIt.h"
#include "common/functions/Function.h"
#include "common/functions/parser/FunctionParser.h"

namespace vesk::unfolding {

namespace {

// True from the level itself upwards: logs(3) holds for a log level of 3 or more.
bool logs(int level) { return aux::loglevel() > level - 1; }

void log3(const std::string& text) {
  if (logs(3)) aux::logIt(aux::logDEBUG, true) << text;
}

// Each value passes as text through the function parser, even when the registry already knows the
// name; in that case the parsed function is dropped and the known value is written back into the
// coloured net's constant.
void registerConstants(const DeclarationContext& ctx) {
  for (const auto& c : ctx.net.constants_) {
    if (!c) continue;
    const std::string text = ctx.out.constantValue(c);
    log3(c->name_ + " = " + text);
    std::unique_ptr<functions::Function> parsed(functions::parseFunctionString(ctx.functionParser, text));
    if (const auto* known = ctx.registry.lookUpFunction(c->name_)) {
      // A value given before the run (--const) wins.
      c->values_.assign(1, known->function()->toString());
    } else {
      // The registry gets the raw pointer, and the unique_ptr no longer frees it.
      ctx.registry.registerFunction(c->name_, parsed.release());
    }
    // Copied after the branch above, so the plain net carries the value that won.
    ctx.out.addConstant(std::shared_ptr<andl::Constant>(c->copy()));
  }
}

// The elements of an enumeration get 0, 1, 2 ... in their order.
std::map<int, std::string> registerEnumeration(const DeclarationContext& ctx, const andl::Colorset& cs) {
  std::vector<std::string> elements;
  aux::tokenize(cs.definition_, elements, "{,}");
  std::map<int, std::string> names;
  int i = 0;
  for (const auto& e : elements) {
    // Elements are registered one by one, so this also catches a name repeated within the set:
    // {a,b,a} fails at the second a.
    if (ctx.env.registry.lookUpFunction(e) != nullptr) {
      throw exc::Exc(exc::Exc::FileLine{"net_unfolding", __LINE__},
                     "cannot create enum type <" + cs.name_ + ">! element <" + e + "> is already defined!");
    }
    if (logs(3)) aux::logIt(aux::logDEBUG, true) << "enum:" << e << " = " << i;
    names[i] = e;
    ctx.functionBuilder.processEnum(i);
    ctx.env.registry.registerFunction(e, ctx.functionBuilder.getFunction());
    ++i;
  }
  return names;
}

exc::Exc::FileLine here(int line) { return exc::Exc::FileLine{"net_unfolding", line}; }

// The names of a constraint that are no named value and no colour set: they
// stand for the colour.
std::set<std::string> colourNames(const colexpr::colexpr_node& predicate, const colexpr::environment& env) {
  // Walks the tree with a stack of pointers into `predicate`, which therefore must not change
  // meanwhile. The set drops repeats: x > 1 & x < 5 yields x once.
  std::set<std::string> names;
  std::vector<const colexpr::colexpr_node*> stack{&predicate};
  while (!stack.empty()) {
    const colexpr::colexpr_node* n = stack.back();
    stack.pop_back();
    if (n->kind == colexpr::Symbol::IDENT && colexpr::namedFunction(env, n->text) == nullptr &&
        env.lookUpColorset(n->text).type == colexpr::element_descriptor::UNSPECIFIED)
      names.insert(n->text);
    for (const auto& child : n->children) stack.push_back(&child);
  }
  return names;
}

// A set of integers or names written with a constraint, C[x > 1], becomes
// the set of the colours of C for which the constraint holds, x standing
// for the colour. Membership is then a property of the colour itself
// wherever a colour of the set is written or enumerated, and `all` and
// variables of the set range over its members. False when the definition
// is of another shape (a product with a constraint keeps its descriptor).
bool registerConstrainedSet(const DeclarationContext& ctx, const andl::Colorset& cs, const colexpr::colexpr_node& tree,
                            const colexpr::element_descriptor& d) {
  // The shape tests come before any registration, so on false the caller can still register the
  // set in another way.
  if (d.type != colexpr::element_descriptor::CONSTRAINED_SET || d.types.size() != 1) return false;
  if (tree.kind != colexpr::Symbol::COLORSET_DEFINITION || tree.children.size() != 2 ||
      tree.children[0].kind != colexpr::Symbol::IDENT)
    return false;
  const std::string& base = tree.children[0].text;
  // The base set is looked up in env, so it must have been declared before the constrained one.
  const bool integers = ctx.env.isIntColorset(base);
  if (!integers && !ctx.env.isStringColorset(base)) return false;
  const colexpr::colexpr_node& predicate = tree.children[1];
  const std::set<std::string> names = colourNames(predicate, ctx.env);
  if (names.size() > 1) {
    std::string list;
    for (const auto& n : names) list += (list.empty() ? "" : ", ") + n;
    throw exc::Exc(here(__LINE__), "colorset <" + cs.name_ + ">: the constraint " + predicate.toString() + " names " +
                                       list + ": it may name one variable, which stands for the colour");
  }
  // The colour's name is bound in a copy: the net's variables come later.
  colexpr::environment scratch(ctx.env);
  // With no name in the constraint nothing is bound, and the same predicate decides for each
  // colour.
  const std::string colour = names.empty() ? std::string() : *names.begin();
  if (!colour.empty()) scratch.registerVariable(colour, base);
  // Binds one colour in the scratch environment and evaluates the constraint there. A failing
  // evaluation is not taken as "no": it ends the registration with an error that names the set.
  const auto admits = [&](auto bindColour) {
    try {
      if (!colour.empty()) bindColour();
      return colexpr::holds(predicate, scratch);
    } catch (const exc::Exc& e) {
      throw exc::Exc(here(__LINE__), "colorset <" + cs.name_ + ">: the constraint " + predicate.toString() +
                                         " can not be evaluated: " + e.getMsg());
    }
  };
  if (integers) {
    ds::IntSet members = ctx.env.getIntColorset(base);
    ds::IntSet walk = members;
    // The loop below stops when succ gives -1 after the last element; a cyclic successor would
    // lead back to the first instead.
    walk.setCyclic(false);
    ds::IntSet excluded;
    // An empty base has no minimum to start from and yields an empty set. For a base of 1 to 5 and
    // x > 3, the values 1, 2 and 3 are excluded and 4 and 5 stay.
    if (members.size() != 0)
      for (int v = walk.min(); v != -1; v = walk.succ(v))
        if (!admits([&] { scratch.setIntVarValue(colour, v); })) excluded.insert(v);
    members -= excluded;
    // Cyclic or not is a property of the new set's declaration and is not inherited from the base.
    members.setCyclic(cs.cyclic_);
    log3("IntSet");
    ctx.env.registerIntColorset(cs.name_, members);
    if (logs(3)) aux::logIt(aux::logDEBUG, true) << "subset " << cs.name_ << " " << members;
  } else {
    const ds::StringSet& all = ctx.env.getStringColorset(base);
    ds::StringSet members;
    // The colour is bound by its position in the base set, because the scratch variable was
    // registered over the base.
    for (uint64_t i = 0; i < all.size(); ++i)
      if (admits([&] { scratch.setStringVarValue(colour, static_cast<int>(i)); })) members.insert(all[i]);
    members.setCyclic(cs.cyclic_);
    log3("StringSet");
    ctx.env.registerStringColorset(cs.name_, members);
    if (logs(3)) aux::logIt(aux::logDEBUG, true) << "subset " << cs.name_ << " " << members;
  }
  return true;
}

void registerColorset(const DeclarationContext& ctx, const andl::Colorset& cs) {
  log3("checking colorset <" + cs.name_ + ">");
  std::map<int, std::string> enumNames;
  // The elements must be registered before the definition is examined below, since it is written
  // with their names.
  if (cs.type_ == 2) enumNames = registerEnumeration(ctx, cs);
  const colexpr::colexpr_node tree = parseColourExpression(ctx.exprParser, ctx.exprBuilder, cs.definition_);
  const colexpr::element_descriptor d =
      colexpr::walkWith<colexpr::col_expr_descriptor_generator>(tree, ctx.env).descriptor;
  if (logs(3)) aux::logIt(aux::logDEBUG, true) << cs.definition_ << " --> " << d.toString();
  // Tried first; the branches below handle plain sets and whatever shape this call declined.
  if (registerConstrainedSet(ctx, cs, tree, d)) return;
  const bool oneType = d.type == colexpr::element_descriptor::SET && d.types.size() == 1;
  if (oneType && d.types.toString() == "<n>") {
    log3("IntSet");
    ds::IntSet set;
    try {
      set = colexpr::walkWith<colexpr::col_expr_intset_generator>(tree, ctx.env).set;
    } catch (const exc::ZeroDivisionExc&) {
      // Leaves with its own type; the handler below would replace it by a plain Exc.
      throw;
    } catch (const exc::Exc& e) {
      // Name the colour set: the evaluation only knows the values.
      throw exc::Exc(exc::Exc::FileLine{"net_unfolding", __LINE__}, "colorset <" + cs.name_ + ">: " + e.getMsg());
    }
    set.setCyclic(cs.cyclic_);
    // Empty unless the set is an enumeration; otherwise pairs such as 0 and the first element's
    // name let the set know its names.
    for (const auto& [value, name] : enumNames) set.addEnum(value, name);
    ctx.env.registerIntColorset(cs.name_, set);
    if (logs(3)) aux::logIt(aux::logDEBUG, true) << set;
  } else if (oneType && d.types.toString() == "<s>") {
    log3("StringSet");
    ds::StringSet set = colexpr::walkWith<colexpr::col_expr_stringset_generator>(tree, ctx.env).set;
    set.setCyclic(cs.cyclic_);
    ctx.env.registerStringColorset(cs.name_, set);
    if (logs(3)) aux::logIt(aux::logDEBUG, true) << set;
  } else {
    if (d.type == colexpr::element_descriptor::CONSTRAINED_SET && logs(3))
      aux::logIt(aux::logDEBUG, true) << "subset " << cs.name_ << " " << d.toString();
    // Products and other shapes are not enumerated here: env keeps the descriptor and its text.
    ctx.env.registerColorset(cs.name_, d, d.text);
  }
}

}  // namespace

// The parser delivers into the builder it was constructed with, so the two arguments must belong
// together. The tree is taken out before the builder is cleared.
colexpr::colexpr_node parseColourExpression(colexpr::parser& parser, colexpr::builder& builder,
                                            const std::string& text) {
  parser.parse(text);
  colexpr::colexpr_node tree = builder.node();
  builder.clear();
  builder.resetParam();
  return tree;
}

void registerDeclarations(const DeclarationContext& ctx) {
  for (const auto& name : ctx.net.valuesets_) ctx.out.registerValueSet(name);
  log3("--------------------------");
  log3("checking the constant defintions\n");
  registerConstants(ctx);
  // Placed between the two steps because colour set definitions are evaluated through env and may
  // use the constants.
  ctx.env.registry = ctx.registry;
  log3("--------------------------");
  log3("checking the colorset defintions\n");
  // Runs in the net's own order, so a definition can build on the sets declared ahead of it.
  for (const auto& cs : ctx.net.colorsets_)
    if (cs) registerColorset(ctx, *cs);
  log3("--------------------------");
  log3("checking the variables \n");
  for (const auto& v : ctx.net.variables_) {
    if (!v) continue;
    log3(v->name_ + " --> " + v->colorset_);
    ctx.env.registerVariable(v->name_, v->colorset_);
  }
  for (const auto& f : ctx.net.colorfunctions_)
    if (f) ctx.env.registerColorFunction(f);
}

void finishPlainNet(const andl::Net& coloured, andl::simple_net_builder& out, const UnfoldedPlaces& places) {
  out.setName(coloured.name_);
  const int kind = static_cast<int>(coloured.type_);
  // The plain kind of every coloured kind lies 8 below it.
  if (kind >= 8 && kind <= 15) out.setType(static_cast<andl::NetType>(kind - 8));
  // Only the places that reach the plain net are put in natural order, and
  // the isolated ones when they are logged: as a rule these are the most.
  for (const auto* e : places.naturalOrder([](const UnfoldedPlace& p) { return p.arcCount != 0; }))
    out.addPlace(e->second.place);
  // This pass needs no order and runs at any log level, as the builder receives the isolated
  // places too; sorting them is put off until the log needs it.
  unsigned isolated = 0;
  for (const auto& [name, p] : places) {
    if (p.arcCount != 0) continue;
    ++isolated;
    out.addIsolatedPlace(p.place);
  }
  if (!logs(3)) return;
  for (const auto* e : places.naturalOrder([](const UnfoldedPlace& p) { return p.arcCount == 0; }))
    log3("ilosated place " + e->second.place->name_);
  aux::logIt(aux::logDEBUG, true) << isolated << " ilosated places removed";
}

}  // namespace vesk::unfolding
