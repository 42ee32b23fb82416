/*
 * Prints a text and flushes it while holding one mutex shared by all callers.
 */
#include "analyser/net/ptnet_order/StdoutWrite.h"

#include <iostream>
#include <mutex>

namespace kelvor::ptnet {

void writeStdout(const std::string& text) {
  static std::mutex lock;
  std::lock_guard<std::mutex> guard(lock);
  std::cout << text << std::flush;
}

}  // namespace kelvor::ptnet
