#pragma once

// What the page's lab (lab.cpp) gives the snapshot (page_state.h) once, for
// the page's script: the scene's keys as JSON, and the room where the
// script writes a scene's text for ballsSetScene.
const char* sceneKeysText();
char* sceneTextRoom();
