// Fatal, warning and informational output, printf style. None adds a line end.
#pragma once

#include <cstdarg>

// Writes to the error stream, flushes both streams and ends the process with
// status 1 without unwinding or running static destructors, so it is safe
// while other threads still run.
[[noreturn]] void ERROR(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
[[noreturn]] void VERROR(const char* fmt, va_list args);

void WARNING(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
void VWARNING(const char* fmt, va_list args);

void MESSAGE(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
void VMESSAGE(const char* fmt, va_list args);
