#include "analyser/ctmc/export/MRMCExport.h"

#include <cstdio>

#include "analyser/ctmc/engine/BasicMRMCExport.h"
#include "common/auxi/OutputFile.h"
#include "common/exc/Messages.h"

namespace kelvor::ctmc {

void MRMCExport::doExport() {
  // Without the vanishing rows the file would be another chain.
  if (model->hasTimelessOrTimed()) {
    WARNING("Export to MRMC not possible because of immediate transitions!\n");
    return;
  }
  const std::string file = path + ".tra";
  MRMCLines::reset();
  CollectRow<unsigned long>::getRow().clear();
  // The rows before the file: a Ctrl-C in the replay ends the run through
  // the job's error report, which unwinds nothing, and must leave neither
  // an empty file that looks like a chain without transitions nor the file
  // of an earlier run.
  std::remove(file.c_str());
  replay(SubCTMCDescription(model->getTangibleStates(), model->getStochasticTransitions(), vesk::ulist::UList(),
                            vesk::ulist::UList()));
  const RemovedUnlessFinished guard(file);
  vesk::aux::OutputFile out(file);
  if (!out.isOpen()) ERROR("could not open %s to export to MRMC\n", file.c_str());
  std::ostream& os = out.stream();
  // The count is that of the lines that follow.
  os << "STATES " << model->getStateIndex().getStateNr() << "\n"
     << "TRANSITIONS " << MRMCLines::lines() << "\n"
     << MRMCLines::getStream().str();
  MRMCLines::reset();
  out.close();
}

}  // namespace kelvor::ctmc
