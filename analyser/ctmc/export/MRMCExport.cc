#include "analyser/ctmc/export/MRMCExport.h"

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
  const RemovedUnlessFinished guard(file);
  vesk::aux::OutputFile out(file);
  if (!out.isOpen()) ERROR("could not open %s to export to MRMC\n", file.c_str());
  std::ostream& os = out.stream();
  MRMCLines::reset();
  CollectRow<unsigned long>::getRow().clear();
  replay(SubCTMCDescription(model->getTangibleStates(), model->getStochasticTransitions(), vesk::ulist::UList(),
                            vesk::ulist::UList()));
  // The count is that of the lines that follow.
  os << "STATES " << model->getStateIndex().getStateNr() << "\n"
     << "TRANSITIONS " << MRMCLines::lines() << "\n"
     << MRMCLines::getStream().str();
  MRMCLines::reset();
  out.close();
}

}  // namespace kelvor::ctmc
