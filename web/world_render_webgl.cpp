// The World operations that draw, for the browser: WebGL 1 computing what
// the desktop's fixed-function OpenGL computes for this scene. One shader
// does the fixed pipeline's per-vertex lighting; the meshes are the window
// toolkit's spheres and cube edges, built once at set-up. A frame allocates
// nothing. Only here, never on the desktop: the mark of the ball that the
// page's session has selected.

#include <GLES2/gl2.h>

#include <cmath>
#include <cstddef>
#include <iterator>

#include "render/view_setup.h"
#include "web/page_session.h"
#include "web/view_matrix.h"
#include "world/session.h"
#include "world/world.h"

namespace {

constexpr GLfloat kChannelScale = 1.0f / 255.0f;  // 8-bit channel to 0 ... 1

// The fixed pipeline for this scene, per vertex: one positional light (at
// ViewSetup::kLightPosition in eye space), white diffuse, no specular (the
// material's is black), ambient of the material's 0.2 times the scene's 0.2,
// colours clamped, smooth shading. The cube is unlit white.
const char kVertexShader[] = R"(
attribute vec3 unit;            // a vertex of the unit mesh, also its normal
uniform float radius;
uniform mat4 modelView;
uniform mat4 projection;
uniform vec3 diffuse;
uniform float lit;              // 1 for the spheres, 0 for the cube
uniform vec3 light;             // where the light is, in eye space
varying vec4 colour;
void main() {
  vec4 eye = modelView * vec4(unit * radius, 1.0);
  gl_Position = projection * eye;
  vec3 normal = mat3(modelView) * unit;  // rotations only: stays unit length
  vec3 toLight = normalize(light - eye.xyz);
  vec3 shade = vec3(0.04) + diffuse * max(dot(normal, toLight), 0.0);
  colour = vec4(mix(vec3(1.0), clamp(shade, 0.0, 1.0), lit), 1.0);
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
  GLint unit = -1, radius = -1, modelView = -1, projection = -1, diffuse = -1, lit = -1;
  Mesh fineSphere, coarseSphere, cube;
};

Renderer renderer;

void bind(const Mesh& mesh) {
  glBindBuffer(GL_ARRAY_BUFFER, mesh.vertices);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, mesh.indices);
  glVertexAttribPointer(GLuint(renderer.unit), 3, GL_FLOAT, GL_FALSE, 0, nullptr);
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
  glEnableVertexAttribArray(GLuint(r.unit));
  // Where the light is: its x, y and z, since its w is 1.
  glUniform3fv(glGetUniformLocation(r.program, "light"), 1, ViewSetup::kLightPosition);

  r.fineSphere = buildSphere(ViewSetup::kFineSphere, ViewSetup::kFineSphere);
  r.coarseSphere = buildSphere(ViewSetup::kCoarseSphere, ViewSetup::kCoarseSphere);
  r.cube = buildCubeEdges();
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
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  const ViewMatrix view = ViewMatrix::view(angleX, angleY);

  glUniform1f(r.lit, 0.0f);
  glUniform1f(r.radius, 100.0f);
  glUniformMatrix4fv(r.modelView, 1, GL_FALSE, view.m);
  bind(r.cube);
  glDrawElements(GL_LINES, r.cube.count, GL_UNSIGNED_SHORT, nullptr);

  glUniform1f(r.lit, 1.0f);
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

  // The session's selected ball (web/page_session.h): marked by a box of
  // white edges around it, 1.4 radii from its centre, drawn over everything
  // so that it shows behind other balls too.
  const int selected = pageSession().selected();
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
