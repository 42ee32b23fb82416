/*
 * Runs the APNN grammar over a file to fill a net, then checks the rate of each transition.
 * Scanner and grammar share process-wide state, so parse sets those globals before the run, and
 * two parses must not overlap.
 */
#include "analyser/net/apnn_parser/ApnnParser.h"

#include <cstdio>
#include <memory>
#include <string>

#include "analyser/net/andl_parser/RateCheck.h"
#include "analyser/net/apnn_parser/apnn_globals.h"
#include "analyser/net/ptnet/PTNet.h"
#include "common/auxi/ScannerInput.h"
#include "common/exc/Exc.h"
#include "common/functions/parser/FunctionParser.h"

namespace kelvor::net {

void ApnnParser::parse(const std::string& path) {
  FILE* file = std::fopen(path.c_str(), "r");
  if (!file) throw vesk::exc::Exc(VESK_HERE, "Could not open file " + path);
  vesk::aux::ScannerInput input(file, apnn::end);
  apnn_in = file;
  apnn::ptNetToPopulate = net_;
  apnn::externParser = parser_;
  apnn::externBuilder = &parser_->getBuilder();
  // Needs apnn_in to be open already, so it follows the assignments.
  apnn::begin();
  try {
    apnn_parse();
  } catch (const vesk::exc::Exc& e) {
    // Rethrown as a ParseExc, because the message caught here lacks the file and the line.
    throw vesk::exc::ParseExc(
        VESK_HERE, "In file " + path + " in line " + std::to_string(apnn_LineNr) + " ! " + e.getMsg() + "\n");
  }
  // Transitions and places come in any order: the rates once all are read.
  RateChecker rates;
  // Must run while input is in scope: transitionLine knows the lines only until the reader state
  // is released.
  for (const kelvor::ptnet::Trans* t : net_->getTrans()) {
    const std::string fault = rates.fault(t->getFunction(), *net_, *parser_);
    if (fault.empty()) continue;
    throw vesk::exc::ParseExc(VESK_HERE, "In file " + path + " in line " +
                                             std::to_string(apnn::transitionLine(t->getId())) + " ! the rate \"" +
                                             t->getFunction() + "\" of the transition " +
                                             (t->getName().empty() ? t->getId() : t->getName()) + " " + fault + "\n");
  }
}

}  // namespace kelvor::net

namespace kelvor::ptnet {

PTNet* parseAPNN(vesk::functions::FunctionParser* parser, const std::string& path) {
  // The unique_ptr frees the net if parse throws.
  auto net = std::make_unique<PTNet>("");
  kelvor::net::ApnnParser(net.get(), parser).parse(path);
  return net.release();
}

}  // namespace kelvor::ptnet
