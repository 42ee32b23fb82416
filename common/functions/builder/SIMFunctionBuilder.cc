/*
 * Builds expression trees from a sequence of calls. Leaves are pushed on a shared node list; an
 * operation takes its operands from the front, becomes their parent and is pushed in turn, until
 * getFunction takes a finished root. Operations of variable length read the pending argument
 * count, which has to be set before the call and is cleared afterwards. With immediate
 * substitution on, names known to the registry are replaced by their values or bodies during the
 * build.
 */
#include "common/functions/builder/SIMFunctionBuilder.h"

#include <algorithm>
#include <memory>

#include <boost/regex.hpp>

#include "common/auxi/Pattern.h"
#include "common/exc/Exc.h"
#include "common/functions/FunctionExceptions.h"
#include "common/functions/repr/SimulatorFunction.h"

namespace vesk::functions {

namespace {

// Functions of another implementation have no such root and are refused. The reference points into
// f and lives no longer than it.
const RFDAGS& rootOf(const Function& f) {
  auto* s = dynamic_cast<const SimulatorFunction*>(&f);
  if (s == nullptr) throw ForbiddenOperationException(VESK_HERE, f.getType(), f.toString());
  return s->getRoot();
}

RFDAGS leaf(Symbol::TType type) { return RFDAGS(type); }

}  // namespace

SIMFunctionBuilder::SIMFunctionBuilder(FunctionRegistry& registry) : AbstractFunctionBuilder(registry) {}

SIMFunctionBuilder::~SIMFunctionBuilder() = default;

// In stack mode the newest node is the next one popFront returns; otherwise nodes are taken oldest
// first.
void SIMFunctionBuilder::push(RFDAGS node) {
  if (stackMode())
    nodes_.push_front(std::move(node));
  else
    nodes_.push_back(std::move(node));
}

// Does not test for an empty list, so callers run checkArgumentNumber first.
RFDAGS SIMFunctionBuilder::popFront() {
  RFDAGS n = std::move(nodes_.front());
  nodes_.pop_front();
  return n;
}

// Takes the node at the back and passes the new function to the caller. After a complete build the
// list holds a single node, so front and back are the same.
Function* SIMFunctionBuilder::getFunction() {
  if (nodes_.empty()) throw vesk::exc::Exc(VESK_HERE, "no function has been built");
  RFDAGS root = std::move(nodes_.back());
  nodes_.pop_back();
  return createSimulatorFunction(std::move(root));
}

void SIMFunctionBuilder::reset() {
  nodes_.clear();
  lastSymbol_ = -2;
}

void SIMFunctionBuilder::addNode(const RFDAGS& node) { push(node); }

void SIMFunctionBuilder::processReal(double x) {
  RFDAGS n = leaf(Symbol::VALUE);
  n.value = x;
  push(std::move(n));
}

// Integers are stored as doubles, so 3 and 3.0 give the same VALUE node.
void SIMFunctionBuilder::processInteger(int i) { processReal(static_cast<double>(i)); }

void SIMFunctionBuilder::processUnsigned(unsigned u) { processReal(static_cast<double>(u)); }

void SIMFunctionBuilder::processEnum(int i) {
  RFDAGS n = leaf(Symbol::ENUM);
  n.value = i;
  push(std::move(n));
}

void SIMFunctionBuilder::processString(const std::string& s) {
  RFDAGS n = leaf(Symbol::STRING);
  n.name = s;
  push(std::move(n));
}

// Compiles the pattern only as a check and drops the result. processRegex calls this before making
// its node, so a pattern that throws leaves the list untouched.
void SIMFunctionBuilder::evaluateRegex(const std::string& pattern) const { (void)vesk::aux::compilePattern(pattern); }

void SIMFunctionBuilder::processRegex(const std::string& pattern) {
  evaluateRegex(pattern);
  RFDAGS n = leaf(Symbol::REGEX);
  n.name = pattern;
  push(std::move(n));
}

void SIMFunctionBuilder::processVariable(const std::string& name) {
  if (immediateSubstitution()) {
    // Follow aliases; a chain that comes back to a name it passed would
    // never end, so it is reported with the names on it.
    std::vector<std::string> chain{name};
    const FunctionRegistryEntry* entry = registry().lookUpFunction(name);
    while (entry != nullptr && entry->function()->isVariable()) {
      const std::string next = entry->function()->getVarName();
      // The test comes before next is added, otherwise every name would be found. With a standing
      // for b and b for a, the chain grows to a, b, a and is then reported.
      const bool seen = std::find(chain.begin(), chain.end(), next) != chain.end();
      chain.push_back(next);
      if (seen) throw CyclicTemplateException(VESK_HERE, chain);
      entry = registry().lookUpFunction(next);
    }
    if (entry != nullptr) {
      if (entry->function()->isValue())
        processReal(entry->function()->getValue());
      else
        processFunctionTemplate(name);
      return;
    }
  }
  // Reached only when the registry did not supply the name, so a registered "time" takes
  // precedence over the simulation time.
  if (name == "time") {
    push(leaf(Symbol::TIME));
    return;
  }
  RFDAGS n = leaf(Symbol::IDENT);
  n.name = name;
  push(std::move(n));
}

void SIMFunctionBuilder::processFunctionTemplate(const std::string& name) {
  const FunctionRegistryEntry* entry = registry().lookUpFunction(name);
  // An unknown name, or any name while substitution is off, becomes a call node that keeps the
  // name and its arguments.
  if (entry == nullptr || !immediateSubstitution()) {
    const unsigned n = nrParam();
    checkArgumentNumber(Symbol::FUNCTION, n);
    RFDAGS call = leaf(Symbol::FUNCTION);
    call.name = name;
    call.children.resize(n, leaf(Symbol::VALUE));
    for (unsigned i = n; i > 0; --i) call.children[i - 1] = popFront();
    resetParam();
    push(std::move(call));
    return;
  }
  // Copied because the root belongs to the registry's function, which must stay as registered
  // while the arguments are bound.
  RFDAGS body = rootOf(*entry->function());
  const auto& parameters = entry->parameters();
  // Both checks precede the first pop, so a failed expansion leaves the nodes in place.
  if (parameters.size() != nrParam()) throw InstantiationException(VESK_HERE, name, nrParam(), *entry);
  checkArgumentNumber(Symbol::FUNCTION, static_cast<unsigned>(parameters.size()));
  std::vector<RFDAGS> arguments(parameters.size(), leaf(Symbol::VALUE));
  for (size_t i = parameters.size(); i > 0; --i) arguments[i - 1] = popFront();
  bindParameters(body, parameters, arguments);
  push(std::move(body));
  resetParam();
}

void SIMFunctionBuilder::registerFunctionTemplate(Function* signature, Function* body, bool overwrite) {
  // Owns body from the start, so an early return or a throw deletes it; release() hands it over
  // only when it is registered.
  std::unique_ptr<Function> owned(body);
  auto* sig = dynamic_cast<SimulatorFunction*>(signature);
  if (sig == nullptr) throw InvalidFunctionNameException(VESK_HERE, signature ? signature->toString() : "");
  const RFDAGS& root = sig->getRoot();
  // Keeping an existing definition is not an error: the new body is dropped silently.
  if (!overwrite && registry().lookUpFunction(root.name) != nullptr) return;
  if (root.type != Symbol::FUNCTION && root.type != Symbol::IDENT)
    throw InvalidFunctionNameException(VESK_HERE, root.toString());
  std::vector<std::string> parameters;
  for (size_t i = 0; i < root.children.size(); ++i) {
    const RFDAGS& c = root.children[i];
    if (c.type != Symbol::IDENT) {
      // The bad parameter is added before the throw so that the message shows it.
      parameters.push_back(c.toString());
      throw InvalidParameterListException(VESK_HERE, parameters, static_cast<unsigned>(i));
    }
    parameters.push_back(c.name);
  }
  registry().registerFunction(root.name, owned.release(), parameters);
}

Function* SIMFunctionBuilder::createConstantFunction(double x) {
  RFDAGS n = leaf(Symbol::VALUE);
  n.value = x;
  return createSimulatorFunction(n);
}

Function* SIMFunctionBuilder::createImmediateFunction(double x) { return createConstantFunction(x); }

// Makes the identifier without consulting the registry or the node list; the flag is ignored.
Function* SIMFunctionBuilder::createVariable(const std::string& name, bool) {
  RFDAGS n = leaf(Symbol::IDENT);
  n.name = name;
  return createSimulatorFunction(n);
}

Function* SIMFunctionBuilder::composeFunctions(std::vector<Function*>&, Symbol::TType) {
  throw vesk::exc::Exc(VESK_HERE, "SIMFunctionBuilder::composeFunctions\n");
}

// Compares with the whole node list, which may also hold operands of enclosing operations. It
// removes nothing, so the list survives a failure.
void SIMFunctionBuilder::checkArgumentNumber(Symbol::TType code, unsigned n) const {
  if (nodes_.size() < n)
    throw InvalidArgumentNumberException(VESK_HERE, code, static_cast<int>(nodes_.size()), static_cast<int>(n));
}

void SIMFunctionBuilder::createOperation(Symbol::TType code) {
  using namespace Symbol;
  // Recorded before validation, so lastSymbol also reports a code that is then refused.
  lastSymbol_ = static_cast<int>(code);
  unsigned n = 0;
  switch (code) {
    case FUNCTION:
    case PROD:
    case SUM:
    case MIN:
    case MAX:
    case HASH:
    case MOVE2DGRID:
    case COUNTXY:
    case VARDEF:
    case COUNT:
    case EQS: n = nrParam(); break;
    case ADD:
    case MUL:
    case DIV:
    case MOD:
    case MINUS:
    case BINOMIAL:
    case POW:
    case EQ:
    case AND:
    case OR:
    case CONCAT:
    case SUFFIX: n = 2; break;
    case UMINUS:
    case BIOMASS:
    case LINLOG:
    case NLINLOG:
    case PRED:
    case SUCC:
    case LENGTH:
    case DERIVATIVE:
    case DERIVATIVE2:
    case IMMEDIATE:
    case DETERMINISTIC: n = 1; break;
    case SUBSTR:
    case SCHEDULED: n = 3; break;
    case LOOKUP: createLookupOperator(nrParam()); return;
    default:
      // Relies on the numbering: codes 23 to 36 are all functions of one argument. ABS (27)
      // passes, while IF (47) is refused. A code inserted in this range would be treated as unary.
      if (code >= SQR && code <= LOG10) {
        n = 1;
        break;
      }
      throw ForbiddenOperationException(VESK_HERE, code, "<under build>");
  }
  // The grid functions read their arguments by position: a list of another
  // length has no meaning and would be read past its end.
  if ((code == MOVE2DGRID && n != 5) || (code == COUNTXY && n != 6))
    throw InvalidArgumentNumberException(VESK_HERE, code, static_cast<int>(n), code == MOVE2DGRID ? 5 : 6);
  createNaryOperation(code, n);
}

// Expects the operands on the list already and replaces them with one node.
void SIMFunctionBuilder::createNaryOperation(Symbol::TType code, unsigned n) {
  // A variable definition also consumes the node of its variable's name.
  const unsigned needed = code == Symbol::VARDEF ? n + 1 : n;
  checkArgumentNumber(code, needed);
  RFDAGS op = leaf(code);
  // The name node is taken first, so in stack mode it has to be pushed after the operands.
  if (code == Symbol::VARDEF) op.name = popFront().name;
  op.children.resize(n, leaf(Symbol::VALUE));
  // Filled from the last slot down, since in stack mode the last operand is in front. Pushing 8,
  // then 2, then DIV puts 2 in slot 1 and 8 in slot 0, giving 8/2.
  for (unsigned i = n; i > 0; --i) op.children[i - 1] = popFront();
  // Operations of fixed length clear the count too. For f(a, b+c) the addition leaves it at 0, so
  // it must be set to 2 again before f is processed.
  resetParam();
  push(std::move(op));
}

void SIMFunctionBuilder::createLookupOperator(unsigned n) {
  checkArgumentNumber(Symbol::LOOKUP, n);
  RFDAGS op = leaf(Symbol::LOOKUP);
  op.children.resize(n, leaf(Symbol::VALUE));
  for (unsigned i = n; i > 0; --i) op.children[i - 1] = popFront();
  // Identifiers at even places are literal parts of the name being looked up, not variables. Of
  // the operands A, i, B, slots 0 and 2 become NAMEPART and i stays an identifier; operands of
  // other types are left as they are.
  for (size_t i = 0; i < op.children.size(); i += 2)
    if (op.children[i].type == Symbol::IDENT) op.children[i].type = Symbol::NAMEPART;
  resetParam();
  push(std::move(op));
}

}  // namespace vesk::functions
