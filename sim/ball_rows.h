#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "world/ball.h"
#include "world/exchange.h"

// The rows that balls-sim prints for the balls of a tick, and the fields of
// its rows of exchanges, as text: one function each for balls-sim's CSV
// (csv_writer.h) and for the page, so that both give the same bytes.

// The header line, with its newline: tick,index,radius,color,x,y,z,vx,vy,vz
extern const char kBallHeader[];
extern const std::size_t kBallHeaderLength;

// The most bytes one row can take: far above any real row (about 190 at
// most: a 20-digit tick and six 24-character numbers).
constexpr std::size_t kLongestBallRow = 256;

// Writes the rows of balls[from] ... balls[to - 1] at that tick, from first
// on, and returns their end; (to - from) * kLongestBallRow bytes from first
// are always enough. A row is the tick, the ball's index and radius, its
// colour as #rrggbb (red from the colour's low byte), then its position
// and velocity, each double in the shortest form that reads back to the
// same bits, joined by commas and ended by a newline.
char* writeBallRows(char* first, std::uint64_t tick, const std::vector<Ball>& balls,
                    std::size_t from, std::size_t to);

// The most bytes writeExchangeFields can take: two indices and seven numbers.
constexpr std::size_t kLongestExchangeFields = 2 * 21 + 7 * 32 + 8;

// Writes an exchange as a row of balls-sim --collisions has it after the
// tick, a,b,nx,ny,nz,va,vb,va_after,vb_after, with no newline, from first
// on, and returns the end.
char* writeExchangeFields(char* first, const Exchange& exchange);
