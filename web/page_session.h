#pragma once

struct Scene;
class Session;

// The page's one session (web/main.cpp), which owns what the page runs: the
// world (app/shell.h's theWorld points at it), its scene, the tick, time,
// the selection, the exchanges and the totals. The page's script is a view
// of it and a source of commands (web/main.cpp, web/lab.cpp), and reads it
// through the snapshot (web/page_state.h).
Session& pageSession();

// Tick 0 of the scene (Session::start), with the room the snapshot's texts
// need for its balls.
void startPageScene(const Scene& scene);

// After a command: the snapshot written anew, the timer armed if the
// session now runs, and, when no tick is due to draw it, a frame asked for
// (none while a far tick is being sought: its slices would wait for them).
void pageChanged();
