// One parse by a generated reader (flex scanner plus bison grammar with
// process-wide state): its input file, the run itself and the scanner's
// error reports. Whatever way a run ends, the scanner is left ready for the
// next one.
#pragma once

#include <cstdarg>
#include <cstdio>
#include <optional>
#include <string>

#include "common/auxi/ScannerInput.h"
#include "common/exc/Exc.h"
#include "common/formula/reader/ParseArena.h"

namespace vesk::formula {

// The file opened for reading; raises Exc at where with notOpened followed
// by the path when it cannot be.
FILE* openReaderFile(const char* path, const vesk::exc::Exc::FileLine& where, const char* notOpened);

// Formats a scanner's printf-style error report, adds its line and records
// it as a ParseExc at where.
void recordScannerError(ParseFailure& failure, const vesk::exc::Exc::FileLine& where, int line, const char* format,
                        va_list args);

// Raises the failure of a scanner's input (a directory given as file, an
// I/O error; flex reports it through YY_FATAL_ERROR) as a ParseExc at
// where: "<format>: <msg>", " while reading <file>" when a file is read,
// and a line end.
[[noreturn]] void raiseInputFailure(const vesk::exc::Exc::FileLine& where, const char* format, const char* msg,
                                    const std::string& file);

// Polls Ctrl-C and the run-time limit between two tokens. A hit is recorded
// as the parse's failure and answered with true: the scanner then ends the
// parse with its error token.
bool interruptRecorded(ParseFailure& failure);

class ReaderRun {
 public:
  // resetScanner: returns the scanner to its initial state and frees its
  // buffers. file: the input, owned from here on, or nullptr when the text
  // is given to the scanner otherwise.
  ReaderRun(void (*resetScanner)(), ParseFailure& failure, FILE* file = nullptr);
  ~ReaderRun();
  ReaderRun(const ReaderRun&) = delete;
  ReaderRun& operator=(const ReaderRun&) = delete;

  // The parser's result; a failure the scanner recorded is raised first.
  int run(int (*parse)());

 private:
  void (*resetScanner_)();
  ParseFailure& failure_;
  std::optional<vesk::aux::ScannerInput> input_;
};

}  // namespace vesk::formula
