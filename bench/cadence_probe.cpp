// Preloaded into the real balls by bench/cadence, to watch its cadence from
// outside: it wraps glutTimerFunc and glutSwapBuffers, times every tick, and
// after BALLS_CADENCE_SECONDS of ticks writes its figures to the file named
// by BALLS_CADENCE_REPORT and ends the process with status 0.
//
// Frame work is the time from the start of the timer callback to the end of
// its buffer swap. The gap is the time from the arming of a timer to its
// firing, which the toolkit makes at least the 40 ms asked for.

#include <GL/glut.h>
#include <dlfcn.h>
#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace {

using Clock = std::chrono::steady_clock;

using TimerFunc = void (*)(unsigned int, void (*)(int), int);
using SwapFunc = void (*)();

TimerFunc realTimerFunc() {
  static const auto real = reinterpret_cast<TimerFunc>(dlsym(RTLD_NEXT, "glutTimerFunc"));
  return real;
}

SwapFunc realSwapBuffers() {
  static const auto real = reinterpret_cast<SwapFunc>(dlsym(RTLD_NEXT, "glutSwapBuffers"));
  return real;
}

double milliseconds(Clock::duration duration) {
  return std::chrono::duration<double, std::milli>(duration).count();
}

double cpuSeconds() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
         static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) * 1e-6;
}

long realtimeNanoseconds() {
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  return now.tv_sec * 1000000000L + now.tv_nsec;
}

struct Cadence {
  void (*callback)(int) = nullptr;  // the program's own timer callback
  long arms = 0;                    // timers armed
  long ticks = 0;                   // timers fired
  bool inTick = false;
  bool swapped = false;      // any frame shown yet
  double firstFrameMs = -1;  // from launch to the end of the first swap
  Clock::time_point armedAt, tickStart, firstTick, lastTick;
  double workSum = 0, workMax = 0;  // frame work, ms
  double workFirst = 0;             // of the first tick
  long workMaxTick = 0;             // the tick, from 1, with the most work
  double gapMin = 1e9, gapSum = 0, gapMax = 0;
  double cpuAtFirstTick = 0;
};

Cadence cadence;

void report() {
  const double seconds =
      std::chrono::duration<double>(cadence.lastTick - cadence.firstTick).count();
  const long timed = cadence.ticks - 1;  // intervals between the first and last tick
  const char* path = std::getenv("BALLS_CADENCE_REPORT");
  std::FILE* out = path != nullptr ? std::fopen(path, "w") : stderr;
  if (out == nullptr) return;
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  std::fprintf(out, "ticks %ld\n", cadence.ticks);
  std::fprintf(out, "arms %ld\n", cadence.arms);
  std::fprintf(out, "ticks_per_second %.4f\n", static_cast<double>(timed) / seconds);
  std::fprintf(out, "work_mean_ms %.4f\n", cadence.workSum / static_cast<double>(cadence.ticks));
  std::fprintf(out, "work_max_ms %.4f\n", cadence.workMax);
  std::fprintf(out, "work_max_tick %ld\n", cadence.workMaxTick);
  std::fprintf(out, "work_first_ms %.4f\n", cadence.workFirst);
  std::fprintf(out, "gap_min_ms %.4f\n", cadence.gapMin);
  std::fprintf(out, "gap_mean_ms %.4f\n", cadence.gapSum / static_cast<double>(timed));
  std::fprintf(out, "gap_max_ms %.4f\n", cadence.gapMax);
  std::fprintf(out, "cpu_seconds_per_tick %.6f\n",
               (cpuSeconds() - cadence.cpuAtFirstTick) / static_cast<double>(timed));
  std::fprintf(out, "peak_rss_kib %ld\n", usage.ru_maxrss);
  std::fprintf(out, "first_frame_ms %.1f\n", cadence.firstFrameMs);
  if (out != stderr) std::fclose(out);
}

void onProbedTimer(int value) {
  const Clock::time_point start = Clock::now();
  const double gap = milliseconds(start - cadence.armedAt);
  if (cadence.ticks == 0) {
    cadence.firstTick = start;
    cadence.cpuAtFirstTick = cpuSeconds();
  }
  ++cadence.ticks;
  cadence.lastTick = start;
  if (cadence.ticks > 1) {  // the first waits also for the window to come up
    cadence.gapSum += gap;
    if (gap < cadence.gapMin) cadence.gapMin = gap;
    if (gap > cadence.gapMax) cadence.gapMax = gap;
  }

  cadence.tickStart = start;
  cadence.inTick = true;
  cadence.callback(value);
  cadence.inTick = false;

  static const double seconds = [] {
    const char* limit = std::getenv("BALLS_CADENCE_SECONDS");
    return limit != nullptr ? std::atof(limit) : 20.0;
  }();
  if (std::chrono::duration<double>(start - cadence.firstTick).count() >= seconds) {
    report();
    std::exit(0);
  }
}

}  // namespace

extern "C" void glutTimerFunc(unsigned int milliseconds, void (*callback)(int), int value) {
  cadence.callback = callback;
  ++cadence.arms;
  cadence.armedAt = Clock::now();
  realTimerFunc()(milliseconds, onProbedTimer, value);
}

extern "C" void glutSwapBuffers() {
  realSwapBuffers()();
  const Clock::time_point end = Clock::now();
  if (!cadence.swapped) {
    cadence.swapped = true;
    const char* launch = std::getenv("BALLS_CADENCE_LAUNCH_NS");
    if (launch != nullptr) {
      cadence.firstFrameMs = static_cast<double>(realtimeNanoseconds() - std::atol(launch)) / 1e6;
    }
  }
  if (cadence.inTick) {
    const double work = milliseconds(end - cadence.tickStart);
    cadence.workSum += work;
    if (work > cadence.workMax) {
      cadence.workMax = work;
      cadence.workMaxTick = cadence.ticks;
    }
    if (cadence.ticks == 1) cadence.workFirst = work;
  }
}
