#pragma once

// The scales of the lab's arrows (web/lab_overlay.h), fixed, so that a
// learner can read an arrow's length as a number. The page says them in
// words beside the view, from the snapshot (PageState's velocityScale and
// momentumScale), which takes them from here.

// A velocity arrow (a ball's, the centre of mass's): units of length for
// each world unit a tick. 1 unit a tick = 10 units of length: an arrow ends
// where its ball would be 10 ticks later, moving freely.
constexpr float kVelocityScale = 10.0f;

// A momentum arrow, and an exchange's change in momentum: units of length
// for each mass unit times world unit a tick. 4 of them = 1 unit of length:
// the large ball's arrow (mass 64) ends where the ball would be 16 ticks
// later.
constexpr float kMomentumScale = 0.25f;
