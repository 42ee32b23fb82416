/*
 * Ties the end of the file object's life to a checked close, so lost output cannot pass unnoticed.
 */
#include "common/auxi/OutputFile.h"

#include <exception>
#include <utility>

#include "common/exc/Messages.h"

namespace vesk::aux {

OutputFile::OutputFile(std::string name)
    : name_(std::move(name)), file_(name_, std::ios::out | std::ios::trunc), uncaught_(std::uncaught_exceptions()) {}

OutputFile::~OutputFile() {
  // Compared with the count at construction, not with zero, so an object made during another
  // exception's unwinding still closes.
  if (std::uncaught_exceptions() > uncaught_) return;
  close();
}

void OutputFile::close() {
  if (!file_.is_open()) return;
  file_.flush();
  const bool written = static_cast<bool>(file_);
  file_.close();
  if (!written || file_.fail()) ERROR("Could not finish writing to the file: %s\n", name_.c_str());
}

}  // namespace vesk::aux
