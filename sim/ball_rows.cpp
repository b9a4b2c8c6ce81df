/*
 * Formats balls and exchanges as comma-separated text straight into a buffer that the caller owns.
 * The helpers write at a cursor and return the position just past their output, so calls chain and
 * the final cursor gives the length. The caller must reserve the room beforehand, as CsvWriter
 * does by draining its buffer first.
 */
#include "sim/ball_rows.h"

#include <charconv>
#include <cstring>

#include "sim/number_text.h"

const char kBallHeader[] = "tick,index,radius,color,x,y,z,vx,vy,vz\n";
// Less one for the terminating NUL, which must not reach the output.
const std::size_t kBallHeaderLength = sizeof kBallHeader - 1;

namespace {

// Room enough for any number that the rows write.
constexpr std::size_t kNumberRoom = 32;

char* put(char* at, char c) {
  *at = c;
  return at + 1;
}

// A 64-bit value has at most 20 digits, so it fits kNumberRoom and the error code can go unread.
char* putUnsigned(char* at, std::uint64_t value) {
  return std::to_chars(at, at + kNumberRoom, value).ptr;
}

}  // namespace

char* writeBallRows(char* first, std::uint64_t tick, const std::vector<Ball>& balls,
                    std::size_t from, std::size_t to) {
  static const char kHex[] = "0123456789abcdef";
  char* at = first;
  // The index counts from the start of the list, so rows written in several batches number on; an
  // empty range returns first unchanged.
  for (std::size_t index = from; index < to; ++index) {
    const Ball& ball = balls[index];
    at = putUnsigned(at, tick);
    at = put(at, ',');
    at = putUnsigned(at, index);
    at = put(at, ',');
    at = std::to_chars(at, at + kNumberRoom, ball.radius).ptr;

    // Packed 0x00BBGGRR, printed red first.
    const char color[] = {',',
                          '#',
                          kHex[(ball.color >> 4) & 0xf],
                          kHex[ball.color & 0xf],
                          kHex[(ball.color >> 12) & 0xf],
                          kHex[(ball.color >> 8) & 0xf],
                          kHex[(ball.color >> 20) & 0xf],
                          kHex[(ball.color >> 16) & 0xf]};
    // Eight characters without a NUL, comma included: 0x00123456 gives ",#563412".
    std::memcpy(at, color, sizeof color);
    at += sizeof color;

    for (double value : {ball.position.x, ball.position.y, ball.position.z, ball.velocity.x,
                         ball.velocity.y, ball.velocity.z}) {
      at = put(at, ',');
      // Shortest round-trip form: reading it back gives the same double.
      at = writeNumber(at, at + kNumberRoom, value);
    }
    at = put(at, '\n');
  }
  return at;
}

char* writeExchangeFields(char* first, const Exchange& exchange) {
  char* at = putUnsigned(first, exchange.first);
  at = put(at, ',');
  at = putUnsigned(at, exchange.second);
  // The order must match the columns of CsvWriter::writeExchangeHeader.
  for (double value :
       {exchange.normal.x, exchange.normal.y, exchange.normal.z, exchange.firstBefore,
        exchange.secondBefore, exchange.firstAfter, exchange.secondAfter}) {
    at = put(at, ',');
    at = writeNumber(at, at + kNumberRoom, value);
  }
  return at;
}
