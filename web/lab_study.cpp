// The lab's study commands (lab_study.js) and the study's part of the
// snapshot (PageState::writeStudy): a step back, from the copies the page's
// session keeps (room of at most 4 MB, taken once); a twin one rounding
// apart, its hash, its scene text and the distances between matching balls;
// a run reversed and how it came back; whether contacts can pass unseen;
// and every ball's numbers, as balls-sim's CSV writes its numbers, with the
// rows of the tick shown for a download, byte for byte balls-sim's.

#include "web/lab_study.h"

#include <emscripten/emscripten.h>

#include <charconv>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "sim/ball_rows.h"
#include "sim/number_text.h"
#include "web/page_session.h"
#include "web/page_state.h"
#include "world/session.h"
#include "world/world_hash.h"

// In lab.cpp: a far tick, worked towards in slices.
extern "C" void ballsSeek(double tick);

namespace {

std::int32_t address(const void* pointer) {
  return std::int32_t(reinterpret_cast<std::uintptr_t>(pointer));
}

char twinHashRoom[17];
char noText[1] = "";
// The twin's distances, oldest first.
double twinRing[Twin::kLength];

// Every ball's numbers a line, 13 numbers of at most 32 bytes each and
// their commas; and the CSV of the tick shown, its header and its rows.
constexpr std::size_t kNumbersLine = 13 * 33 + 1;
char* numbersRoom = nullptr;
std::size_t numbersSize = 0;
char* csvRoom = nullptr;
std::size_t csvSize = 0;
// Whether the page shows every ball's numbers, each tick.
bool rowsShown = false;
// Why the last twin could not start.
std::string twinError;

double tickOrNever(std::uint64_t tick) {
  return tick == Twin::kNever ? -1.0 : double(tick);
}

void writeHash(char* room, std::uint64_t hash) {
  for (int digit = 15; digit >= 0; --digit, hash >>= 4) room[digit] = "0123456789abcdef"[hash & 15];
  room[16] = '\0';
}

char* putNumber(char* at, char* end, double value, bool comma) {
  if (comma) *at++ = ',';
  return writeNumber(at, end, value);
}

void writeNumbers(const std::vector<Ball>& balls) {
  char* at = numbersRoom;
  char* const end = numbersRoom + numbersSize;
  for (const Ball& ball : balls) {
    at = std::to_chars(at, end, ball.radius).ptr;
    const Vector3 p = ball.momentum();
    for (double value :
         {ball.mass, ball.position.x, ball.position.y, ball.position.z, ball.velocity.x,
          ball.velocity.y, ball.velocity.z, ball.speed(), p.x, p.y, p.z, ball.kineticEnergy()})
      at = putNumber(at, end, value, true);
    *at++ = '\n';
  }
  *at = '\0';
}

}  // namespace

const World* labTwinWorld() {
  const Twin& twin = pageSession().twin();
  return twin.on() ? &twin.world() : nullptr;
}

void reserveStudyFor(std::size_t balls) {
  const std::size_t numbers = balls * kNumbersLine + 1;
  if (numbers > numbersSize) {
    std::free(numbersRoom);
    numbersRoom = static_cast<char*>(std::malloc(numbers));
    numbersSize = numbers;
    numbersRoom[0] = '\0';
  }
  const std::size_t csv = kBallHeaderLength + balls * kLongestBallRow + 1;
  if (csv > csvSize) {
    std::free(csvRoom);
    csvRoom = static_cast<char*>(std::malloc(csv));
    csvSize = csv;
  }
}

void PageState::writeStudy(const Session& session) {
  const Twin& twin = session.twin();
  twinOn = twin.on();
  if (twinOn) {
    twinDistance = twin.distance();
    twinFarthest = std::int32_t(twin.farthest());
    twinFirstDifferent = tickOrNever(twin.firstDifferent());
    twinFirstApart = tickOrNever(twin.firstApart());
    twinFirstApartBall = std::int32_t(twin.firstApartBall());
    writeHash(twinHashRoom, hashWorld(twin.world()));
    twinHashText = address(twinHashRoom);
    twinSceneText = address(twin.sceneText().c_str());
    const std::size_t count = twin.historyCount();
    for (std::size_t i = 0; i < count; ++i) twinRing[i] = twin.distanceAt(i);
    twinHistoryCount = std::int32_t(count);
    twinHistory = address(twinRing);
  } else {
    twinHashText = twinSceneText = address(noText);
    twinHistoryCount = 0;
    twinHistory = address(twinRing);
  }
  reversed = session.reversed();
  reversedAt = double(session.reversedAt());
  backAt = double(session.backAt());
  if (reversed) {
    const RoundTrip trip = session.roundTrip();
    backExact = trip.exact;
    missedBy = trip.missedBy;
    missedBall = std::int32_t(trip.ball);
  }
  const ContactReach reach = session.contactReach();
  unseen = reach.canPassUnseen();
  unseenBall = std::int32_t(reach.ball);
  unseenDistance = reach.distance;
  unseenReach = reach.reach;
  // Only while paused, as the exchanges are listed: every ball's numbers in
  // their shortest form (sim/shortest_double.cpp, with the browser's digits)
  // take about 1.5 us each under node, 1 ms for the demo's 53 balls, which a
  // running tick need not pay for a table that a learner reads paused.
  PageState::rowsShown = ::rowsShown && session.paused() && !session.seeking();
  if (PageState::rowsShown && numbersRoom != nullptr) writeNumbers(session.world().balls);
  rowsText = address(numbersRoom != nullptr ? numbersRoom : noText);
}

namespace {

// The commands, as lab_study.js numbers them: one function of the module
// for all of them, so that the page's glue for them stays small.
enum Command { kShowRows, kHideRows, kCsv, kStepBack, kReverse, kStartTwin, kStopTwin };

// The CSV of the tick shown, as balls-sim --scene ... --ticks N --every N
// prints it for tick N: its header, then tick N's rows.
const char* writeCsv() {
  const std::string_view rows = pageSession().ballRows();
  std::memcpy(csvRoom, kBallHeader, kBallHeaderLength);
  std::memcpy(csvRoom + kBallHeaderLength, rows.data(), rows.size());
  csvRoom[kBallHeaderLength + rows.size()] = '\0';
  return csvRoom;
}

// The twin of the scene, the large ball's velocity component `axis` moved
// by `units` in its last place, with the session started again and, from a
// later tick, that tick opened again in slices: "", or why it can't start.
const char* startTwin(int axis, double units) {
  Session& session = pageSession();
  twinError.clear();
  const std::uint64_t at = session.tickNumber();
  if (!session.startTwin(Twin::Change{axis, std::int64_t(units)}, twinError))
    return twinError.c_str();
  if (at > 0) ballsSeek(double(at));  // the session's seek is set; its slices start here
  return noText;
}

std::int32_t run(int command, double a, double b) {
  Session& session = pageSession();
  switch (command) {
    case kShowRows:
    case kHideRows:
      // Every ball's numbers in the snapshot after each tick and command,
      // or not: the table of them is open or closed.
      rowsShown = command == kShowRows;
      return 1;
    case kCsv:
      return address(writeCsv());
    case kStepBack:
      // The tick before the one shown, exactly, on a paused page; 0, and
      // nothing done, running, seeking, or at the first tick the copies
      // hold.
      return session.stepBack();
    case kReverse:
      // Every velocity negated at the tick shown, the twin's too; 0 while
      // a far tick opens.
      return session.reverse();
    case kStartTwin:
      return address(startTwin(int(a), b));
    case kStopTwin:
      // No twin; the session goes on where it is.
      session.stopTwin();
      return 1;
  }
  return 0;
}

}  // namespace

// One of the lab's study commands (Command above), with its numbers, and
// the snapshot written anew: 1 or 0 for done or not, or the address of a
// text (the CSV; "" or why a twin can't start).
extern "C" EMSCRIPTEN_KEEPALIVE std::int32_t ballsStudy(int command, double a, double b) {
  const std::int32_t result = run(command, a, b);
  pageChanged();
  return result;
}
