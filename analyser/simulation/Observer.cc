/*
 * Helpers for observers that write result files: cutting a file name to its base, holding a
 * temporary file for the lifetime of an object, and writing a gnuplot script. The script plots a
 * .dat file named after the same base, which has to be written separately.
 */
#include "analyser/simulation/Observer.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <ostream>
#include <vector>

namespace kelvor::simulation::analysis {

Observer::~Observer() = default;

std::string baseName(const std::string& name) {
  const size_t slash = name.find_last_of('/');
  const size_t dot = name.find_last_of('.');
  // In "runs.1/trace" the last dot belongs to the directory, so the name stays whole, while
  // "runs.1/trace.csv" becomes "runs.1/trace".
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return name;
  // A leading dot names a hidden file, not an extension.
  if (dot == (slash == std::string::npos ? 0 : slash + 1)) return name;
  return name.substr(0, dot);
}

ScratchFile::ScratchFile(const std::string& name) {
  // mkstemp replaces the six X in place, so it needs a writable, null-terminated buffer.
  std::vector<char> pattern(name.begin(), name.end());
  for (char c : std::string(".tmpXXXXXX")) pattern.push_back(c);
  pattern.push_back('\0');
  const int fd = mkstemp(pattern.data());
  if (fd < 0) {
    out_.setstate(std::ios::failbit);
    // path_ stays empty here, so the destructor removes nothing.
    return;
  }
  close(fd);
  path_ = pattern.data();
  out_.open(path_, std::ios::out | std::ios::trunc);
}

ScratchFile::~ScratchFile() {
  if (out_.is_open()) out_.close();
  if (!path_.empty()) std::remove(path_.c_str());
}

std::ifstream ScratchFile::reopen() {
  // Closing flushes what is still buffered, so the reader sees the whole content.
  out_.close();
  return std::ifstream(path_);
}

void writeSurfaceScript(const std::string& file, const std::string& base, const std::string& xlabel,
                        const std::string& xrange, double lastTime) {
  std::ofstream os(file, std::ios::out | std::ios::trunc);
  os << "set hidden3d\n"
     << "set isosamples 40\n"
     << "set title '" << base << "'\n"
     << "set xlabel '" << xlabel << "'\n"
     << "set ylabel 'time'\n"
     << "set zlabel 'probability'\n"
     << "set xrange [" << xrange << "]\n"
     << "set yrange [0:" << lastTime << "]\n"
     << "set zrange [0:" << 1 << "]\n"
     << "set ytics " << lastTime / 10 << "\n"
     << "set view 35,120,0.94,1.25\n"
     << "set datafile separator \",\"\n"
     << "splot '" << base << ".dat' matrix nonuniform title '' with lines\n"
     << "set output '" << base << ".eps'\n"
     << "set terminal postscript eps\n"
     << "replot\n"
     << "quit\n";
}

}  // namespace kelvor::simulation::analysis
