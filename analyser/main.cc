#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <iostream>
#include <string>

#include "BuildInfo.h"
#include "analyser/process/IddRSBased.h"
#include "analyser/process/StartUp.h"
#include "analyser/process/ZbddRSBased.h"
#include "common/auxi/AutoTimer.h"
#include "common/auxi/Environment.h"
#include "common/auxi/LargeStack.h"
#include "common/exc/Exc.h"
#include "common/exc/Interrupt.h"
#include "common/exc/Messages.h"
#include "common/idd/Idd.h"
#include "common/zbdd/Zbdd.h"

namespace {

void greetings(int argc, char** argv) {
  MESSAGE("\nKelvor %s.\n", KELVOR_BUILD_TEXT);
  MESSAGE("A model checker for Generalized Stochastic Petri nets\n");
  MESSAGE("\nauthors: the Kelvor developers, symbolic state spaces and model checking\n\n");
  MESSAGE("         the Kelvor developers, numerical and simulative analysis\n\n");
  MESSAGE("         the Kelvor developers, net formats and coloured nets\n\n");
  MESSAGE("contact: the Kelvor issue tracker\n\n");
  MESSAGE("called as: ");
  for (int i = 0; i < argc; ++i) MESSAGE("%s ", argv[i]);
  MESSAGE("\n\n");
}

[[noreturn]] void failed() {
  std::cout << "CANNOT_COMPUTE\n" << std::endl;
  std::exit(1);
}

// Drives one analysis object through its stages; the package is shut down
// before the object (and with it its diagram handles) goes.
template <class Analysis, class DD>
void run(int argc, char** argv) {
  Analysis analysis;
  // Left by an exception (Ctrl-C, an error): the package is shut down all
  // the same, so that what its caches hold is given back before the run
  // ends.
  struct ShutDownOnException {
    int uncaught = std::uncaught_exceptions();
    ~ShutDownOnException() {
      if (std::uncaught_exceptions() > uncaught) DD::done();
    }
  } shutDown;
  // A help or explanation request ends the run as asked; everything else
  // that ends it before the analysis is a failure, which scripts must see.
  if (!analysis.registerOptions(analysis.getRegistry())) return;
  if (!analysis.parseOptions(analysis.getRegistry(), argc, argv)) {
    if (analysis.refused()) failed();
    return;
  }
  if (!analysis.checkOptions()) failed();
  if (analysis.doInit()) {
    analysis.doProcess();
    DD::done();
  } else if (analysis.refused()) {
    failed();
  }
}

// Everything but the timer and the Ctrl-C handler runs on the analysis
// thread, whose stack holds the deep recursions of the diagram operations.
void analyse(int argc, char** argv) {
  try {
    greetings(argc, argv);
    if (!vesk::aux::getEnvVar("WITH_BDD").empty())
      run<kelvor::process::ZbddRSBased, vesk::zbdd::Zbdd>(argc, argv);
    else
      run<kelvor::process::IddRSBased, vesk::idd::Idd>(argc, argv);
  } catch (const std::exception& e) {
    std::cerr << e.what() << "\n";
    failed();
  } catch (const std::string& s) {
    std::cerr << s << "\n\n";
    failed();
  } catch (...) {
    std::cerr << "An unexpected error occured\n\n";
    failed();
  }
}

}  // namespace

int main(int argc, char** argv) {
  vesk::aux::AutoTimer runTimer(std::cout, "", "\nTotal processing time: ", "\n\n");
  registerCtrlCHandler();
  vesk::aux::runOnLargeStack(vesk::aux::kAnalysisStackBytes, [&] { analyse(argc, argv); });
  return 0;
}
