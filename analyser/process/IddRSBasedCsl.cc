// The numerical CSL procedure of the stochastic variant: the names check of
// the formulas, and the choice between the checkers and the MRMC export.
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "analyser/csl/checker/CslMRMCExport.h"
#include "analyser/csl/checker/CslModelChecker.h"
#include "analyser/csl/checker/CslNamesCheck.h"
#include "analyser/csl/checker/RunCslChecker.h"
#include "analyser/ctl/checker/CtlStep.h"
#include "analyser/process/IddRSBased.h"
#include "common/exc/Messages.h"

namespace kelvor::process {

namespace {

using NetDD = RSBasedPTNetIddCfg::NetDD;

// The name as one word of the script: quoted unless it is plainly safe.
std::string shellWord(const std::string& s) {
  const bool plain = !s.empty() && std::all_of(s.begin(), s.end(), [](char c) {
    return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '.' || c == '_' || c == '-';
  });
  if (plain) return s;
  std::string quoted = "'";
  for (char c : s) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

}  // namespace

void IddRSBased::checkCSLNames(bool onDiagrams) {
  const vesk::functions::FunctionRegistry& registry = builder_->registry();
  const auto isPlace = [this](const std::string& name) { return net_->findPlaceByName(name) != nullptr; };
  std::vector<std::string> places;
  for (const auto* p : net_->getPlaces()) places.push_back(p->getName());
  std::sort(places.begin(), places.end());
  for (const auto& f : cslFormulas_) {
    // A formula over unknown names cannot be checked or exported.
    const bool known =
        onDiagrams ? kelvor::csl::CslModelChecker<NetDD, vesk::il::ILFormula>::namesCheck_(f, std::cout, registry)
                   : kelvor::csl::atomsNameKnownPlaces(f, isPlace, registry);
    if (!known) ERROR("unknown names in the CSL formula %s\n", f.getRep()->toString().c_str());
    const std::string pattern = kelvor::csl::unmatchablePattern(f, places, registry);
    if (!pattern.empty()) ERROR("%s, in the CSL formula %s\n", pattern.c_str(), f.getRep()->toString().c_str());
    // Only the simulation reads bounds on the marking of a run.
    const std::string bound = onDiagrams ? kelvor::csl::boundWithoutValue(f, isPlace, registry) : std::string();
    if (!bound.empty()) ERROR("%s, in the CSL formula %s\n", bound.c_str(), f.getRep()->toString().c_str());
  }
}

void IddRSBased::modelCheckingCSL(VectorPrinter& printer) {
  const std::shared_ptr<ReachAlgoGen> choice = ctlRsAlgorithm_.getValue();
  NetDD& netDD = netDDs_->forChoice(*choice);
  // Nets with immediate or timed transitions are always checked, on the chain.
  if (kelvor::csl::checksOnChain(*chain_) || !exportMrmc_.hasValue()) {
    kelvor::csl::runCslChecker(*chain_, netDD, *choice, rs_, *linSolver_.getValue(), printer,
                               static_cast<unsigned>(threads_.getValue()), steadyComplete_.getValue(), cslFormulas_);
    return;
  }

  if (!mrmcFormulas_) renderMrmcFormulas();
  writeMrmcFormulas();
}

bool IddRSBased::exportsCslToMrmc() const {
  return exportMrmc_.hasValue() && cslFile_.hasValue() && !kelvor::csl::checksOnChain(*chain_);
}

void IddRSBased::renderMrmcFormulas() {
  checkCSLNames(true);
  const std::shared_ptr<ReachAlgoGen> choice = ctlRsAlgorithm_.getValue();
  NetDD& netDD = netDDs_->forChoice(*choice);
  std::ostringstream in, lab, txt, rew;
  kelvor::ctl::CtlStepSetup<NetDD> setup(*choice, netDD, 100, rs_);
  kelvor::csl::CslMRMCExport writer(*chain_, *linSolver_.getValue(), setup.algorithm(), std::cout, in, lab, rew, txt);
  writer.exportFormulas(cslFormulas_);
  mrmcFormulas_ = MrmcFormulaFiles{in.str(), lab.str(), txt.str(), rew.str(), writer.rewardsWritten()};
}

void IddRSBased::writeMrmcFormulas() {
  const std::string base = exportMrmc_.getValue();
  const std::string names[] = {base + ".in", base + ".lab", base + ".txt", base + ".rew", base + ".sh"};
  const std::string* texts[] = {&mrmcFormulas_->in, &mrmcFormulas_->lab, &mrmcFormulas_->txt, &mrmcFormulas_->rew};
  // An export that ends early leaves none of the files it wrote.
  std::vector<std::string> written{base + ".tra"};
  const auto fail = [&](const std::string& what) {
    for (const std::string& n : written) std::remove(n.c_str());
    WARNING("%s\n", what.c_str());
    ERROR("could not export to MRMC");
  };
  for (int i = 0; i < 4; ++i) {
    std::ofstream out(names[i]);
    if (!out.is_open()) fail("could not open " + names[i]);
    written.push_back(names[i]);
    if (!(out << *texts[i]) || !out.flush()) fail("could not write " + names[i]);
  }
  std::ofstream sh(names[4]);
  if (!sh.is_open()) {
    WARNING("could not open %s: the MRMC script is not written\n", names[4].c_str());
    return;
  }
  const bool rewards = mrmcFormulas_->rewards;
  const std::string f = shellWord(base.substr(base.find_last_of('/') + 1));
  // MRMC's logics: csl without reward file, csrl with one (it has no
  // other way to read rewards).
  sh << "#!/bin/sh\n"
     << "'time' mrmc " << (rewards ? "csrl " : "csl ") << f << ".tra " << f << ".lab "
     << (rewards ? f + ".rew " : std::string()) << " < "
     << "$1 \n";
  if (!sh.flush()) WARNING("could not write %s\n", names[4].c_str());
}

}  // namespace kelvor::process
