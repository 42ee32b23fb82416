/*
 * Captures a monotonic start time, which later changes of the system clock cannot shift.
 */
#include "analyser/process/StartUp.h"

const std::chrono::steady_clock::time_point startUp = std::chrono::steady_clock::now();
