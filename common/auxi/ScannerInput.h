// The open input file of a generated scanner. Scanners keep process-wide
// state, so every way out of a parse must release it and close the file.
#pragma once

#include <cstdio>

namespace vesk::aux {

class ScannerInput {
 public:
  // release: frees the scanner's (and grammar's) state; called before the
  // file is closed.
  ScannerInput(FILE* file, void (*release)()) : file_(file), release_(release) {}
  ~ScannerInput() {
    release_();
    std::fclose(file_);
  }
  ScannerInput(const ScannerInput&) = delete;
  ScannerInput& operator=(const ScannerInput&) = delete;

 private:
  FILE* file_;
  void (*release_)();
};

}  // namespace vesk::aux
