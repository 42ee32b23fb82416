// Running a function on a thread of its own with a large stack. The
// diagram operations recurse once per variable, and nets reach hundreds of
// thousands of places: the stack is only reserved, so its size costs
// nothing until it is used.
#pragma once

#include <cstddef>
#include <functional>

namespace vesk::aux {

// What the program's analysis thread reserves.
inline constexpr std::size_t kAnalysisStackBytes = std::size_t{1} << 30;
// What one level of the deepest diagram recursion may take, with room to
// spare for the sanitizer build: 1 GB hold 262,144 levels.
inline constexpr std::size_t kStackPerLevel = 4096;

// Runs f on a new thread whose stack is at least `bytes` and waits for it;
// when no such thread can be made, f runs on the calling thread. f must not
// throw.
void runOnLargeStack(std::size_t bytes, const std::function<void()>& f);

// The bytes of stack left below the caller on the calling thread (0 when
// the thread's stack cannot be told).
std::size_t stackLeft();

}  // namespace vesk::aux
