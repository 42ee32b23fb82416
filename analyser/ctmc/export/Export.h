// The chain written out for another tool. Each exporter is used once.
#pragma once

#include <cstdio>
#include <exception>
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

// Removes the file when the scope is left by an exception (Ctrl-C, an
// error): an export cut short leaves no file that looks complete. Made
// before the file's writer, so that the writer is gone first.
class RemovedUnlessFinished {
 public:
  explicit RemovedUnlessFinished(std::string name) : name_(std::move(name)), uncaught_(std::uncaught_exceptions()) {}
  ~RemovedUnlessFinished() {
    if (std::uncaught_exceptions() > uncaught_) std::remove(name_.c_str());
  }
  RemovedUnlessFinished(const RemovedUnlessFinished&) = delete;
  RemovedUnlessFinished& operator=(const RemovedUnlessFinished&) = delete;

 private:
  std::string name_;
  int uncaught_;
};

// The rate of record t as the exports write it: the arithmetic form of a
// mass-action rate, else a copy with the registered functions substituted.
// The caller owns the result.
vesk::functions::Function* exportedRate(FiniteCTMCModel& model, uint32_t t);

}  // namespace kelvor::ctmc
