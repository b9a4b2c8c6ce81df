#pragma once

#include <cstddef>
#include <cstdint>

class Session;

// What the page shows of its session, written by the program after every
// tick and every command, in the module's memory, where the page's script
// reads it as it is (web/page.js): one snapshot a frame and no call into the
// module to read it. Each field is a double (f) or a 32-bit integer (i),
// each at the sum of the sizes before it (four integers, the doubles, the
// other integers); a text is the address of its NUL-terminated UTF-8 in
// memory, which the snapshot keeps until the next write. The first field is
// the address of the layout, kLayoutText, made from the same list as the
// struct, which the page reads once, with the two other addresses that
// never change.
//
//   F(kind, name, what it holds)
// The lab's study (web/lab_study.cpp, which writes them): a twin one
// rounding apart, a run reversed, contacts that can pass unseen and every
// ball's numbers. A tick never a tick is -1.
#define BALLS_PAGE_STUDY_DOUBLES(F)                                              \
  F(f, twinDistance, "the largest distance between matching balls now")          \
  F(f, twinFirstDifferent, "the first tick the worlds differ in any bit, or -1") \
  F(f, twinFirstApart, "the first tick a ball is a radius from its twin, or -1") \
  F(f, reversedAt, "the tick of the last reversal")                              \
  F(f, backAt, "the tick at which it should be back")                            \
  F(f, missedBy, "how far the farthest ball is from where it should be back")    \
  F(f, unseenDistance, "the reach's ball's move this tick, world units")         \
  F(f, unseenReach, "2 (its radius + the smallest radius)")
#define BALLS_PAGE_STUDY_INTEGERS(F)                                               \
  F(i, twinOn, "1 while a twin runs")                                              \
  F(i, twinFarthest, "the ball farthest from its twin")                            \
  F(i, twinFirstApartBall, "the ball that first stood a radius apart")             \
  F(i, twinHashText, "the twin's hash, as hashText")                               \
  F(i, twinSceneText, "the twin's scene text, for balls-sim --scene")              \
  F(i, twinHistoryCount, "how many ticks' distances twinHistory holds")            \
  F(i, twinHistory, "the address of those distances, doubles, oldest first")       \
  F(i, reversed, "1 once reversed since the scene's start")                        \
  F(i, backExact, "1 when every position and negated velocity is back to the bit") \
  F(i, missedBall, "the ball farthest from where it should be back")               \
  F(i, unseen, "1 when a head-on contact can pass unseen at this tick")            \
  F(i, unseenBall, "the ball that comes nearest to passing through unseen")        \
  F(i, rowsShown, "1 when rowsText holds every ball's numbers: asked, and paused") \
  F(i, rowsText, "each ball's radius,mass,x,y,z,vx,vy,vz,speed,px,py,pz,energy")

#define BALLS_PAGE_STATE_FIELDS(F)                                                 \
  F(i, layoutText, "the address of kLayoutText: always the first field")           \
  F(i, sceneKeys, "the scene's keys as JSON (web/lab.cpp)")                        \
  F(i, sceneRoom, "where the page writes a scene's text, 1024 bytes")              \
  F(i, paused, "1 when paused")                                                    \
  F(f, tick, "the tick shown")                                                     \
  F(f, soughtTick, "the far tick being worked towards, while seeking")             \
  F(f, angleX, "the view's angles, in degrees")                                    \
  F(f, angleY, "")                                                                 \
  F(f, kineticEnergy, "the world's totals now, as MotionTotals sums them")         \
  F(f, momentumX, "")                                                              \
  F(f, momentumY, "")                                                              \
  F(f, momentumZ, "")                                                              \
  F(f, velocityScale, "length of an arrow a unit a tick (overlay_scales.h)")       \
  F(f, momentumScale, "and a mass unit times a unit a tick")                       \
  BALLS_PAGE_STUDY_DOUBLES(F)                                                      \
  F(i, seeking, "1 while a far tick is being worked towards")                      \
  F(i, slowdown, "1, 2, 4 or 8 times the demo's time between ticks")               \
  F(i, selected, "the selected ball's index, or -1")                               \
  F(i, ballCount, "how many balls the scene has")                                  \
  F(i, viewWidth, "the drawing buffer's size as the world stored it")              \
  F(i, viewHeight, "")                                                             \
  F(i, hashText, "balls-sim --hash's 16 hex digits of the state")                  \
  F(i, ballText, "the selected ball's radius,mass,x,y,z,vx,vy,vz,energy, or \"\"") \
  F(i, exchangeCount, "how many exchanges the tick shown made")                    \
  F(i, exchangeText, "each as a,b,nx,ny,nz,va,vb,va_after,vb_after, a line each")  \
  F(i, historyCount, "how many ticks' totals the session's history holds")         \
  F(i, historyNewest, "where in its ring the newest is")                           \
  F(i, historyLength, "the ring's length")                                         \
  F(i, historySamples,                                                             \
    "the address of the ring's first MotionTotals, each of 4 doubles: "            \
    "the energy, then the momentum's x, y and z")                                  \
  F(i, historyTicks, "the address of the ring's first tick number, a uint64 each") \
  F(i, overlay, "the overlay's kinds on, a bit each (web/lab_overlay.h)")          \
  BALLS_PAGE_STUDY_INTEGERS(F)

#define BALLS_PAGE_STATE_TYPE_f double
#define BALLS_PAGE_STATE_TYPE_i std::int32_t

struct PageState {
#define BALLS_PAGE_STATE_MEMBER(kind, name, what) BALLS_PAGE_STATE_TYPE_##kind name = 0;
  BALLS_PAGE_STATE_FIELDS(BALLS_PAGE_STATE_MEMBER)
#undef BALLS_PAGE_STATE_MEMBER

  // Room for the texts of a scene of that many balls (every pair's
  // exchange at once), taken when a scene starts, so that no tick allocates.
  static void reserveFor(std::size_t balls);
  // The snapshot of the session as it is now.
  void write(const Session& session);
  // Its study fields (web/lab_study.cpp), from write.
  void writeStudy(const Session& session);

  // The fields in order, each as name:kind and a comma: "tick:f,...,".
#define BALLS_PAGE_STATE_LAYOUT(kind, name, what) #name ":" #kind ","
  static constexpr const char kLayoutText[] = BALLS_PAGE_STATE_FIELDS(BALLS_PAGE_STATE_LAYOUT);
#undef BALLS_PAGE_STATE_LAYOUT
};
