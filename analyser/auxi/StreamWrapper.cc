/*
 * Gives printers a stream without their knowing whether it is standard output or a file, the file
 * being opened on first use.
 */
#include "analyser/auxi/StreamWrapper.h"

#include <iostream>
#include <utility>

#include "common/exc/Messages.h"

namespace kelvor::aux {

namespace {

const std::string csvSuffix = ".csv";

bool endsWithCsv(const std::string& name) {
  // The size test comes first because the subtraction would wrap around for a name shorter than
  // the suffix.
  return name.size() >= csvSuffix.size() &&
         name.compare(name.size() - csvSuffix.size(), csvSuffix.size(), csvSuffix) == 0;
}

}  // namespace

StreamWrapper::~StreamWrapper() = default;

std::ostream& StandardStreamWrapper::os() { return std::cout; }

FileStreamWrapper::FileStreamWrapper(std::string fileName, unsigned /*unused*/) : fileName_(std::move(fileName)) {
  if (!endsWithCsv(fileName_)) fileName_ += csvSuffix;
}

FileStreamWrapper::~FileStreamWrapper() {
  if (file_.is_open()) file_.close();
}

std::ostream& FileStreamWrapper::os() {
  if (!opened_) {
    // Set before the attempt, so a failed open is tried and reported once only.
    opened_ = true;
    file_.open(fileName_, std::ios::out | std::ios::trunc);
    if (!file_.is_open()) WARNING("Could not open the file for writing: %s\n", fileName_.c_str());
  }
  return file_;
}

}  // namespace kelvor::aux
