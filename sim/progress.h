#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdio>

// How far a long run has got, for someone watching it on a terminal: one
// line, rewritten in place a few times a second with the tick, the share
// done and the time left, and blanked at the end. It writes to its own
// stream (stderr) only, so the run's output is the same with it or without.
class Progress {
 public:
  // For a run of `ticks` ticks, shown on out; when shown is false it writes
  // nothing at all.
  Progress(std::FILE* out, std::uint64_t ticks, bool shown);

  // After tick number `tick` (1, 2, ...). Cheap enough for every tick: the
  // clock is read every kTicksPerCheck ticks, and the line is written at the
  // first reading, with no wait, and then when kInterval has passed since the
  // last line. (The tests rely on that first line, which needs no timing.)
  void update(std::uint64_t tick) {
    if (shown_ && --untilCheck_ == 0) check(tick);
  }

  // Blanks the line, if there is one, and leaves the cursor at its start,
  // ready for the output or an error message.
  void clear();

 private:
  using Clock = std::chrono::steady_clock;
  static constexpr std::uint32_t kTicksPerCheck = 4096;  // a few milliseconds
  static constexpr Clock::duration kInterval = std::chrono::milliseconds(250);
  static constexpr std::size_t kLongestLine = 160;  // far above any real line

  void check(std::uint64_t tick);
  // Writes "\r", then length (below kLongestLine) bytes of text, then
  // spaces over whatever is left of the line shown before.
  void overwrite(const char* text, std::size_t length);

  std::FILE* out_;
  std::uint64_t ticks_;
  bool shown_;
  std::uint32_t untilCheck_ = kTicksPerCheck;
  Clock::time_point start_;
  Clock::time_point lastLine_;
  std::size_t width_ = 0;  // characters of the line shown; 0 if none is
};
