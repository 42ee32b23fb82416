// Reads a contest XML property file into CTL formulas and their ids.
// Boolean properties become formulas over the kinds the CTL checker
// evaluates; integer properties (bounds) become an integer-valued node that
// carries a function. Every place-bound expression registers a function
// named "place_bound(" places ")" with the value 0, which the pipeline later
// replaces by the bound on the reachability set (computePlacesBounds).
//
// Properties come out ordered by the number of places and transitions they
// name, file order among equals. A property that cannot be turned into a
// formula is dropped with a message on the error stream, and its result
// line says CANNOT_COMPUTE at once, so that every property with an id is
// answered.
#pragma once

#include <iostream>
#include <list>
#include <string>

#include "analyser/ctl/CTLFormula.h"
#include "analyser/net/ptnet/PTNet.h"

namespace vesk::functions {
class FunctionParser;
}
namespace vesk::xml {
struct midi_xml;
}

namespace kelvor::mcc {

template <class NetDD, class Atom>
class MCCParser {
 public:
  using Formula = kelvor::ctl::CTLFormula<Atom>;
  using FormulaList = std::list<Formula>;
  using IdList = std::list<std::string>;

  // Not owned; its builder makes every integer expression. The result
  // lines of dropped properties go to out.
  explicit MCCParser(vesk::functions::FunctionParser* parser, std::ostream& out = std::cout)
      : parser_(parser), out_(out) {}

  // Appends the properties of the file to both lists. A file that cannot be
  // read as XML raises the XML reader's exception and changes nothing.
  void parseMCCFile(const kelvor::ptnet::PTNet* net, const std::string& fileName, FormulaList& formulas, IdList& ids);

  // Walks a parsed tree; the net must have been given by parseMCCFile or
  // setNet. Failures are reported on the error stream; the lists change
  // only when the walk completes.
  void createFormulas(const vesk::xml::midi_xml* root, FormulaList& formulas, IdList& ids);

  void setNet(const kelvor::ptnet::PTNet* net) { net_ = net; }

 private:
  void failedLine(const std::string& id) const;

  vesk::functions::FunctionParser* parser_;
  std::ostream& out_;
  const kelvor::ptnet::PTNet* net_ = nullptr;
};

}  // namespace kelvor::mcc
