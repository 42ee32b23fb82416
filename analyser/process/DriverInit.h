// Pieces of the driver's initialisation that do not depend on the diagram
// variant: named constants, the constant for infinity, reading the net by
// the suffix of its file name, and the net summary.
#pragma once

#include <memory>
#include <string>

#include "analyser/net/ptnet/PTNetFwd.h"

namespace vesk::andl {
struct Net;
}

namespace vesk::formula {
class NetNames;
}

namespace vesk::functions {
class AbstractFunctionBuilder;
class FunctionParser;
}  // namespace vesk::functions

namespace kelvor::process {

class UnfolderGen;

// "oo" stands for plus infinity in net and formula files.
void registerInfinity(vesk::functions::AbstractFunctionBuilder& builder);

// Handles the option const: "c1=v1,c2=v2,...". Every value is any function
// text; a definition that is not NAME=VALUE ends the run with status 1.
void assignConstantValues(std::string text, vesk::functions::FunctionParser& parser);

// The suffix of a net file, tested case-sensitively in this order.
enum class NetFileKind { apnn, andl, candl, pnml, unsupported };
NetFileKind netFileKind(const std::string& fileName);
// Ends the run (status 1) for a file of no kind read, naming its suffix and
// the suffixes read.
[[noreturn]] void refuseNetFileKind(const std::string& fileName);

// Reads a PNML file into the interchange net and unfolds a coloured one with
// the engine. A file that could not be read completely raises.
std::shared_ptr<vesk::andl::Net> readPnmlFile(const std::string& fileName, const UnfolderGen& engine);
// Reads a coloured ANDL file and unfolds it with the engine; reports the
// numbers of the plain net and the time taken, reading included. A file
// that does not parse ends the run (status 1) with the reader's message and
// the file.
std::shared_ptr<vesk::andl::Net> readCandlFile(const std::string& fileName, const UnfolderGen& engine);

// The names of the net's places and transitions, for the formula readers.
vesk::formula::NetNames netNames(const kelvor::ptnet::PTNet& net);

// "\nNet: <name>\n(NrP: <p>  NrTr: <t> NrArc: <a>)\n\n" on standard output.
void printNetSummary(const kelvor::ptnet::PTNet& net);

}  // namespace kelvor::process
