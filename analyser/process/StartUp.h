// The time point at which the program was loaded; the contest time budget
// counts from it. Defined in the program's main source file.
#pragma once

#include <chrono>

extern const std::chrono::steady_clock::time_point startUp;
