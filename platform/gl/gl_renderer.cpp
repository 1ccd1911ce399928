#include "platform/gl/gl_renderer.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <stdexcept>
#include <string>

#include "platform/engine/game_object.h"
#include "platform/engine/world.h"
#include "platform/physics/box_collider.h"
#include "platform/render/camera.h"
#include "platform/render/light.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/sky.h"

namespace sb {
namespace {

constexpr int kFloatsPerInstance = 20;  // a column-major 4 × 4 model matrix, then RGBA
constexpr float kGroundSize = 6000;
constexpr float kGroundDepth = 0.02f;  // just below zero, so roads lying at 0 win the depth test

const char* kVertexShader = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 aModel0;
layout(location = 3) in vec4 aModel1;
layout(location = 4) in vec4 aModel2;
layout(location = 5) in vec4 aModel3;
layout(location = 6) in vec4 aColor;
uniform mat4 uViewProj;
out vec3 vNormal;
out vec3 vWorld;
out vec4 vColor;
void main() {
  mat4 model = mat4(aModel0, aModel1, aModel2, aModel3);
  vec4 world = model * vec4(aPosition, 1.0);
  vWorld = world.xyz;
  vNormal = transpose(inverse(mat3(model))) * aNormal;
  vColor = aColor;
  gl_Position = uViewProj * world;
}
)";

const char* kFragmentShader = R"(#version 330 core
in vec3 vNormal;
in vec3 vWorld;
in vec4 vColor;
uniform vec3 uLightDir;
uniform vec3 uLightColor;
uniform vec3 uAmbient;
uniform vec3 uCameraPos;
uniform vec3 uFogColor;
uniform vec2 uFogRange;
out vec4 fragColor;
void main() {
  vec3 n = normalize(vNormal);
  float diffuse = max(dot(n, -uLightDir), 0.0);
  vec3 lit = vColor.rgb * (uAmbient + uLightColor * diffuse);
  float fog = clamp((length(vWorld - uCameraPos) - uFogRange.x) / (uFogRange.y - uFogRange.x),
                    0.0, 1.0);
  fragColor = vec4(mix(lit, uFogColor, fog), vColor.a);
}
)";

// A unit box centred on the origin: positions and outward normals, 36 vertices.
std::vector<float> BoxMesh() {
  struct Face {
    std::array<float, 3> n, u, v;
  };
  const Face faces[] = {{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}, {{-1, 0, 0}, {0, 0, 1}, {0, 1, 0}},
                        {{0, 1, 0}, {0, 0, 1}, {1, 0, 0}}, {{0, -1, 0}, {1, 0, 0}, {0, 0, 1}},
                        {{0, 0, 1}, {1, 0, 0}, {0, 1, 0}}, {{0, 0, -1}, {0, 1, 0}, {1, 0, 0}}};
  const float corners[6][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, -1}, {1, 1}, {-1, 1}};
  std::vector<float> mesh;
  for (const Face& f : faces) {
    for (const auto& c : corners) {
      for (int i = 0; i < 3; ++i) mesh.push_back(0.5f * (f.n[i] + c[0] * f.u[i] + c[1] * f.v[i]));
      for (int i = 0; i < 3; ++i) mesh.push_back(f.n[i]);
    }
  }
  return mesh;
}

unsigned Compile(GLenum kind, const char* source) {
  const unsigned shader = glCreateShader(kind);
  glShaderSource(shader, 1, &source, nullptr);
  glCompileShader(shader);
  GLint ok = 0;
  glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    char log[1024] = {};
    glGetShaderInfoLog(shader, sizeof log, nullptr, log);
    glDeleteShader(shader);
    throw std::runtime_error(std::string("the world shader does not compile: ") + log);
  }
  return shader;
}

using Mat4 = std::array<float, 16>;  // column-major, as GL reads it

Mat4 Multiply(const Mat4& a, const Mat4& b) {
  Mat4 r{};
  for (int c = 0; c < 4; ++c) {
    for (int row = 0; row < 4; ++row) {
      float s = 0;
      for (int k = 0; k < 4; ++k) s += a[k * 4 + row] * b[c * 4 + k];
      r[c * 4 + row] = s;
    }
  }
  return r;
}

// Rotation and translation with a scale along each rotated axis.
Mat4 Model(Vector3 position, const Quaternion& rotation, Vector3 scale) {
  const Vector3 x = rotation * Vector3::Right() * scale.x;
  const Vector3 y = rotation * Vector3::Up() * scale.y;
  const Vector3 z = rotation * Vector3::Forward() * scale.z;
  return {x.x, x.y, x.z, 0, y.x,        y.y,        y.z,        0,
          z.x, z.y, z.z, 0, position.x, position.y, position.z, 1};
}

// The world has X right, Y up and Z forward; the camera's forward becomes GL's −Z, which
// keeps the camera's right on the right of the screen.
Mat4 View(const Transform& t) {
  const Vector3 r = t.Right(), u = t.Up(), f = t.Forward(), p = t.Position();
  return {r.x,
          u.x,
          -f.x,
          0,
          r.y,
          u.y,
          -f.y,
          0,
          r.z,
          u.z,
          -f.z,
          0,
          -Vector3::Dot(r, p),
          -Vector3::Dot(u, p),
          Vector3::Dot(f, p),
          1};
}

Mat4 Perspective(float fovDegrees, float aspect, float nearClip, float farClip) {
  const float f = 1.0f / std::tan(fovDegrees * 3.14159265f / 360.0f);
  return {f / aspect,
          0,
          0,
          0,
          0,
          f,
          0,
          0,
          0,
          0,
          (farClip + nearClip) / (nearClip - farClip),
          -1,
          0,
          0,
          2 * farClip * nearClip / (nearClip - farClip),
          0};
}

const Light* DirectionalLight(const World& world) {
  for (const auto* roots : {&world.SceneRoots(), &world.PersistentRoots()}) {
    for (const auto& root : *roots) {
      for (Light* l : root->GetComponentsInChildren<Light>()) {
        if (l->IsActiveAndEnabled() && l->Type == Light::Kind::Directional) return l;
      }
    }
  }
  return nullptr;
}

// Solid colliders without a mesh still show, in a stone grey that varies a little by name so
// that neighbouring blocks stay apart.
sb::Color ColliderColor(const std::string& name) {
  const float shade = 0.6f + 0.2f * static_cast<float>(std::hash<std::string>{}(name) % 100) / 100;
  return {shade, shade, shade * 0.96f, 1};
}

bool Usable(Vector3 v) {
  return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z) && v.x != 0 && v.y != 0 &&
         v.z != 0;
}

}  // namespace

GlRenderer::GlRenderer() {
  const unsigned vs = Compile(GL_VERTEX_SHADER, kVertexShader);
  const unsigned fs = Compile(GL_FRAGMENT_SHADER, kFragmentShader);
  program_ = glCreateProgram();
  glAttachShader(program_, vs);
  glAttachShader(program_, fs);
  glLinkProgram(program_);
  glDeleteShader(vs);
  glDeleteShader(fs);
  GLint ok = 0;
  glGetProgramiv(program_, GL_LINK_STATUS, &ok);
  if (!ok) throw std::runtime_error("the world shader does not link");
  viewProj_ = glGetUniformLocation(program_, "uViewProj");
  lightDir_ = glGetUniformLocation(program_, "uLightDir");
  lightColor_ = glGetUniformLocation(program_, "uLightColor");
  ambient_ = glGetUniformLocation(program_, "uAmbient");
  cameraPos_ = glGetUniformLocation(program_, "uCameraPos");
  fogColor_ = glGetUniformLocation(program_, "uFogColor");
  fogRange_ = glGetUniformLocation(program_, "uFogRange");

  glGenVertexArrays(1, &vao_);
  glBindVertexArray(vao_);
  const std::vector<float> mesh = BoxMesh();
  glGenBuffers(1, &meshBuffer_);
  glBindBuffer(GL_ARRAY_BUFFER, meshBuffer_);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh.size() * sizeof(float)), mesh.data(),
               GL_STATIC_DRAW);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 6 * sizeof(float), nullptr);
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, 6 * sizeof(float),
                        reinterpret_cast<void*>(3 * sizeof(float)));
  glGenBuffers(1, &instanceBuffer_);
  glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_);
  for (unsigned i = 0; i < 5; ++i) {
    glEnableVertexAttribArray(2 + i);
    glVertexAttribPointer(2 + i, 4, GL_FLOAT, GL_FALSE, kFloatsPerInstance * sizeof(float),
                          reinterpret_cast<void*>(i * 4 * sizeof(float)));
    glVertexAttribDivisor(2 + i, 1);
  }
  glBindVertexArray(0);
}

GlRenderer::~GlRenderer() {
  glDeleteBuffers(1, &instanceBuffer_);
  glDeleteBuffers(1, &meshBuffer_);
  glDeleteVertexArrays(1, &vao_);
  glDeleteProgram(program_);
}

void GlRenderer::SetViewportSize(int width, int height) {
  width_ = std::max(width, 1);
  height_ = std::max(height, 1);
}

void GlRenderer::AddBox(const float* model, sb::Color color) {
  instances_.insert(instances_.end(), model, model + 16);
  instances_.insert(instances_.end(), {color.r, color.g, color.b, color.a});
}

void GlRenderer::Collect(const GameObject& object) {
  if (!object.ActiveSelf()) return;
  if (const auto* mesh = object.GetComponent<MeshRenderer>(); mesh && mesh->IsEnabled()) {
    const Transform& t = object.GetTransform();
    const Vector3 size = Vector3::Scale(mesh->Size, t.LossyScale());
    if (Usable(size)) {
      const Mat4 model = Model(t.Position(), t.Rotation(), size);
      AddBox(model.data(), mesh->Material ? mesh->Material->Color : sb::Color::White());
    }
  } else if (const auto* box = object.GetComponent<BoxCollider>();
             box && box->IsEnabled() && !box->IsTrigger) {
    const Transform& t = object.GetTransform();
    const Vector3 size = Vector3::Scale(box->Size, t.LossyScale());
    if (Usable(size)) {
      const Mat4 model = Model(t.TransformPoint(box->Center), t.Rotation(), size);
      AddBox(model.data(), ColliderColor(object.Name()));
    }
  }
  for (int i = 0; i < object.ChildCount(); ++i) Collect(*object.Child(i));
}

void GlRenderer::OnRender(World& world) {
  const Sky* sky = world.Services().Get<Sky>();
  const sb::Color zenith =
      sky && sky->Material ? sky->Material->Color : sb::Color{0.45f, 0.65f, 0.9f, 1};
  const sb::Color horizon = sky && sky->Material ? sky->Material->HorizonColor : zenith;
  glViewport(0, 0, width_, height_);
  glClearColor(zenith.r, zenith.g, zenith.b, 1);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  instanceCount_ = 0;
  const Camera* camera = Camera::Current(world);
  if (!camera) return;

  instances_.clear();
  const Transform& eye = camera->Object().GetTransform();
  const Vector3 at = eye.Position();
  const Mat4 ground =
      Model({at.x, -kGroundDepth, at.z}, Quaternion(), {kGroundSize, kGroundDepth, kGroundSize});
  AddBox(ground.data(), GroundColor);
  for (const auto* roots : {&world.SceneRoots(), &world.PersistentRoots()}) {
    for (const auto& root : *roots) Collect(*root);
  }
  instanceCount_ = instances_.size() / kFloatsPerInstance;

  const float farClip = std::max(camera->FarClip, camera->NearClip + 1.0f);
  const Mat4 viewProj = Multiply(
      Perspective(std::clamp(camera->FieldOfView, 1.0f, 179.0f),
                  static_cast<float>(width_) / height_, std::max(camera->NearClip, 0.01f), farClip),
      View(eye));
  Vector3 lightDir{0.3f, -1, 0.4f};
  sb::Color lightColor{0.8f, 0.8f, 0.75f, 1};
  if (const Light* light = DirectionalLight(world)) {
    lightDir = light->Object().GetTransform().Forward();
    const float k = std::max(light->Intensity, 0.0f);
    lightColor = {light->Color.r * k * 0.8f, light->Color.g * k * 0.8f, light->Color.b * k * 0.8f,
                  1};
  }
  lightDir = lightDir.Normalized();

  glEnable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);  // the view flips handedness; boxes are closed, so both faces do
  glDisable(GL_BLEND);
  glUseProgram(program_);
  glUniformMatrix4fv(viewProj_, 1, GL_FALSE, viewProj.data());
  glUniform3f(lightDir_, lightDir.x, lightDir.y, lightDir.z);
  glUniform3f(lightColor_, lightColor.r, lightColor.g, lightColor.b);
  glUniform3f(ambient_, 0.25f + 0.2f * zenith.r, 0.25f + 0.2f * zenith.g, 0.25f + 0.2f * zenith.b);
  glUniform3f(cameraPos_, at.x, at.y, at.z);
  glUniform3f(fogColor_, horizon.r, horizon.g, horizon.b);
  glUniform2f(fogRange_, farClip * 0.45f, farClip);

  glBindVertexArray(vao_);
  glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_);
  const std::size_t bytes = instances_.size() * sizeof(float);
  if (bytes > bufferBytes_) {
    bufferBytes_ = std::max(bytes, bufferBytes_ * 2);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(bufferBytes_), nullptr, GL_STREAM_DRAW);
  }
  glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), instances_.data());
  glDrawArraysInstanced(GL_TRIANGLES, 0, 36, static_cast<GLsizei>(instanceCount_));
  glBindVertexArray(0);
  glUseProgram(0);
  glDisable(GL_DEPTH_TEST);
}

}  // namespace sb
