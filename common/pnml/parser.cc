/*
 * Reads one PNML file: the XML parser builds the tree, the root is checked, and a single visitor
 * call passes the net to builder_. The shared tables of the visitor are valid only within that
 * call.
 */
#include "common/pnml/parser.h"

#include <exception>
#include <iostream>

#include "common/andl/builder.h"
#include "common/exc/Exc.h"
#include "common/pnml/midi_xml_visitor.h"
#include "common/xml/xml_parser.h"

namespace vesk::pnml {

parser::~parser() = default;

namespace {

// The transitions and arcs of one file are known only while that file is
// read.
class TransitionTable {
 public:
  // Clearing at the start as well keeps entries made outside such a scope away from this file.
  explicit TransitionTable(const std::string& fileName) {
    lookupTrans.clear();
    pendingArcs.clear();
    currentFile = fileName;
  }
  ~TransitionTable() {
    lookupTrans.clear();
    pendingArcs.clear();
    currentFile.clear();
  }
  TransitionTable(const TransitionTable&) = delete;
  TransitionTable& operator=(const TransitionTable&) = delete;
};

}  // namespace

bool parser::parse(const std::string& fileName) {
  vesk::xml::xml_parser xml;
  // Stands before the try block, so an XML failure goes to the caller without the message printed
  // below.
  xml.parse(fileName);
  std::cout << "parse successfull" << std::endl;
  try {
    const vesk::xml::midi_xml& root = *xml.get();
    // Anything else would describe no net and still report success.
    if (root.name != "pnml") {
      throw vesk::exc::ParseExc(VESK_HERE,
                                "PNML: the root element of " + fileName + " is '" + root.name + "', not 'pnml'");
    }
    // Lives inside the try block, so unwinding empties the tables before a handler runs.
    TransitionTable table(fileName);
    const midi_xml_visitor visitor(builder_);
    visitor(root);
    std::cout << "net created successfully" << std::endl;
    return true;
  } catch (const std::exception& e) {
    std::cerr << "An error accoured: " << e.what() << "\n\n";
    // Rethrows the original object, so callers can still catch ParseExc by its type.
    throw;
  } catch (...) {
    std::cerr << "An unexpected error occured\n\n";
    throw;
  }
}

}  // namespace vesk::pnml
