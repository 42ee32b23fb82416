/*
 * Prints printf-style errors and warnings to stderr and messages to stdout; an error also ends the
 * process with status 1.
 */
#include "common/exc/Messages.h"

#include <cstdio>
#include <cstdlib>
#include <iostream>

void VERROR(const char* fmt, va_list args) {
  std::cout.flush();
  std::vfprintf(stderr, fmt, args);
  std::cerr.flush();
  std::fflush(stdout);
  std::fflush(stderr);
  // Skips destructors and atexit handlers and need not flush streams, hence the flushes above.
  std::_Exit(1);
}

void ERROR(const char* fmt, ...) {
  va_list args;
  va_start(args, fmt);
  VERROR(fmt, args);
}

void VWARNING(const char* fmt, va_list args) { std::vfprintf(stderr, fmt, args); }

void WARNING(const char* fmt, ...) {
  va_list args;
  va_start(args, fmt);
  VWARNING(fmt, args);
  va_end(args);
}

void VMESSAGE(const char* fmt, va_list args) { std::vfprintf(stdout, fmt, args); }

void MESSAGE(const char* fmt, ...) {
  va_list args;
  va_start(args, fmt);
  VMESSAGE(fmt, args);
  va_end(args);
}
