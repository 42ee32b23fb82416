/*
 * Runs the process-wide scanner and grammar over one file and takes over the tree they leave in
 * ptRoot. Failures after opening the file are rethrown with the file name and line in front.
 */
#include "common/xml/xml_parser.h"

#include <cstdio>
#include <string>

#include "common/auxi/ScannerInput.h"
#include "common/exc/Exc.h"
#include "common/xml/xml_globals.h"

namespace vesk::xml {

void xml_parser::parse(const std::string& fileName) {
  FILE* file = std::fopen(fileName.c_str(), "r");
  if (!file) throw vesk::exc::Exc(VESK_HERE, "Could not open file " + fileName);
  vesk::aux::ScannerInput input(file, [] {
    xml_end();
    ptRoot.reset();
  });
  xml_begin(file);
  // The line number is read when the lambda is called, so it tells where the parse stopped.
  auto where = [&fileName] { return "In file " + fileName + " in line " + std::to_string(xml_LineNr) + " ! "; };
  int result = 1;
  try {
    result = xml_parse();
  } catch (const vesk::exc::ParseExc& e) {
    // A ParseExc keeps its own message behind the position; other exceptions are reduced to the
    // position alone.
    throw vesk::exc::ParseExc(VESK_HERE, where() + e.getMsg() + "\n");
  } catch (...) {
    throw vesk::exc::ParseExc(VESK_HERE, where());
  }
  // A grammar that gave up is a failed parse, never a silent empty tree.
  if (result != 0 || !ptRoot) {
    const std::string why = xml_error_message.empty() ? "XML: incomplete document\n" : xml_error_message;
    throw vesk::exc::ParseExc(VESK_HERE, where() + why + "\n");
  }
  // Only a successful parse gets here, and the move leaves ptRoot null.
  root_ = std::move(ptRoot);
}

}  // namespace vesk::xml
