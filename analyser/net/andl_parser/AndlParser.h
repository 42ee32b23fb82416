// Reads an ANDL file into the net model through the ANDL reader.
#pragma once

#include <string>

#include "analyser/net/ptnet/PTNetFwd.h"

namespace vesk::functions {
class FunctionParser;
}

namespace kelvor::net {

class AndlParser {
 public:
  // Neither is owned.
  AndlParser(kelvor::ptnet::PTNet* net, vesk::functions::FunctionParser* parser) : net_(net), parser_(parser) {}
  virtual ~AndlParser();

  // Fills the net from the file. A file that cannot be opened raises
  // vesk::exc::Exc; parse and value errors pass through as raised.
  void parse(const std::string& path);

 private:
  kelvor::ptnet::PTNet* net_;
  vesk::functions::FunctionParser* parser_;
};

}  // namespace kelvor::net

namespace kelvor::ptnet {

// A new net (empty name) filled from the ANDL file; the caller owns it.
PTNet* parseANDL(vesk::functions::FunctionParser* parser, const std::string& path);

}  // namespace kelvor::ptnet
