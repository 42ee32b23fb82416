/*
 * Parses an ANDL file into a net by running the reader over a net_builder bound to that net;
 * parseANDL does so for a new one.
 */
#include "analyser/net/andl_parser/AndlParser.h"

#include <cstdio>
#include <memory>

#include "analyser/net/andl_parser/net_builder.h"
#include "analyser/net/ptnet/PTNet.h"
#include "common/andl/format/andl_globals.h"
#include "common/andl/format/andl_parser.h"
#include "common/exc/Exc.h"
#include "common/functions/parser/FunctionParser.h"

namespace kelvor::net {

void AndlParser::parse(const std::string& path) {
  // Only probes that the file opens; the reader gets the path, not this handle.
  if (FILE* f = std::fopen(path.c_str(), "r")) {
    std::fclose(f);
  } else {
    throw vesk::exc::Exc(VESK_HERE, "Could not open file " + path);
  }
  andl_LineNr = 1;
  net_builder builder(net_, &parser_->getBuilder(), parser_);
  // Reads the globals when called, so it gives the line reached by then, not 1.
  builder.setPosition([] { return " in the file " + andl_file_name + " on the line " + std::to_string(andl_LineNr); });
  vesk::andl::andl_parser reader(builder);
  reader.parse(path);
}

}  // namespace kelvor::net

namespace kelvor::ptnet {

PTNet* parseANDL(vesk::functions::FunctionParser* parser, const std::string& path) {
  // Frees the net if parse throws; after release the caller owns it.
  auto net = std::make_unique<PTNet>("");
  kelvor::net::AndlParser(net.get(), parser).parse(path);
  return net.release();
}

}  // namespace kelvor::ptnet
