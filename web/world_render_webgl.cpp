// The World operations that draw, for the browser: WebGL 1 computing what
// the desktop's fixed-function OpenGL computes for this scene. One shader
// does the fixed pipeline's per-vertex lighting; the meshes are the window
// toolkit's spheres and cube edges, built once at set-up. A frame allocates
// nothing. Only here, never on the desktop: the mark of the ball that the
// page's session has selected, and the lab's overlay (web/lab_overlay.h):
// its arrows, the centre of mass, the paths and the twin's ghosts.

#include <GLES2/gl2.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <iterator>

#include "render/view_setup.h"
#include "web/lab_overlay.h"
#include "web/lab_study.h"
#include "web/overlay_scales.h"
#include "web/page_session.h"
#include "web/view_matrix.h"
#include "world/centre_of_mass.h"
#include "world/session.h"
#include "world/world.h"

namespace {

constexpr GLfloat kChannelScale = 1.0f / 255.0f;  // 8-bit channel to 0 ... 1

// The fixed pipeline for this scene, per vertex: one positional light (at
// ViewSetup::kLightPosition in eye space), white diffuse, no specular (the
// material's is black), ambient of the material's 0.2 times the scene's 0.2,
// colours clamped, smooth shading. The cube is unlit white; the overlay's
// lines are unlit in their tint (white but for them, so that the scene's
// colours are the products of 1 exactly).
const char kVertexShader[] = R"(
attribute vec3 unit;            // a vertex of the unit mesh, also its normal
uniform float radius;
uniform mat4 modelView;
uniform mat4 projection;
uniform vec3 diffuse;
uniform float lit;              // 1 for the spheres, 0 for the cube
uniform vec3 light;             // where the light is, in eye space
uniform vec3 tint;
varying vec4 colour;
void main() {
  vec4 eye = modelView * vec4(unit * radius, 1.0);
  gl_Position = projection * eye;
  vec3 normal = mat3(modelView) * unit;  // rotations only: stays unit length
  vec3 toLight = normalize(light - eye.xyz);
  vec3 shade = vec3(0.04) + diffuse * max(dot(normal, toLight), 0.0);
  colour = vec4(mix(vec3(1.0), clamp(shade, 0.0, 1.0), lit) * tint, 1.0);
}
)";

const char kFragmentShader[] = R"(
precision mediump float;
varying vec4 colour;
void main() { gl_FragColor = colour; }
)";

// Vertices and indices in GL buffers: one triangle strip, or lines.
struct Mesh {
  GLuint vertices = 0;
  GLuint indices = 0;
  GLsizei count = 0;
};

// Copies a mesh's vertices (x, y, z each) and indices into new GL buffers.
Mesh upload(const GLfloat* vertex, std::size_t floats, const GLushort* index, GLsizei count) {
  Mesh mesh;
  glGenBuffers(1, &mesh.vertices);
  glBindBuffer(GL_ARRAY_BUFFER, mesh.vertices);
  glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(floats * sizeof(GLfloat)), vertex, GL_STATIC_DRAW);
  glGenBuffers(1, &mesh.indices);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, mesh.indices);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(count * sizeof(GLushort)), index,
               GL_STATIC_DRAW);
  mesh.count = count;
  return mesh;
}

constexpr int kMaxSlices = ViewSetup::kFineSphere;
constexpr int kMaxVertices = kMaxSlices * (kMaxSlices - 1) + 2;
constexpr int kMaxIndices = kMaxSlices * ((kMaxSlices + 1) * 2 + 2);

// A unit sphere as the toolkit tessellates it: `slices` around z, `stacks`
// from the top pole to the bottom one, with sines and cosines in single
// precision from the same circle tables. Its triangle strips, one per
// stack, are joined by repeated indices into one strip.
Mesh buildSphere(int slices, int stacks) {
  GLfloat sin1[kMaxSlices + 1], cos1[kMaxSlices + 1], sin2[kMaxSlices + 1], cos2[kMaxSlices + 1];
  const GLfloat around = 2 * static_cast<GLfloat>(M_PI) / static_cast<GLfloat>(-slices);
  const GLfloat down = static_cast<GLfloat>(M_PI) / static_cast<GLfloat>(stacks);
  sin1[0] = 0, cos1[0] = 1, sin2[0] = 0, cos2[0] = 1;
  for (int i = 1; i < slices; ++i) {
    sin1[i] = static_cast<GLfloat>(std::sin(static_cast<double>(around * static_cast<GLfloat>(i))));
    cos1[i] = static_cast<GLfloat>(std::cos(static_cast<double>(around * static_cast<GLfloat>(i))));
  }
  for (int i = 1; i < stacks; ++i) {
    sin2[i] = static_cast<GLfloat>(std::sin(static_cast<double>(down * static_cast<GLfloat>(i))));
    cos2[i] = static_cast<GLfloat>(std::cos(static_cast<double>(down * static_cast<GLfloat>(i))));
  }

  GLfloat vertex[kMaxVertices * 3];
  int v = 0;
  const auto put = [&](GLfloat x, GLfloat y, GLfloat z) {
    vertex[v++] = x, vertex[v++] = y, vertex[v++] = z;
  };
  put(0, 0, 1);
  for (int i = 1; i < stacks; ++i) {
    for (int j = 0; j < slices; ++j) put(cos1[j] * sin2[i], sin1[j] * sin2[i], cos2[i]);
  }
  put(0, 0, -1);
  const int last = slices * (stacks - 1) + 1;

  // The toolkit's strips: the top stack fans round the top pole (0), each
  // middle stack zigzags between two rings, the bottom one round the bottom
  // pole (last). Each closes by repeating its first pair.
  GLushort index[kMaxIndices];
  GLsizei n = 0;
  const auto pair = [&](int first, int second) {
    index[n++] = GLushort(first);
    index[n++] = GLushort(second);
  };
  for (int i = 0; i < stacks; ++i) {
    if (i > 0) {
      // Joined to the previous strip by two repeated indices: triangles of
      // no area, and the next strip starts on an even place, so its
      // triangles keep their winding.
      index[n] = index[n - 1];
      ++n;
      index[n++] = GLushort(i == stacks - 1 ? last : 1 + i * slices);
    }
    for (int j = 0; j <= slices; ++j) {
      const int k = j % slices;
      if (i == 0) {
        pair(1 + k, 0);
      } else if (i == stacks - 1) {
        pair(last, 1 + (stacks - 2) * slices + k);
      } else {
        pair(1 + i * slices + k, 1 + (i - 1) * slices + k);
      }
    }
  }

  return upload(vertex, std::size_t(v), index, n);
}

// The twelve edges of the cube of edge 1 about the origin.
Mesh buildCubeEdges() {
  GLfloat vertex[8 * 3];
  for (int i = 0; i < 8; ++i) {
    vertex[i * 3] = (i & 1) ? 0.5f : -0.5f;
    vertex[i * 3 + 1] = (i & 2) ? 0.5f : -0.5f;
    vertex[i * 3 + 2] = (i & 4) ? 0.5f : -0.5f;
  }
  const GLushort index[] = {0, 1, 2, 3, 4, 5, 6, 7, 0, 2, 1, 3, 4, 6, 5, 7, 0, 4, 1, 5, 2, 6, 3, 7};
  return upload(vertex, std::size(vertex), index, GLsizei(std::size(index)));
}

GLuint compile(GLenum kind, const char* source) {
  const GLuint shader = glCreateShader(kind);
  glShaderSource(shader, 1, &source, nullptr);
  glCompileShader(shader);
  return shader;
}

// The renderer's GL objects, made by setUpRendering at the start (and again
// for a restored WebGL context). The browser build has one world and one
// canvas, as the desktop program has one window.
struct Renderer {
  GLuint program = 0;
  GLint unit = -1, radius = -1, modelView = -1, projection = -1, diffuse = -1, lit = -1, tint = -1;
  Mesh fineSphere, coarseSphere, cube;
  GLuint lines = 0;     // the overlay's arrows, room taken once
  GLuint paths = 0;     // the session's paths, as their ring holds them
  GLuint segments = 0;  // the paths' lines, as indices into them
};

Renderer renderer;

void bind(const Mesh& mesh) {
  glBindBuffer(GL_ARRAY_BUFFER, mesh.vertices);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, mesh.indices);
  glVertexAttribPointer(GLuint(renderer.unit), 3, GL_FLOAT, GL_FALSE, 0, nullptr);
}

// Each ball as a lit sphere of its colour, the finer mesh for the larger.
void drawBalls(const std::vector<Ball>& balls, const ViewMatrix& view) {
  const Renderer& r = renderer;
  const Mesh* bound = nullptr;
  for (const Ball& ball : balls) {
    const GLfloat diffuse[] = {static_cast<GLfloat>(ball.color & 0xFFu) * kChannelScale,
                               static_cast<GLfloat>(ball.color >> 8 & 0xFFu) * kChannelScale,
                               static_cast<GLfloat>(ball.color >> 16 & 0xFFu) * kChannelScale};
    glUniform3fv(r.diffuse, 1, diffuse);
    glUniformMatrix4fv(r.modelView, 1, GL_FALSE, view.at(ball.position).m);
    glUniform1f(r.radius, GLfloat(ball.radius));
    const bool coarse = ViewSetup::sphereDetail(ball.radius) == ViewSetup::kCoarseSphere;
    const Mesh* mesh = coarse ? &r.coarseSphere : &r.fineSphere;
    if (mesh != bound) bind(*mesh), bound = mesh;
    glDrawElements(GL_TRIANGLE_STRIP, mesh->count, GL_UNSIGNED_SHORT, nullptr);
  }
}

// ---- The lab's overlay (web/lab_overlay.h) ----
//
// Lines in world units through the view, over everything, each kind one
// draw of GL_LINES in its colour, from room taken once.

// The most balls a scene has: 1 large, a grid of 3 x 3 x 3 and a sheet of
// 7 x 7 (the keys' ranges, world/scene_keys.cpp). A scene of more would
// draw no overlay.
constexpr std::size_t kMostBalls = 1 + 27 + 49;
constexpr std::size_t kMostExchanges = kMostBalls * (kMostBalls - 1) / 2;  // a pair's once a tick
// An arrow: its shaft and the two strokes of its head, 6 vertices. Room for
// every ball's velocity and momentum, each exchange's two, and the centre's
// with its cross of 3 lines.
constexpr std::size_t kArrow = 6;
constexpr std::size_t kLineVertices = (2 * kMostBalls + 2 * kMostExchanges + 1) * kArrow + 6;
constexpr std::size_t kPathTicks = BallPaths::kLength;

// Each kind's colour, full, and unlike any of the scene's (its blue, white,
// the pastels and the grid's dim colours): the velocities', the momenta's,
// the exchanges' and the centre's; then the paths'.
constexpr GLfloat kColours[][3] = {{1, 1, 0}, {1, 0, 1}, {1, 0, 0}, {0, 1, 1}, {0, 1, 0}};
constexpr GLfloat kWhite[] = {1, 1, 1};
constexpr GLfloat kGhostAlpha = 0.35f;  // of a ghost over what is behind it
constexpr double kCentreMark = 2.0;     // the centre's cross, half its arms, units

// The arrows of a frame, built here and sent at once.
GLfloat vertices[kLineVertices * 3];
std::size_t used = 0;  // vertices

void put(const Vector3& p) {
  GLfloat* at = vertices + used++ * 3;
  at[0] = GLfloat(p.x), at[1] = GLfloat(p.y), at[2] = GLfloat(p.z);
}

// An arrow from `from` along d, with a head a quarter of its length (at
// most 3 units) across the line of sight `eye` (a unit vector), so that it
// shows from the eye: narrower as the arrow points nearer the eye.
void arrow(const Vector3& from, const Vector3& d, const Vector3& eye) {
  const double length = std::sqrt(d.squaredLength());
  if (length == 0) return;
  const Vector3 back = d * (std::min(length / 4, 3.0) / length);
  const Vector3 across{back.y * eye.z - back.z * eye.y, back.z * eye.x - back.x * eye.z,
                       back.x * eye.y - back.y * eye.x};
  const Vector3 tip = from + d;
  const Vector3 base = tip - back;
  put(from), put(tip);
  put(tip), put(base + across * 0.5);
  put(tip), put(base - across * 0.5);
}

// The paths as the GPU holds them: the session's ring (world/ball_paths.h)
// in its own layout, each tick's centres one after another, and the ticks
// of it the GPU has seen (BallPaths::recorded). Their lines are indices
// into it: for each pair of neighbouring slots, from the ring's first to
// its last and round again, a line for every ball (so that every ball's
// held ticks are one stretch of them), then the same for one ball, the
// selected one, after them. Made again when the scene's balls or the
// selection change.
std::uint64_t pathsSeen = 0;
std::size_t indexedBalls = 0;
int indexedBall = -1;
constexpr std::size_t kEveryBall = 2 * kPathTicks * kMostBalls * 2;  // indices, at most
GLushort indices[kEveryBall + 2 * kPathTicks * 2];

// The new ticks of the paths, sent before the frame's drawing starts (ANGLE
// ends its render pass for each buffer written in the middle of a frame),
// in at most two stretches of slots, where they wrap round the ring.
void sendPaths(const BallPaths& paths, int selected) {
  const Renderer& r = renderer;
  const std::size_t balls = paths.balls();
  const std::size_t held = paths.count();
  if (held == 0 || balls > kMostBalls) return;
  // Each pair of neighbouring slots' lines for `count` balls from `first`,
  // at `at` in the indices, sent.
  const auto lines = [&](std::size_t first, std::size_t count, std::size_t at) {
    GLushort* index = indices + at;
    for (std::size_t s = 0; s < 2 * kPathTicks; ++s) {
      for (std::size_t b = first; b < first + count; ++b) {
        *index++ = GLushort(s % kPathTicks * balls + b);
        *index++ = GLushort((s + 1) % kPathTicks * balls + b);
      }
    }
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, r.segments);
    glBufferSubData(GL_ELEMENT_ARRAY_BUFFER, GLintptr(at * sizeof(GLushort)),
                    GLsizeiptr(std::size_t(index - indices - at) * sizeof(GLushort)), indices + at);
  };
  if (balls != indexedBalls) {
    lines(0, balls, 0);
    pathsSeen = 0;  // a new layout: every tick held is new to the GPU
    indexedBalls = balls;
    indexedBall = -2;
  }
  if (selected != indexedBall) {
    lines(std::size_t(std::max(selected, 0)), 1, kEveryBall / kMostBalls * balls);
    indexedBall = selected;
  }
  const std::size_t missing =
      std::size_t(std::min<std::uint64_t>(paths.recorded() - pathsSeen, held));
  pathsSeen = paths.recorded();
  if (missing == 0) return;
  glBindBuffer(GL_ARRAY_BUFFER, r.paths);
  const std::size_t row = balls * 3;  // floats a tick
  for (std::size_t first = held - missing; first < held;) {
    const std::size_t slot = paths.slot(first);
    const std::size_t rows = std::min(held - first, kPathTicks - slot);
    glBufferSubData(GL_ARRAY_BUFFER, GLintptr(slot * row * sizeof(GLfloat)),
                    GLsizeiptr(rows * row * sizeof(GLfloat)), paths.points() + slot * row);
    first += rows;
  }
}

// The overlay's lines for the session's world, in the view.
void drawOverlay(const Session& session, const ViewMatrix& view) {
  const Renderer& r = renderer;
  const LabOverlay& o = labOverlay();
  const std::vector<Ball>& balls = session.world().balls;
  const int selected = session.selected();
  if (o.kinds == 0 || balls.size() > kMostBalls) return;
  // The line of sight in world units: the view's third row.
  const Vector3 eye{view.m[2], view.m[6], view.m[10]};
  std::size_t ends[4];  // of each kind's arrows
  used = 0;

  // Velocities, then momenta.
  for (int kind = 0; kind < 2; ++kind) {
    const bool one = o.has(kind ? LabOverlay::kMomentum : LabOverlay::kVelocity);
    const bool all = o.has(kind ? LabOverlay::kMomentumAll : LabOverlay::kVelocityAll);
    for (std::size_t i = 0; i < balls.size(); ++i) {
      const Ball& ball = balls[i];
      if (!all && !(one && int(i) == selected)) continue;
      arrow(ball.position, kind ? ball.momentum() * kMomentumScale : ball.velocity * kVelocityScale,
            eye);
    }
    ends[kind] = used;
  }

  // At a paused tick, each exchange's gain of momentum on both of its
  // balls: equal and opposite.
  const ExchangeLog& log = session.exchanges();
  if (o.has(LabOverlay::kExchanges) && session.paused()) {
    for (std::size_t k = 0; k < log.count; ++k) {
      const Exchange& e = log.entries[k];
      const Ball& first = balls[e.first];
      const Ball& second = balls[e.second];
      arrow(first.position, e.firstGain(first.mass) * kMomentumScale, eye);
      arrow(second.position, e.secondGain(second.mass) * kMomentumScale, eye);
    }
  }
  ends[2] = used;

  // The centre of mass, a cross of three arms, and its velocity.
  if (o.has(LabOverlay::kCentre) && !balls.empty()) {
    const CentreOfMass centre = CentreOfMass::of(balls);
    for (int axis = 0; axis < 3; ++axis) {
      const Vector3 arm{axis == 0 ? kCentreMark : 0, axis == 1 ? kCentreMark : 0,
                        axis == 2 ? kCentreMark : 0};
      put(centre.position - arm), put(centre.position + arm);
    }
    arrow(centre.position, centre.velocity * kVelocityScale, eye);
  }
  ends[3] = used;

  glUniform1f(r.lit, 0.0f);
  glUniform1f(r.radius, 1.0f);
  glUniformMatrix4fv(r.modelView, 1, GL_FALSE, view.m);
  glDisable(GL_DEPTH_TEST);
  // The paths: every ball's, or the selected ball's, from its oldest tick
  // held to its newest (the tick shown).
  const BallPaths& paths = session.paths();
  const bool everyPath = o.has(LabOverlay::kPathsAll);
  const bool onePath = o.has(LabOverlay::kPaths) && selected >= 0;
  if ((everyPath || onePath) && paths.count() > 1 && paths.balls() == balls.size()) {
    const std::size_t perSlot = everyPath ? balls.size() * 2 : 2;
    const std::size_t from = everyPath ? 0 : kEveryBall / kMostBalls * balls.size();
    glUniform3fv(r.tint, 1, kColours[4]);
    glBindBuffer(GL_ARRAY_BUFFER, r.paths);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, r.segments);
    glVertexAttribPointer(GLuint(r.unit), 3, GL_FLOAT, GL_FALSE, 0, nullptr);
    glDrawElements(
        GL_LINES, GLsizei((paths.count() - 1) * perSlot), GL_UNSIGNED_SHORT,
        reinterpret_cast<const void*>((from + paths.slot(0) * perSlot) * sizeof(GLushort)));
  }
  if (used > 0) {
    glBindBuffer(GL_ARRAY_BUFFER, r.lines);
    glBufferSubData(GL_ARRAY_BUFFER, 0, GLsizeiptr(used * 3 * sizeof(GLfloat)), vertices);
    glVertexAttribPointer(GLuint(r.unit), 3, GL_FLOAT, GL_FALSE, 0, nullptr);
    std::size_t first = 0;
    for (int kind = 0; kind < 4; ++kind) {
      if (ends[kind] == first) continue;
      glUniform3fv(r.tint, 1, kColours[kind]);
      glDrawArrays(GL_LINES, GLint(first), GLsizei(ends[kind] - first));
      first = ends[kind];
    }
  }
  glUniform3fv(r.tint, 1, kWhite);
  glEnable(GL_DEPTH_TEST);
}

}  // namespace

void World::setUpRendering() {
  const float* clear = ViewSetup::kClearColour;
  glClearColor(clear[0], clear[1], clear[2], clear[3]);
  glClearDepthf(1.0f);
  glEnable(GL_DEPTH_TEST);

  Renderer& r = renderer;
  r.program = glCreateProgram();
  glAttachShader(r.program, compile(GL_VERTEX_SHADER, kVertexShader));
  glAttachShader(r.program, compile(GL_FRAGMENT_SHADER, kFragmentShader));
  glLinkProgram(r.program);
  glUseProgram(r.program);
  r.unit = glGetAttribLocation(r.program, "unit");
  r.radius = glGetUniformLocation(r.program, "radius");
  r.modelView = glGetUniformLocation(r.program, "modelView");
  r.projection = glGetUniformLocation(r.program, "projection");
  r.diffuse = glGetUniformLocation(r.program, "diffuse");
  r.lit = glGetUniformLocation(r.program, "lit");
  r.tint = glGetUniformLocation(r.program, "tint");
  glUniform3fv(r.tint, 1, kWhite);
  glEnableVertexAttribArray(GLuint(r.unit));
  // Where the light is: its x, y and z, since its w is 1.
  glUniform3fv(glGetUniformLocation(r.program, "light"), 1, ViewSetup::kLightPosition);

  r.fineSphere = buildSphere(ViewSetup::kFineSphere, ViewSetup::kFineSphere);
  r.coarseSphere = buildSphere(ViewSetup::kCoarseSphere, ViewSetup::kCoarseSphere);
  r.cube = buildCubeEdges();
  // The overlay's room, taken once: the arrows', the paths' (every tick of
  // the most balls) and their lines'; none of the paths on the GPU yet.
  const auto room = [](GLenum target, GLuint& buffer, std::size_t bytes) {
    glGenBuffers(1, &buffer);
    glBindBuffer(target, buffer);
    glBufferData(target, GLsizeiptr(bytes), nullptr, GL_DYNAMIC_DRAW);
  };
  room(GL_ARRAY_BUFFER, r.lines, sizeof vertices);
  room(GL_ARRAY_BUFFER, r.paths, kPathTicks * kMostBalls * 3 * sizeof(GLfloat));
  room(GL_ELEMENT_ARRAY_BUFFER, r.segments, sizeof indices);
  pathsSeen = 0;
  indexedBalls = 0;
}

void World::reshape(std::int32_t width, std::int32_t height) {
  viewWidth = width;
  viewHeight = height;
  const ViewSetup view = ViewSetup::forWindow(width, height);
  if (!view.changesView) return;

  glViewport(0, 0, width, height);
  const ViewMatrix projection = ViewMatrix::projection(view);
  glUniformMatrix4fv(renderer.projection, 1, GL_FALSE, projection.m);
}

void World::draw() const {
  const Renderer& r = renderer;
  const Session& session = pageSession();
  if (labOverlay().has(LabOverlay::kPaths | LabOverlay::kPathsAll))
    sendPaths(session.paths(), session.selected());
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  const ViewMatrix view = ViewMatrix::view(angleX, angleY);

  glUniform1f(r.lit, 0.0f);
  glUniform1f(r.radius, 100.0f);
  glUniformMatrix4fv(r.modelView, 1, GL_FALSE, view.m);
  bind(r.cube);
  glDrawElements(GL_LINES, r.cube.count, GL_UNSIGNED_SHORT, nullptr);

  glUniform1f(r.lit, 1.0f);
  drawBalls(balls, view);

  // The twin's balls, while it runs, faint over the scene (the canvas has
  // no alpha of its own); where a ghost is its ball, the ball hides it.
  if (const World* twin = labTwinWorld()) {
    glEnable(GL_BLEND);
    glBlendColor(0, 0, 0, kGhostAlpha);
    glBlendFunc(GL_CONSTANT_ALPHA, GL_ONE_MINUS_CONSTANT_ALPHA);
    drawBalls(twin->balls, view);
    glDisable(GL_BLEND);
  }
  drawOverlay(session, view);

  // The session's selected ball (web/page_session.h): marked by a box of
  // white edges around it, 1.4 radii from its centre, drawn over everything
  // so that it shows behind other balls too.
  const int selected = session.selected();
  if (selected < 0 || std::size_t(selected) >= balls.size()) return;
  const Ball& ball = balls[std::size_t(selected)];
  glUniform1f(r.lit, 0.0f);
  glUniformMatrix4fv(r.modelView, 1, GL_FALSE, view.at(ball.position).m);
  glUniform1f(r.radius, 2.8f * GLfloat(ball.radius));
  bind(r.cube);
  glDisable(GL_DEPTH_TEST);
  glDrawElements(GL_LINES, r.cube.count, GL_UNSIGNED_SHORT, nullptr);
  glEnable(GL_DEPTH_TEST);
}
