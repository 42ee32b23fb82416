// The time point at which the program was loaded; the contest time budget
// counts from it. Set during static initialisation, before main runs.
#pragma once

#include <chrono>

extern const std::chrono::steady_clock::time_point startUp;
