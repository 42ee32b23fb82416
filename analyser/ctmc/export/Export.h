// The chain written out for another tool. Each exporter is used once.
#pragma once

#include <string>
#include <utility>

#include "analyser/ctmc/chain/FiniteCTMCModel.h"

namespace kelvor::ctmc {

class Export {
 public:
  // The model is not owned and must outlive the exporter.
  Export(std::string path, FiniteCTMCModel* model) : path(std::move(path)), model(model) {}
  Export(const Export&) = delete;
  Export& operator=(const Export&) = delete;
  virtual ~Export() = default;

  virtual void doExport() = 0;

 protected:
  std::string path;
  FiniteCTMCModel* model;
};

// The rate of record t as the exports write it: the arithmetic form of a
// mass-action rate, else a copy with the registered functions substituted.
// The caller owns the result.
vesk::functions::Function* exportedRate(FiniteCTMCModel& model, uint32_t t);

}  // namespace kelvor::ctmc
