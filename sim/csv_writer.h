#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "world/exchange_log.h"
#include "world/world.h"

// Writes the balls of a world as CSV rows, through a buffer of its own so
// that a long run costs one write per 64 KiB rather than one per row.
class CsvWriter {
 public:
  explicit CsvWriter(std::FILE* out) : out_(out) {}

  // tick,index,radius,color,x,y,z,vx,vy,vz
  void writeHeader();
  // One row per ball, in list order, as writeBallRows (ball_rows.h) writes
  // them: doubles in the shortest form that reads back to the same bits,
  // the colour as #rrggbb. False once a write of the buffer has failed, so
  // that the caller can stop.
  bool writeBalls(std::uint64_t tick, const World& world);
  // tick,a,b,nx,ny,nz,va,vb,va_after,vb_after
  void writeExchangeHeader();
  // One row per exchange of the tick, in the order the tick made them: the
  // two balls' indices, the unit line of centres from a to b, and the two
  // velocities along it before and after. False once a write has failed.
  bool writeExchanges(std::uint64_t tick, const ExchangeLog& exchanges);
  // Writes out what is buffered and flushes; false if any write failed.
  bool finish();

 private:
  static constexpr std::size_t kCapacity = 1 << 16;
  static constexpr std::size_t kLongestRow = 512;  // far above any exchange row

  void append(const char* text, std::size_t length);
  void appendUnsigned(std::uint64_t value);
  void drain();

  std::FILE* out_;
  bool failed_ = false;
  std::size_t used_ = 0;
  char buffer_[kCapacity];
};
