// The tangible part of the chain as an MRMC transition file, the base name
// followed by ".tra".
#pragma once

#include <string>

#include "analyser/ctmc/engine/RowReplay.h"
#include "analyser/ctmc/export/Export.h"

namespace kelvor::ctmc {

class MRMCExport : public Export {
 public:
  // replay runs the MRMC row sink's job over a block.
  MRMCExport(std::string baseName, FiniteCTMCModel* model, RowReplay replay)
      : Export(std::move(baseName), model), replay(std::move(replay)) {}
  // A chain with immediate, deterministic or scheduled transitions gets no
  // file and a warning; a file that cannot be opened ends the run through
  // ERROR.
  void doExport() override;

 private:
  RowReplay replay;
};

}  // namespace kelvor::ctmc
