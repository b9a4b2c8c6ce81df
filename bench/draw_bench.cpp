// The cost of a frame: World::draw into an 800 x 600 window, with glFinish so
// that the time includes Mesa's rasterising, not just the queuing of calls.
// Needs an X display (the bench script gives it Xvfb).
//
// The split: BM_DrawClearOnly is the clear alone, BM_DrawCubeOnly the frame
// of a world without balls (the clear and the cube), and BM_DrawFrame the
// whole frame, so the cube and the spheres are the differences.

#include <benchmark/benchmark.h>

#include <GL/freeglut.h>

#include "world/random.h"
#include "world/world.h"

namespace {

constexpr int kWidth = 800;
constexpr int kHeight = 600;

World& frameWorld() {
  static World world = [] {
    randomState = 1;
    World w;
    w.populate();
    w.reshape(kWidth, kHeight);
    return w;
  }();
  return world;
}

void BM_DrawFrame(benchmark::State& state) {
  World& world = frameWorld();
  for (auto _ : state) {
    world.draw();
    glFinish();
  }
}
BENCHMARK(BM_DrawFrame)->Unit(benchmark::kMicrosecond);

void BM_DrawCubeOnly(benchmark::State& state) {
  World world;  // no balls: the clear and the cube
  world.reshape(kWidth, kHeight);
  for (auto _ : state) {
    world.draw();
    glFinish();
  }
}
BENCHMARK(BM_DrawCubeOnly)->Unit(benchmark::kMicrosecond);

void BM_DrawClearOnly(benchmark::State& state) {
  for (auto _ : state) {
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glFinish();
  }
}
BENCHMARK(BM_DrawClearOnly)->Unit(benchmark::kMicrosecond);

void showNothing() {}

}  // namespace

int main(int argc, char** argv) {
  glutInit(&argc, argv);
  glutInitDisplayMode(GLUT_DOUBLE | GLUT_RGB | GLUT_DEPTH);
  glutInitWindowSize(kWidth, kHeight);
  glutCreateWindow("balls-bench");
  glutDisplayFunc(showNothing);
  for (int i = 0; i < 10; ++i) glutMainLoopEvent();  // let the window map
  World().setUpRendering();                          // the GL state and light, as at start-up

  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
