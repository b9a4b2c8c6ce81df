/*
 * Keeps one status line current by returning to the line's start and writing over it. check lets a
 * new text through only when enough time has passed, overwrite pads a shorter text with blanks,
 * and clear wipes the line. They share width_, the widest text since the last clear; zero means
 * that nothing is on screen.
 */
#include "sim/progress.h"

#include <algorithm>
#include <cinttypes>
#include <cmath>
#include <cstring>

Progress::Progress(std::FILE* out, std::uint64_t ticks, bool shown)
    : out_(out), ticks_(ticks), shown_(shown), start_(Clock::now()) {}

void Progress::check(std::uint64_t tick) {
  untilCheck_ = kTicksPerCheck;
  const Clock::time_point now = Clock::now();
  if (width_ != 0 && now - lastLine_ < kInterval) return;
  lastLine_ = now;

  // The time left at the mean pace so far, in hours (of any number) and the
  // seconds of the hour begun.
  const double elapsed = std::chrono::duration<double>(now - start_).count();
  // Needs 0 < tick <= ticks_, as the subtraction is unsigned. With 250 of 1000 ticks done in 10 s,
  // 10 * 750 / 250 gives 30 s left.
  const double left = elapsed * static_cast<double>(ticks_ - tick) / static_cast<double>(tick);
  const double hours = std::floor(left / 3600);
  const auto seconds = static_cast<unsigned>(std::min(left - hours * 3600, 3599.0));

  char line[kLongestLine];
  const int length = std::snprintf(
      line, sizeof line, "tick %" PRIu64 " of %" PRIu64 ", %.1f%% done, %.0f:%02u:%02u left", tick,
      ticks_, 100 * static_cast<double>(tick) / static_cast<double>(ticks_), hours, seconds / 60,
      seconds % 60);
  // snprintf returns the untruncated length, which can exceed what line holds.
  if (length > 0) overwrite(line, std::min(std::size_t(length), sizeof line - 1));
}

void Progress::clear() {
  if (width_ == 0) return;
  char blank[2 + kLongestLine];
  blank[0] = '\r';
  std::memset(blank + 1, ' ', width_);
  blank[1 + width_] = '\r';
  std::fwrite(blank, 1, 2 + width_, out_);
  std::fflush(out_);
  width_ = 0;
}

void Progress::overwrite(const char* text, std::size_t length) {
  char buffer[1 + kLongestLine];
  buffer[0] = '\r';
  std::memcpy(buffer + 1, text, length);
  const std::size_t blanks = width_ > length ? width_ - length : 0;
  std::memset(buffer + 1 + length, ' ', blanks);
  // One write for the whole line, so that it never shows half drawn.
  std::fwrite(buffer, 1, 1 + length + blanks, out_);
  std::fflush(out_);
  width_ = std::max(width_, length);
}
