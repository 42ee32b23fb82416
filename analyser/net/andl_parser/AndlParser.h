// Reads an ANDL file into the net model through the ANDL reader.
#pragma once

#include <string>

#include "analyser/net/ptnet/NetFileParser.h"
#include "analyser/net/ptnet/PTNetFwd.h"

namespace kelvor::net {

class AndlParser : public NetFileParser {
 public:
  using NetFileParser::NetFileParser;

  // Fills the net from the file. A file that cannot be opened raises
  // vesk::exc::Exc; parse and value errors pass through as raised.
  void parse(const std::string& path) override;
};

}  // namespace kelvor::net

namespace kelvor::ptnet {

// A new net (empty name) filled from the ANDL file; the caller owns it.
PTNet* parseANDL(vesk::functions::FunctionParser* parser, const std::string& path);

}  // namespace kelvor::ptnet
