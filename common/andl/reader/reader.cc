/*
 * Finds the first entry of kFormats whose suffix ends the file name and lets that entry's parser
 * fill the reader's own builder. The small parse functions give the differing parser classes one
 * common signature, so a new format needs such a function and a table row.
 */
#include "common/andl/reader/reader.h"

#include <array>

#include "common/andl/format/andl_parser.h"
#include "common/candl/candl_parser.h"
#include "common/exc/Exc.h"
#include "common/pnml/parser.h"
#include "common/prism/parser.h"

namespace vesk::andl {

namespace {

using FormatParser = bool (*)(builder&, const std::string& fileName);

struct Format {
  const char* suffix;
  FormatParser parser;
};

// The parser is a temporary that ends with the call, while the builder it refers to belongs to the
// reader and lives on.
bool parseAndl(builder& b, const std::string& fileName) { return andl_parser(b).parse(fileName); }
bool parseCandl(builder& b, const std::string& fileName) { return vesk::candl::candl_parser(b).parse(fileName); }
bool parsePnml(builder& b, const std::string& fileName) { return vesk::pnml::parser(b).parse(fileName); }
bool parsePrism(builder& b, const std::string& fileName) { return vesk::prism::parser(b).parse(fileName); }

constexpr std::array<Format, 4> kFormats = {{
    {".andl", parseAndl},
    {".candl", parseCandl},
    {".pnml", parsePnml},
    {".prism", parsePrism},
}};

bool endsWith(const std::string& name, const std::string& suffix) {
  // The length test keeps the subtraction from wrapping for short names. "net.candl" does not
  // match ".andl", because its last five characters are "candl".
  return name.size() >= suffix.size() && name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0;
}

}  // namespace

reader::reader() = default;

bool reader::operator()(const std::string& fileName) {
  for (const Format& format : kFormats) {
    if (!endsWith(fileName, format.suffix)) continue;
    return format.parser(builder_, fileName);
  }
  return false;
}

std::shared_ptr<Net> reader::get() const { return builder_.get(); }

}  // namespace vesk::andl
