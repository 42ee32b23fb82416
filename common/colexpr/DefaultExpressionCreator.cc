/*
 * Builds a variable text shaped like a colour set's descriptor: components become a tuple, and a
 * nested component becomes a tuple inside it. Names the environment lacks are registered on the
 * way, so a call can change the environment.
 */
#include "common/colexpr/DefaultExpressionCreator.h"

#include <sstream>

#include "common/auxi/TextHelpers.h"
#include "common/exc/LogIt.h"

namespace vesk::colexpr {

std::string DefaultExpressionCreator::operator()(const std::string& cs) {
  element_descriptor d = env.lookUpColorset(cs);
  if (aux::loglevel() > 3) aux::logIt(aux::logDEBUG1, true) << "colorset: '" << cs << "' descriptor: " << d.toString();
  if (d.type == element_descriptor::SET && d.types.size() == 1 && d.types.front() == "d") return "dot";
  // The variable of a simple set ranges over the set itself, not over "n"
  // or "s".
  if (env.isIntColorset(cs) || env.isStringColorset(cs)) d = element_descriptor(element_descriptor::SET, cs);
  if (prefix.empty()) prefix = "_AUX_VAR_";
  const std::string base = "_" + cs + "_" + prefix;

  std::ostringstream os;
  unsigned counter = 0;
  std::size_t fixed = 0;
  const bool product = d.types.size() > 1;
  if (product) os << '(';
  bool firstType = true;
  for (const std::string& type : d.types) {
    if (!firstType) os << ',';
    firstType = false;
    std::vector<std::string> tokens;
    aux::tokenize(type, tokens, "<,>");
    if (tokens.size() > 1) os << '(';
    for (std::size_t i = 0; i < tokens.size(); ++i) {
      if (i > 0) os << ',';
      std::string name;
      if (fixed < fixed_names.size()) {
        name = fixed_names[fixed++];
      } else {
        // The counter skips places filled by fixed names: a set P of two simple components, one
        // fixed name x and the default prefix give (x,_P__AUX_VAR_0).
        name = base + std::to_string(counter++);
        // Registering a taken name throws, so a repeated call must pass over its own variables.
        if (!env.isVariable(name)) env.registerAuxilaryVariable(name, tokens[i]);
      }
      os << name;
    }
    if (tokens.size() > 1) os << ')';
  }
  if (product) os << ')';
  return os.str();
}

}  // namespace vesk::colexpr
