// A result file the program writes. Output is buffered, so a full disk or a
// failing device shows only when the buffer goes out: closing flushes and
// checks, and a write that failed ends the run through ERROR naming the
// file. Whether the file could be opened is the caller's to report.
#pragma once

#include <fstream>
#include <ostream>
#include <string>

namespace vesk::aux {

class OutputFile {
 public:
  // Creates or truncates the file.
  explicit OutputFile(std::string name);
  // Closes as close() does, unless an exception is leaving the scope that
  // made the file: the run ends through that exception then.
  ~OutputFile();
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;

  bool isOpen() const { return file_.is_open(); }
  std::ostream& stream() { return file_; }
  const std::string& name() const { return name_; }

  // Flushes and closes an open file. A write that failed since opening
  // writes "Could not finish writing to the file: " and the name on the
  // error stream and ends the run with status 1.
  void close();

 private:
  std::string name_;
  std::ofstream file_;
  int uncaught_;
};

}  // namespace vesk::aux
