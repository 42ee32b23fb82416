// Output targets of the vector printers: standard output or a CSV file.
#pragma once

#include <fstream>
#include <ostream>
#include <string>

namespace kelvor::aux {

class StreamWrapper {
 public:
  StreamWrapper() = default;
  StreamWrapper(const StreamWrapper&) = delete;
  StreamWrapper& operator=(const StreamWrapper&) = delete;

  virtual std::ostream& os() = 0;
  virtual ~StreamWrapper();
};

class StandardStreamWrapper : public StreamWrapper {
 public:
  std::ostream& os() override;
};

// The name gets ".csv" appended unless it already ends so (case-sensitive).
// The file is made when its stream is first asked for, so a run that writes
// nothing to it leaves no empty file behind. A file that cannot be opened is
// reported as a warning; the stream then stays failed and writes to it have
// no effect.
class FileStreamWrapper : public StreamWrapper {
 public:
  // The second argument is not used.
  FileStreamWrapper(std::string fileName, unsigned unused);
  ~FileStreamWrapper() override;

  std::ostream& os() override;

 private:
  std::string fileName_;
  bool opened_ = false;
  std::ofstream file_;
};

}  // namespace kelvor::aux
