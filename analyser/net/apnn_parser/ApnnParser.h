// Reads an APNN file into the net model.
#pragma once

#include <string>

#include "analyser/net/ptnet/NetFileParser.h"
#include "analyser/net/ptnet/PTNetFwd.h"

namespace kelvor::net {

class ApnnParser : public NetFileParser {
 public:
  using NetFileParser::NetFileParser;

  // Fills the net from the file. A file that cannot be opened raises
  // vesk::exc::Exc; a failure while evaluating a number raises
  // vesk::exc::ParseExc naming the file and line; lexical, syntax and net
  // errors end the run with status 1.
  void parse(const std::string& path) override;
};

}  // namespace kelvor::net

namespace kelvor::ptnet {

// A new net (empty name) filled from the APNN file; the caller owns it.
PTNet* parseAPNN(vesk::functions::FunctionParser* parser, const std::string& path);

}  // namespace kelvor::ptnet
