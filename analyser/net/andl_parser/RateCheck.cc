#include "analyser/net/andl_parser/RateCheck.h"

#include <memory>
#include <set>

#include "analyser/net/ptnet/PTNet.h"
#include "common/exc/Exc.h"
#include "common/functions/Function.h"
#include "common/functions/FunctionExceptions.h"
#include "common/functions/builder/AbstractFunctionBuilder.h"
#include "common/functions/parser/FunctionParser.h"

namespace kelvor::net {

std::string plainMessage(const std::string& message) {
  const std::size_t first = message.find_first_not_of(" \n\t");
  if (first == std::string::npos) return "";
  const std::size_t last = message.find_last_not_of(" \n\t");
  return message.substr(first, last - first + 1);
}

std::string rateFault(const std::string& text, const kelvor::ptnet::PTNet& net,
                      const std::vector<std::string>& placeNames, vesk::functions::FunctionParser& parser) {
  if (text.empty()) return "";
  std::unique_ptr<vesk::functions::Function> f;
  try {
    f.reset(vesk::functions::parseFunctionString(parser, text));
  } catch (const vesk::exc::InterruptExc&) {
    throw;
  } catch (const vesk::exc::Exc& e) {
    return "is no function (" + plainMessage(e.getMsg()) + ")";
  }
  f->substituteFunctions(parser.getBuilder().registry());
  if (text.find("@{") != std::string::npos) {
    try {
      f->processRegularExpressions(placeNames);
    } catch (const vesk::functions::InvalidParameterListException&) {
      return "has a place pattern that matches no place";
    }
  }
  std::set<std::string> names;
  f->getVariables(names);
  for (const std::string& name : names) {
    if (net.findPlaceByName(name) != nullptr || name == "_SimStart" || name == "_SimEnd") continue;
    return "names " + name + ", which is no place, constant or function";
  }
  return "";
}

}  // namespace kelvor::net
