/*
 * Runs a function on a new thread with a stack of the requested size and waits for it, and
 * measures how much stack the current thread has left. If the thread cannot be set up, the
 * function runs on the caller's stack instead.
 */
#include "common/auxi/LargeStack.h"

#include <pthread.h>

#include <cstdint>

namespace vesk::aux {

namespace {

void* trampoline(void* arg) {
  (*static_cast<const std::function<void()>*>(arg))();
  return nullptr;
}

}  // namespace

void runOnLargeStack(std::size_t bytes, const std::function<void()>& f) {
  pthread_attr_t attr;
  pthread_t thread;
  bool started = false;
  if (pthread_attr_init(&attr) == 0) {
    started = pthread_attr_setstacksize(&attr, bytes) == 0 &&
              pthread_create(&thread, &attr, trampoline, const_cast<std::function<void()>*>(&f)) == 0;
    pthread_attr_destroy(&attr);
  }
  if (!started) {
    f();
    return;
  }
  // Waiting here keeps f alive while the thread uses it through a plain pointer.
  pthread_join(thread, nullptr);
}

std::size_t stackLeft() {
  pthread_attr_t attr;
  if (pthread_getattr_np(pthread_self(), &attr) != 0) return 0;
  void* low = nullptr;
  std::size_t size = 0;
  const bool known = pthread_attr_getstack(&attr, &low, &size) == 0;
  pthread_attr_destroy(&attr);
  if (!known) return 0;
  // The stack grows down towards low.
  const char here = 0;
  const auto top = reinterpret_cast<std::uintptr_t>(&here);
  const auto bottom = reinterpret_cast<std::uintptr_t>(low);
  // A result of 0 can also mean that the stack bounds are unknown.
  return top > bottom ? top - bottom : 0;
}

}  // namespace vesk::aux
