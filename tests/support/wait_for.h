#pragma once

// Polls a condition that another process makes true, such as the X server
// showing a window, until it holds or the limit passes.

#include <chrono>
#include <thread>

template <typename Predicate>
bool waitFor(Predicate done, std::chrono::steady_clock::duration limit = std::chrono::seconds(10)) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  while (std::chrono::steady_clock::now() < deadline) {
    if (done()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return false;
}
