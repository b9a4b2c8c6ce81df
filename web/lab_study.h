#pragma once

#include <cstddef>

class World;

// The lab's study (lab_study.cpp): a twin one rounding apart, a step back,
// a run reversed, every ball's numbers and their CSV, for the page's
// lab_study.js.

// The twin's world, for the renderer to draw as ghosts in the same view,
// or null while no twin runs. Valid until the next command.
const World* labTwinWorld();

// Room for the study's texts of a scene of that many balls, taken when a
// scene starts (PageState::reserveFor), so that no tick allocates.
void reserveStudyFor(std::size_t balls);
