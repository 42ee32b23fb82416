#include "common/andl/reader/reader.h"

#include <array>

#include "common/andl/format/andl_parser.h"
#include "common/exc/Exc.h"
#include "common/pnml/parser.h"
#include "common/prism/parser.h"

namespace vesk::andl {

namespace {

using FormatParser = bool (*)(builder&, const std::string& fileName);

struct Format {
  const char* suffix;
  const char* description;
  FormatParser parser;
};

bool parseAndl(builder& b, const std::string& fileName) { return andl_parser(b).parse(fileName); }
bool parsePnml(builder& b, const std::string& fileName) { return vesk::pnml::parser(b).parse(fileName); }
bool parsePrism(builder& b, const std::string& fileName) { return vesk::prism::parser(b).parse(fileName); }

constexpr std::array<Format, 4> kFormats = {{
    {".andl", "ANDL", parseAndl},
    {".candl", "coloured ANDL", nullptr},
    {".pnml", "PNML", parsePnml},
    {".prism", "PRISM", parsePrism},
}};

bool endsWith(const std::string& name, const std::string& suffix) {
  return name.size() >= suffix.size() && name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0;
}

}  // namespace

reader::reader() = default;

bool reader::operator()(const std::string& fileName) {
  for (const Format& format : kFormats) {
    if (!endsWith(fileName, format.suffix)) continue;
    if (!format.parser) {
      throw vesk::exc::Exc(VESK_HERE,
                           "reading " + fileName + ": " + format.description + " net files are not supported yet");
    }
    return format.parser(builder_, fileName);
  }
  return false;
}

std::shared_ptr<Net> reader::get() const { return builder_.get(); }

}  // namespace vesk::andl
