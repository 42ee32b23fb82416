// One thread per worker, and the first failure of any of them, in worker
// order, rethrown on the calling thread once every thread has been joined.
#pragma once

#include <exception>
#include <thread>
#include <vector>

namespace kelvor::simulation {

// job(w) runs on a thread of its own for w = 0 ... workers - 1.
template <class Job>
void runWorkerThreads(unsigned workers, Job job) {
  std::vector<std::exception_ptr> failures(workers);
  std::vector<std::thread> threads;
  auto joinAll = [&] {
    for (std::thread& t : threads) t.join();
  };
  try {
    for (unsigned w = 0; w < workers; ++w) {
      std::exception_ptr* failure = &failures[w];
      threads.emplace_back([&job, w, failure] {
        try {
          job(w);
        } catch (...) {
          *failure = std::current_exception();
        }
      });
    }
  } catch (...) {
    joinAll();
    throw;
  }
  joinAll();
  for (const std::exception_ptr& f : failures)
    if (f) std::rethrow_exception(f);
}

}  // namespace kelvor::simulation
