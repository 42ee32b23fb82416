#include "analyser/ctmc/export/MRMCExport.h"

#include <fstream>

#include "analyser/ctmc/engine/BasicMRMCExport.h"
#include "common/exc/Messages.h"

namespace kelvor::ctmc {

void MRMCExport::doExport() {
  // Without the vanishing rows the file would be another chain.
  if (model->hasTimelessOrTimed()) {
    WARNING("Export to MRMC not possible because of immediate transitions!\n");
    return;
  }
  const std::string file = path + ".tra";
  std::ofstream os(file, std::ios::out | std::ios::trunc);
  if (!os) ERROR("could not open %s to export to MRMC\n", file.c_str());
  MRMCLines::reset();
  CollectRow<unsigned long>::getRow().clear();
  replay(SubCTMCDescription(model->getTangibleStates(), model->getStochasticTransitions(), vesk::ulist::UList(),
                            vesk::ulist::UList()));
  // The count is that of the lines that follow.
  os << "STATES " << model->getStateIndex().getStateNr() << "\n"
     << "TRANSITIONS " << MRMCLines::lines() << "\n"
     << MRMCLines::getStream().str();
  MRMCLines::reset();
  os.close();
}

}  // namespace kelvor::ctmc
