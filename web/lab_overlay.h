#pragma once

// What the page's renderer (world_render_webgl.cpp) draws over the world
// for the lab, from the page's session: arrows for the velocities and the
// momenta (the selected ball's or every ball's), each exchange's change in
// momentum at a paused tick, the centre of mass, and the balls' paths. Each
// kind is off until the lab's "Show" turns it on (lab.js, by the command
// ballsSetOverlay in lab_overlay.cpp); with all off, the frame is the one
// the page draws without them. The twin's balls, drawn as ghosts, need no
// flag: they show while the twin runs.
struct LabOverlay {
  // One bit each, in the order of the kinds' names in the page's address
  // (lab.js: "velocity", "velocity-all", ...).
  enum Kind : unsigned {
    kVelocity = 1,     // an arrow for the selected ball's velocity
    kVelocityAll = 2,  // for every ball's
    kMomentum = 4,     // for the selected ball's momentum
    kMomentumAll = 8,  // for every ball's
    kExchanges = 16,   // at a paused tick, each exchange's change in momentum
    kCentre = 32,      // the centre of mass, and an arrow for its velocity
    kPaths = 64,       // the selected ball's path
    kPathsAll = 128,   // every ball's
  };
  static constexpr unsigned kAll = 255;

  unsigned kinds = 0;
  bool has(unsigned kind) const { return (kinds & kind) != 0; }
};

// The one the renderer draws.
const LabOverlay& labOverlay();
