#include "sim/csv_writer.h"

#include <charconv>
#include <cstring>

#include "sim/ball_rows.h"

void CsvWriter::writeHeader() {
  append(kBallHeader, kBallHeaderLength);
}

bool CsvWriter::writeBalls(std::uint64_t tick, const World& world) {
  // As many whole rows at a time as the buffer has room for.
  const std::size_t count = world.balls.size();
  for (std::size_t from = 0; from < count;) {
    if (kCapacity - used_ < kLongestBallRow) drain();
    const std::size_t room = (kCapacity - used_) / kLongestBallRow;
    const std::size_t to = count - from < room ? count : from + room;
    used_ = std::size_t(writeBallRows(buffer_ + used_, tick, world.balls, from, to) - buffer_);
    from = to;
  }
  return !failed_;
}

void CsvWriter::writeExchangeHeader() {
  static const char kHeader[] = "tick,a,b,nx,ny,nz,va,vb,va_after,vb_after\n";
  append(kHeader, sizeof kHeader - 1);
}

bool CsvWriter::writeExchanges(std::uint64_t tick, const ExchangeLog& exchanges) {
  for (std::size_t i = 0; i < exchanges.count; ++i) {
    const Exchange& exchange = exchanges.entries[i];
    if (kCapacity - used_ < kLongestRow) drain();
    appendUnsigned(tick);
    append(",", 1);
    used_ = std::size_t(writeExchangeFields(buffer_ + used_, exchange) - buffer_);
    append("\n", 1);
  }
  return !failed_;
}

bool CsvWriter::finish() {
  drain();
  // A write that failed inside the stream may leave only its error mark
  // (Windows' C library drops the data), and the flush then succeeds.
  if (std::fflush(out_) != 0 || std::ferror(out_) != 0) failed_ = true;
  return !failed_;
}

void CsvWriter::append(const char* text, std::size_t length) {
  std::memcpy(buffer_ + used_, text, length);
  used_ += length;
}

void CsvWriter::appendUnsigned(std::uint64_t value) {
  used_ = std::size_t(std::to_chars(buffer_ + used_, buffer_ + kCapacity, value).ptr - buffer_);
}

void CsvWriter::drain() {
  // A short write counts as a failure, and the buffer is emptied regardless: the bytes are dropped
  // rather than retried, and later rows still have room.
  if (used_ != 0 && std::fwrite(buffer_, 1, used_, out_) != used_) failed_ = true;
  used_ = 0;
}
