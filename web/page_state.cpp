/*
 * Copies a session's state into the snapshot's fields, with the hash, the selected ball and the
 * exchanges written as text into static buffers that outlive the call, so that the fields need
 * hold only their addresses. reserveFor must run before the first write, because the exchanges go
 * into its buffer with no check of its size. Each write reuses the same buffers and so replaces
 * the texts of the one before. The assertions at the end stop the build when the memory layout no
 * longer fits how the page reads it.
 */
#include "web/page_state.h"

#include <charconv>
#include <cstddef>
#include <cstdlib>
#include <initializer_list>

#include "sim/ball_rows.h"
#include "sim/number_text.h"
#include "web/lab_overlay.h"
#include "web/lab_study.h"
#include "web/overlay_scales.h"
#include "world/session.h"
#include "world/world_hash.h"

namespace {

// The texts the snapshot points to.
char hashRoom[17];
// At most 9 * 32 bytes, 8 commas and the closing NUL: 297 bytes.
char ballRoom[320];  // 9 numbers of at most 32 bytes, and their commas
// Every pair's exchange of a scene at once, a line each.
constexpr std::size_t kExchangeLine = kLongestExchangeFields + 1;
char* exchangeRoom = nullptr;
std::size_t exchangeRoomSize = 0;

std::int32_t address(const void* pointer) {
  return std::int32_t(reinterpret_cast<std::uintptr_t>(pointer));
}

// The numbers from `at`, each after a comma but the first, as balls-sim
// prints them; returns the end.
char* appendNumbers(char* at, char* end, std::initializer_list<double> numbers) {
  bool first = true;
  for (double value : numbers) {
    if (!first) *at++ = ',';
    first = false;
    at = writeNumber(at, end, value);
  }
  return at;
}

void writeHash(std::uint64_t hash) {
  // Filled from the right, four bits a digit, so leading zeros stay: 0x2a becomes fourteen zeros
  // and then 2a.
  for (int digit = 15; digit >= 0; --digit, hash >>= 4)
    hashRoom[digit] = "0123456789abcdef"[hash & 15];
  hashRoom[16] = '\0';
}

void writeBall(const Ball& ball) {
  char* const end = ballRoom + sizeof ballRoom;
  // The radius is written apart from the other numbers, and its comma by hand, since appendNumbers
  // puts none before its first.
  char* at = std::to_chars(ballRoom, end, ball.radius).ptr;
  *at++ = ',';
  at = appendNumbers(at, end,
                     {ball.mass, ball.position.x, ball.position.y, ball.position.z, ball.velocity.x,
                      ball.velocity.y, ball.velocity.z, ball.kineticEnergy()});
  *at = '\0';
}

// With no exchanges the text is just the NUL, so the last tick's lines don't linger.
void writeExchanges(const ExchangeLog& log) {
  char* at = exchangeRoom;
  for (std::size_t i = 0; i < log.count; ++i) {
    if (i > 0) *at++ = '\n';
    at = writeExchangeFields(at, log.entries[i]);
  }
  *at = '\0';
}

}  // namespace

// The room only grows: 53 balls make 53 * 52 / 2 = 1378 pairs, and a smaller scene later keeps
// that buffer. Growing drops the old text and can move the buffer, so exchangeText is good again
// only after the next write.
void PageState::reserveFor(std::size_t balls) {
  const std::size_t pairs = balls < 2 ? 0 : balls * (balls - 1) / 2;
  reserveStudyFor(balls);
  const std::size_t size = pairs * kExchangeLine + 1;
  if (size <= exchangeRoomSize) return;
  std::free(exchangeRoom);
  exchangeRoom = static_cast<char*>(std::malloc(size));
  exchangeRoomSize = size;
}

void PageState::write(const Session& session) {
  const World& world = session.world();
  tick = double(session.tickNumber());
  soughtTick = double(session.soughtTick());
  angleX = world.angleX;
  angleY = world.angleY;
  const MotionTotals& totals = session.totals();
  kineticEnergy = totals.kineticEnergy;
  momentumX = totals.momentum.x;
  momentumY = totals.momentum.y;
  momentumZ = totals.momentum.z;
  velocityScale = kVelocityScale;
  momentumScale = kMomentumScale;
  overlay = std::int32_t(labOverlay().kinds);
  paused = session.paused();
  seeking = session.seeking();
  slowdown = session.slowdown();
  selected = session.selected();
  ballCount = std::int32_t(world.balls.size());
  viewWidth = world.viewWidth;
  viewHeight = world.viewHeight;
  writeHash(hashWorld(world));
  hashText = address(hashRoom);
  // A selection of -1 means no ball and must not become an index; the text is then empty.
  if (selected >= 0) {
    writeBall(world.balls[std::size_t(selected)]);
  } else {
    ballRoom[0] = '\0';
  }
  ballText = address(ballRoom);
  writeExchanges(session.exchanges());
  exchangeCount = std::int32_t(session.exchanges().count);
  exchangeText = address(exchangeRoom);
  const TotalsHistory& history = session.history();
  historyCount = std::int32_t(history.count);
  historyNewest = std::int32_t(history.newest);
  historyLength = std::int32_t(TotalsHistory::kLength);
  // The address of the ring itself, not of a copy: the page finds the latest sample by
  // historyNewest.
  historySamples = address(history.samples);
  historyTicks = address(history.ticks);
  writeStudy(session);
}

// The page reads each field at the sum of the sizes before it (room the
// compiler adds after the last one is never read), and a history's sample
// as four doubles.
namespace {
// Four integers put tick at 16, a multiple of 8. With only three before it the sum would be 12,
// but the compiler would align the double to 16, and the build would stop.
constexpr bool fieldsFollowOneAnother() {
  std::size_t at = 0;
#define BALLS_PAGE_STATE_AT(kind, name, what)        \
  if (offsetof(PageState, name) != at) return false; \
  at += sizeof(BALLS_PAGE_STATE_TYPE_##kind);
  BALLS_PAGE_STATE_FIELDS(BALLS_PAGE_STATE_AT)
#undef BALLS_PAGE_STATE_AT
  return true;
}
}  // namespace
static_assert(fieldsFollowOneAnother(), "PageState has padding between its fields");
static_assert(sizeof(MotionTotals) == 4 * sizeof(double) && offsetof(MotionTotals, momentum) == 8,
              "MotionTotals is not its energy and then its momentum");
