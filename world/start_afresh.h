#pragma once

#include "world/scene.h"
#include "world/world.h"

// Tick 0 of the scene in a world that may have run before: the starting
// view, the scene's balls and restitutions, and the pastel colours of a
// first start (the generator starts again from 1). The list keeps its room,
// so a scene no larger than the last allocates nothing.
void startAfresh(World& world, const Scene& scene);
