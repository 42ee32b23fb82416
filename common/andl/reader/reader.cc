#include "common/andl/reader/reader.h"

#include <array>

#include "common/andl/format/andl_parser.h"
#include "common/exc/Exc.h"

namespace vesk::andl {

namespace {

struct Format {
  const char* suffix;
  const char* description;
  reader::FormatParser parser;
};

bool parseAndl(builder& b, const std::string& fileName) { return andl_parser(b).parse(fileName); }

std::array<Format, 4>& formats() {
  static std::array<Format, 4> table = {{
      {".andl", "ANDL", parseAndl},
      {".candl", "coloured ANDL", nullptr},
      {".pnml", "PNML", nullptr},
      {".prism", "PRISM", nullptr},
  }};
  return table;
}

bool endsWith(const std::string& name, const std::string& suffix) {
  return name.size() >= suffix.size() && name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0;
}

}  // namespace

reader::reader() = default;

bool reader::operator()(const std::string& fileName) {
  for (const Format& format : formats()) {
    if (!endsWith(fileName, format.suffix)) continue;
    if (!format.parser) {
      throw vesk::exc::Exc(VESK_HERE, "reading " + fileName + ": " + format.description +
                                          " net files are not supported yet");
    }
    return format.parser(builder_, fileName);
  }
  return false;
}

std::shared_ptr<Net> reader::get() const { return builder_.get(); }

void reader::setFormatParser(const std::string& suffix, FormatParser parser) {
  for (Format& format : formats()) {
    if (suffix == format.suffix) {
      format.parser = parser ? std::move(parser) : FormatParser(suffix == ".andl" ? parseAndl : nullptr);
      return;
    }
  }
  throw vesk::exc::Exc(VESK_HERE, "no net format with the suffix " + suffix);
}

}  // namespace vesk::andl
