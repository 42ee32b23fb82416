// What the readers of net files share: the net they fill and the parser of
// the numbers in the file, neither owned.
#pragma once

#include <string>

#include "analyser/net/ptnet/PTNetFwd.h"

namespace vesk::functions {
class FunctionParser;
}

namespace kelvor::net {

class NetFileParser {
 public:
  NetFileParser(kelvor::ptnet::PTNet* net, vesk::functions::FunctionParser* parser) : net_(net), parser_(parser) {}
  virtual ~NetFileParser() = default;

  virtual void parse(const std::string& path) = 0;

 protected:
  kelvor::ptnet::PTNet* net_;
  vesk::functions::FunctionParser* parser_;
};

}  // namespace kelvor::net
