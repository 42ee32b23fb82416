// The initialisation of the analysis: function library, constants, the net
// by its suffix, the driver's checks, the property files and the orderings.
// Included where the analysis is instantiated.
#pragma once

#include <iostream>
#include <optional>
#include <thread>

#include "analyser/net/andl_parser/CommonNetRepr.h"
#include "analyser/net/ptnet_order/OrderingFiles.h"
#include "analyser/process/DriverInit.h"
#include "analyser/process/FormulaFileRead.h"
#include "analyser/process/RSBasedAnalysis.h"
#include "common/andl/Net.h"
#include "common/andl/format/writer.h"
#include "common/auxi/AutoTimer.h"
#include "common/auxi/OutputFile.h"
#include "common/exc/Messages.h"
#include "common/functions/FunctionRegistry.h"
#include "common/functions/builder/AbstractFunctionBuilder.h"
#include "common/functions/parser/FunctionParser.h"

namespace kelvor::process {

namespace detail {

// The file a check writes its findings to, or the error stream. A file
// that cannot be opened is reported, and the findings then go nowhere; a
// write that fails once the file is open ends the run when it closes.
class CheckOutput {
 public:
  explicit CheckOutput(const kelvor::options::BasicOption<std::string>& option) {
    if (!option.hasValue()) return;
    file_.emplace(option.getValue());
    if (!file_->isOpen()) {
      std::cerr << "Could not write to the file: " << option.getValue() << "\n";
      null_ = true;
    }
  }
  std::ostream& stream() {
    if (null_) return nullStream_;
    return file_ ? file_->stream() : std::cerr;
  }

 private:
  std::optional<vesk::aux::OutputFile> file_;
  bool null_ = false;
  std::ostream nullStream_{nullptr};
};

}  // namespace detail

template <class Cfg>
void RSBasedAnalysis<Cfg>::createBuilder() {
  auto choice = kelvor::options::oReg()->getOptionValue<FunctionBuilderOption>("function-representation");
  builder_.reset(choice->getBuilder(vesk::functions::fReg()));
}

template <class Cfg>
void RSBasedAnalysis<Cfg>::createParser() {
  auto choice = kelvor::options::oReg()->getOptionValue<FunctionParserOption>("function-parser");
  parser_.reset(choice->getParser(*builder_));
}

template <class Cfg>
void RSBasedAnalysis<Cfg>::assignConstantValues(std::string text) {
  kelvor::process::assignConstantValues(std::move(text), *parser_);
}

template <class Cfg>
void RSBasedAnalysis<Cfg>::calcM0Marking() {
  m0_ = std::make_unique<Marking>(*net_);
}

template <class Cfg>
bool RSBasedAnalysis<Cfg>::generateOrderings() {
  vesk::aux::AutoTimer timer(std::cout, "", "place and transition orderings generation:", "\n\n");
  auto placeChoice = placeOrder_.getValue();
  auto transChoice = transOrder_.getValue();
  kelvor::ptnet::PlaceOrderingPtr po;
  kelvor::ptnet::TransOrderingPtr to;
  if (!kelvor::ptnet::genOrderings(*placeChoice, *transChoice, *net_, *m0_, std::cerr, po, to)) return false;
  plOrder_ = std::move(po);
  trOrder_ = std::move(to);
  return true;
}

template <class Cfg>
bool RSBasedAnalysis<Cfg>::doInit() {
  createBuilder();
  createParser();
  if (threads_.getValue() == 0) {
    const unsigned hw = std::thread::hardware_concurrency();
    threads_.setValue(hw <= 1 ? 1 : static_cast<int>(hw));
  }
  registerInfinity(*builder_);
  builder_->setImmediateSubstitution(immediateSubstitution_.getValue());
  if (const_.hasValue()) assignConstantValues(const_.getValue());

  const std::string fileName = netFile_.getValue();
  std::shared_ptr<vesk::andl::Net> common;
  switch (netFileKind(fileName)) {
    case NetFileKind::apnn: net_ = readApnnNet(fileName); break;
    case NetFileKind::andl: net_ = readAndlNet(fileName); break;
    case NetFileKind::candl: common = readCandlNet(fileName); break;
    case NetFileKind::pnml: common = readPnmlNet(fileName); break;
    case NetFileKind::unsupported: refuseNetFileKind(fileName);
  }
  if (common) {
    if (exportAndl_.hasValue()) {
      vesk::andl::writer write(common);
      // The writer has told which file failed.
      if (!write(exportAndl_.getValue())) std::exit(1);
      return false;
    }
    net_.reset(kelvor::ptnet::createFromCommonNetRepr(parser_.get(), common));
    common.reset();
  }

  printNetSummary(*net_);
  calcM0Marking();
  if (checkDuplicates_.getValue()) {
    detail::CheckOutput out(writeDuplicates_);
    checkDuplicateIdenticalTransitions(*net_, checkIncidenceOnly_.getValue(), out.stream());
  }
  {
    detail::CheckOutput out(writeMaxUnmarkSiphon_);
    checkMaximalUnmarkedSiphon(*net_, *m0_, out.stream());
  }
  {
    detail::CheckOutput out(writeConstantPlaces_);
    checkConstantPlaces(*net_, *m0_, out.stream());
  }
  // Every failure of the project's kinds while the CTL file is read names
  // the file; the interval reader's syntax errors are texts, which reach
  // the entry point.
  if (ctlFile_.hasValue())
    readOrEnd<vesk::exc::Exc>("ctl", ctlFile_.getValue(), [&] { readCTL(ctlFile_.getValue(), ctlFormulas_); });
  if (mccFile_.hasValue()) readMCC(net_.get(), mccFile_.getValue(), ctlFormulas_, mccIds_);
  if (generateOrderings()) return true;
  refusedValues_ = true;
  return false;
}

}  // namespace kelvor::process
