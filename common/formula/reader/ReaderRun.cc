/*
 * Brackets one run of a generated parser: the scanner is reset before and after, and failures met
 * inside are stored instead of thrown, then raised once the parser has returned. The file helpers
 * and the error formatting serve the same run.
 */
#include "common/formula/reader/ReaderRun.h"

#include <string>

#include "common/exc/Interrupt.h"

namespace vesk::formula {

FILE* openReaderFile(const char* path, const vesk::exc::Exc::FileLine& where, const char* notOpened) {
  FILE* file = std::fopen(path, "r");
  if (file == nullptr) throw vesk::exc::Exc(where, std::string(notOpened) + path);
  return file;
}

void recordScannerError(ParseFailure& failure, const vesk::exc::Exc::FileLine& where, int line, const char* format,
                        va_list args) {
  char buffer[512];
  // Reports longer than 511 characters are cut here; the line number is appended afterwards and so
  // survives.
  std::vsnprintf(buffer, sizeof buffer, format, args);
  failure.record(std::make_exception_ptr(
      vesk::exc::ParseExc(where, std::string(buffer) + " (line: " + std::to_string(line) + ")")));
}

void raiseInputFailure(const vesk::exc::Exc::FileLine& where, const char* format, const char* msg,
                       const std::string& file) {
  std::string text = std::string(format) + ": " + msg;
  if (!file.empty()) text += " while reading " + file;
  throw vesk::exc::ParseExc(where, text + "\n");
}

bool interruptRecorded(ParseFailure& failure) {
  try {
    VESK_POLL_INTERRUPT();
    return false;
  } catch (...) {
    // Storing the exception keeps it from unwinding through the generated scanner.
    failure.record(std::current_exception());
    return true;
  }
}

ReaderRun::ReaderRun(void (*resetScanner)(), ParseFailure& failure, FILE* file)
    : resetScanner_(resetScanner), failure_(failure) {
  // Owned before anything can fail, so the file is closed on every way out.
  if (file != nullptr) input_.emplace(file, resetScanner);
  failure_.clear();
  resetScanner_();
}

ReaderRun::~ReaderRun() {
  // With a file, input_ releases the scanner and closes the file after this.
  if (!input_) resetScanner_();
  failure_.clear();
}

int ReaderRun::run(int (*parse)()) {
  const int rc = parse();
  // A recorded failure wins over rc, which would only tell that the parse stopped, not why.
  failure_.rethrowIfAny();
  return rc;
}

}  // namespace vesk::formula
