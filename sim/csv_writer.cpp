/*
 * Formats rows straight into a fixed buffer, which goes to the stream only when another row might
 * not fit, or at finish. The append helpers write at used_ and advance it; the room check at the
 * start of each row has to come before them, since append itself tests nothing. A failed write
 * sets failed_, which stays set, so later calls keep reporting it. finish must come last, or the
 * buffered tail is lost.
 */
#include "sim/csv_writer.h"

#include <charconv>
#include <cstring>

#include "sim/number_text.h"

void CsvWriter::writeHeader() {
  static const char kHeader[] = "tick,index,radius,color,x,y,z,vx,vy,vz\n";
  append(kHeader, sizeof kHeader - 1);
}

bool CsvWriter::writeBalls(std::uint64_t tick, const World& world) {
  static const char kHex[] = "0123456789abcdef";
  for (std::size_t index = 0; index < world.balls.size(); ++index) {
    const Ball& ball = world.balls[index];
    // One check serves the whole row: with fewer than 512 of the 65536 bytes left, the buffer is
    // emptied first, so the appends below have room for any row within kLongestRow.
    if (kCapacity - used_ < kLongestRow) drain();

    appendUnsigned(tick);
    append(",", 1);
    appendUnsigned(index);
    append(",", 1);
    char* end = std::to_chars(buffer_ + used_, buffer_ + kCapacity, ball.radius).ptr;
    used_ = std::size_t(end - buffer_);

    // Packed 0x00BBGGRR, printed red first.
    const char color[] = {',',
                          '#',
                          kHex[(ball.color >> 4) & 0xf],
                          kHex[ball.color & 0xf],
                          kHex[(ball.color >> 12) & 0xf],
                          kHex[(ball.color >> 8) & 0xf],
                          kHex[(ball.color >> 20) & 0xf],
                          kHex[(ball.color >> 16) & 0xf]};
    // A colour of 0x0000ff80 comes out as ",#80ff00"; the array has no terminator, so its full
    // size is text.
    append(color, sizeof color);

    for (double value : {ball.position.x, ball.position.y, ball.position.z, ball.velocity.x,
                         ball.velocity.y, ball.velocity.z}) {
      append(",", 1);
      appendDouble(value);
    }
    append("\n", 1);
  }
  return !failed_;
}

void CsvWriter::writeExchangeHeader() {
  static const char kHeader[] = "tick,a,b,nx,ny,nz,va,vb,va_after,vb_after\n";
  append(kHeader, sizeof kHeader - 1);
}

bool CsvWriter::writeExchanges(std::uint64_t tick, const ExchangeLog& exchanges) {
  // Only the first count entries belong to this tick; the caller sets count to zero before each
  // advance.
  for (std::size_t i = 0; i < exchanges.count; ++i) {
    const Exchange& exchange = exchanges.entries[i];
    if (kCapacity - used_ < kLongestRow) drain();
    appendUnsigned(tick);
    for (std::uint64_t index : {exchange.first, exchange.second}) {
      append(",", 1);
      appendUnsigned(index);
    }
    for (double value :
         {exchange.normal.x, exchange.normal.y, exchange.normal.z, exchange.firstBefore,
          exchange.secondBefore, exchange.firstAfter, exchange.secondAfter}) {
      append(",", 1);
      appendDouble(value);
    }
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

void CsvWriter::appendDouble(double value) {
  // Shortest round-trip form: reading it back gives the same double.
  used_ = std::size_t(writeNumber(buffer_ + used_, buffer_ + kCapacity, value) - buffer_);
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
