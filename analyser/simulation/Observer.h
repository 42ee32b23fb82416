// The observers of the simulative analyses: each is handed the store at the
// time points the analysis reports and turns the snapshots into a result.
#pragma once

#include <fstream>
#include <string>

#include "analyser/simulation/AnalysisNode.h"

namespace kelvor::simulation::analysis {

class Observer {
 public:
  virtual ~Observer();
  virtual void operator()(double time, const Store& states) = 0;
};

// The name without its extension: cut at the last "." of the file name,
// never inside a directory part.
std::string baseName(const std::string& name);

// A file created exclusively next to the given name, deleted by the
// destructor. The stream is failed when no file could be created.
class ScratchFile {
 public:
  explicit ScratchFile(const std::string& name);
  ~ScratchFile();
  ScratchFile(const ScratchFile&) = delete;
  ScratchFile& operator=(const ScratchFile&) = delete;

  std::ofstream& out() { return out_; }
  // Closes the writing stream and opens the file for reading.
  std::ifstream reopen();
  const std::string& path() const { return path_; }

 private:
  std::string path_;
  std::ofstream out_;
};

// The gnuplot script of a distribution over time; xrange is the text
// between "set xrange [" and "]".
void writeSurfaceScript(const std::string& file, const std::string& base, const std::string& xlabel,
                        const std::string& xrange, double lastTime);

}  // namespace kelvor::simulation::analysis
