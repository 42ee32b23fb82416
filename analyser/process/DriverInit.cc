/*
 * Prepares constants and reads net files for the driver. The constant functions write to two
 * process-wide tables, the registry of constant texts and the function registry. Unfolding a
 * coloured net passes the same function registry to the unfolder, so constants have to be
 * registered before such a net is read. A coloured net goes from the reader through the unfolder
 * and comes back as a plain one.
 */
#include "analyser/process/DriverInit.h"

#include <exception>
#include <iostream>
#include <limits>
#include <memory>
#include <vector>

#include "analyser/const/ConstantsRegistry.h"
#include "analyser/net/andl_parser/RateCheck.h"
#include "analyser/net/ptnet/PTNet.h"
#include "analyser/process/UnfolderGen.h"
#include "common/andl/Net.h"
#include "common/andl/reader/reader.h"
#include "common/auxi/TextHelpers.h"
#include "common/auxi/Timer.h"
#include "common/exc/Exc.h"
#include "common/exc/Messages.h"
#include "common/formula/reader/FormulaNames.h"
#include "common/functions/FunctionRegistry.h"
#include "common/functions/builder/AbstractFunctionBuilder.h"
#include "common/functions/parser/FunctionParser.h"

namespace kelvor::process {

namespace {

// The size test comes first because the subtraction in compare would wrap around for a string
// shorter than the suffix.
bool endsWith(const std::string& s, const std::string& suffix) {
  return s.size() >= suffix.size() && s.compare(s.size() - suffix.size(), suffix.size(), suffix) == 0;
}

}  // namespace

// Enters infinity in both tables. A text already stored for "oo" is kept, while the function is
// registered in either case.
void registerInfinity(vesk::functions::AbstractFunctionBuilder& builder) {
  auto& values = kelvor::constants::getValueRegistry();
  if (values.find("oo") == values.end()) values["oo"] = "INFINITY";
  vesk::functions::fReg().registerFunction("oo",
                                           builder.createConstantFunction(std::numeric_limits<double>::infinity()));
}

void assignConstantValues(std::string text, vesk::functions::FunctionParser& parser) {
  std::vector<std::string> definitions;
  vesk::aux::tokenize(text, definitions, ",");
  auto& values = kelvor::constants::getValueRegistry();
  for (const auto& definition : definitions) {
    std::vector<std::string> pieces;
    vesk::aux::tokenize(definition, pieces, "=");
    // A definition without a value, such as "a", gives one piece and "a=1=2" gives three; both end
    // the run here, before anything is registered for them. Definitions further left have been
    // registered by then.
    if (pieces.size() != 2) ERROR("wrong constant definition %s", definition.c_str());
    const std::string& name = pieces[0];
    const std::string& value = pieces[1];
    // Function texts would read the name as the function's or the number's.
    if (const char* role = vesk::functions::reservedWordRole(name))
      ERROR("%s is %s: the constant %s of --const needs another name\n", name.c_str(), role, name.c_str());
    MESSAGE("constant name  %s value %s;\n", name.c_str(), value.c_str());
    vesk::functions::Function* f = nullptr;
    std::string fault;
    try {
      f = vesk::functions::parseFunctionString(parser, value);
    } catch (const vesk::exc::InterruptExc&) {
      // Handlers are tried in order, so this one has to stand before the general one; otherwise an
      // interrupt would be reported as a bad constant value.
      throw;
    } catch (const vesk::exc::Exc& e) {
      fault = e.getMsg();
    } catch (const std::exception& e) {
      // A place pattern that is no regular expression, say.
      fault = e.what();
    }
    // The parser can fail by returning null or by throwing. Both end here, since f keeps its
    // initial null when the assignment does not complete; fault is empty if nothing was thrown.
    if (f == nullptr)
      ERROR("--const: the value \"%s\" of the constant %s is no function (%s)\n", value.c_str(), name.c_str(),
            kelvor::net::plainMessage(fault).c_str());
    vesk::functions::fReg().registerFunction(name, f);
    if (values.find(name) == values.end()) values[name] = value;
  }
}

// The dot is part of each suffix, so the order of the tests does not matter for "x.candl": its
// last five characters are "candl", not ".andl".
NetFileKind netFileKind(const std::string& fileName) {
  if (endsWith(fileName, ".apnn")) return NetFileKind::apnn;
  if (endsWith(fileName, ".andl")) return NetFileKind::andl;
  if (endsWith(fileName, ".candl")) return NetFileKind::candl;
  if (endsWith(fileName, ".pnml")) return NetFileKind::pnml;
  return NetFileKind::unsupported;
}

void refuseNetFileKind(const std::string& fileName) {
  const std::size_t slash = fileName.find_last_of('/');
  const std::size_t dot = fileName.find_last_of('.');
  // A dot counts only after the last slash. In "nets.v2/model" the dot is at 4 and the slash at 7,
  // so the file has no suffix, not "v2/model".
  const bool suffixed = dot != std::string::npos && (slash == std::string::npos || dot > slash);
  const std::string suffix = suffixed ? "the suffix \"" + fileName.substr(dot) + "\"" : "no suffix";
  ERROR("file format not supported!\n%s has %s; net files are read with the suffixes .andl, .candl, .apnn and .pnml\n",
        fileName.c_str(), suffix.c_str());
}

namespace {

// Fails both when the reader reports an error and when it delivers no net, so callers may use the
// result without a null test. The file name is stored in the net for later use.
std::shared_ptr<vesk::andl::Net> readInterchangeNet(const std::string& fileName) {
  vesk::andl::reader read;
  // A net read only in part must not be analysed as if it were the net.
  if (!read(fileName)) throw vesk::exc::Exc(VESK_HERE, "could not read the net file " + fileName);
  auto net = read.get();
  if (!net) throw vesk::exc::Exc(VESK_HERE, "could not read the net file " + fileName);
  net->file_ = fileName;
  return net;
}

std::shared_ptr<vesk::andl::Net> unfold(std::shared_ptr<vesk::andl::Net> coloured, const UnfolderGen& engine,
                                        const vesk::aux::Timer& timer) {
  // The unfolder takes over the coloured net and lives only in this function; the plain net
  // outlives it through the shared pointer.
  std::unique_ptr<vesk::unfolding::net_unfolder_base> unfolder(
      engine.getUnfolder(std::move(coloured), vesk::functions::fReg()));
  (*unfolder)(false, false);
  auto plain = unfolder->result();
  // Entries of transitions_ can be null, so the size of the vector could exceed the number of
  // transitions printed.
  unsigned transitions = 0;
  for (const auto& t : plain->transitions_)
    if (t) ++transitions;
  std::cout << "\nUnfolding complete |P|=" << plain->places_.size() << "|T|=" << transitions
            << "|A|=" << plain->nrArcs() << "\n";
  std::cout << "Time for unfolding: " << timer << "\n";
  return plain;
}

}  // namespace

std::shared_ptr<vesk::andl::Net> readPnmlFile(const std::string& fileName, const UnfolderGen& engine) {
  auto net = readInterchangeNet(fileName);
  if (net->type_ != vesk::andl::NetType::colpn) return net;
  // Started after reading, so for PNML the time printed covers the unfolding alone. A net that is
  // not coloured returns above without any report.
  const vesk::aux::Timer timer;
  return unfold(std::move(net), engine, timer);
}

std::shared_ptr<vesk::andl::Net> readCandlFile(const std::string& fileName, const UnfolderGen& engine) {
  // Started before reading, unlike in readPnmlFile, so the time printed includes parsing. The net
  // is unfolded without a look at its type.
  const vesk::aux::Timer timer;
  std::shared_ptr<vesk::andl::Net> coloured;
  try {
    coloured = readInterchangeNet(fileName);
  } catch (const vesk::exc::ParseExc& e) {
    // Once, with the file: the reader's message names the line and token.
    ERROR("%s in the file %s\n", kelvor::net::plainMessage(e.getMsg()).c_str(), fileName.c_str());
  }
  return unfold(std::move(coloured), engine, timer);
}

vesk::formula::NetNames netNames(const kelvor::ptnet::PTNet& net) {
  return vesk::formula::NetNames::of(net.getPlaces(), net.getTrans());
}

void printNetSummary(const kelvor::ptnet::PTNet& net) {
  // The cast matches the %u in the format; a size_t passed there would have the wrong width on
  // 64-bit platforms.
  const auto arcs = static_cast<unsigned>(net.getPTArcs().size() + net.getTPArcs().size());
  MESSAGE("\nNet: %s\n(NrP: %u  NrTr: %u NrArc: %u)\n\n", net.getName().c_str(), net.getNrPlaces(), net.getNrTrans(),
          arcs);
}

}  // namespace kelvor::process
