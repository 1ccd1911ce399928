#pragma once

#include <cstddef>
#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/engine/service.h"
#include "platform/gl/phase_clock.h"
#include "platform/gl/world_shaders.h"
#include "platform/math/color.h"
#include "platform/math/matrix4.h"
#include "platform/render/model_library.h"
#include "platform/render/model_poser.h"
#include "platform/render/render_quality.h"

namespace sb {

class Camera;
class GameObject;
class GlMeshStore;
class GlParticles;
class GlProgram;
class GlRenderTarget;
class GlShadowMap;
class ModelRenderer;
class ModelStand;
class ParticleSystem;
class Transform;

// Draws the 3D world into the current OpenGL 3.3 context, seen from the scene's current camera:
// a sky gradient, the models of model renderers (posed by what their objects do), the shapes of
// mesh renderers painted by their material's surface name, solid colliders without either as
// grey boxes, lit by the first directional light (or a default sun) with sky and ground
// ambient, soft shadows and fog as the quality level asks, then particles. Objects out of view
// or beyond the draw distance are skipped; instances of one mesh go out in one draw call.
// Model stands are drawn into their pictures. Needs a current context from construction to
// destruction.
class GlRenderer : public Service {
 public:
  struct FrameStats {
    std::size_t Draws = 0;      // draw calls
    std::size_t Triangles = 0;  // triangles submitted
    std::size_t Objects = 0;    // instances drawn in the main view
    std::size_t Culled = 0;     // instances skipped as out of view
    // Where the frame's time went on the calling thread: gathering and sorting what to draw,
    // handing the shadow map, the world and the upscale to the driver. The software
    // rasteriser's threads work on behind it; a wall time far above its CPU time is a wait.
    PhaseClock::Stamp Began, Ended;
    PhaseClock::Phase Collect, Shadow, World, Upscale;
  };

  explicit GlRenderer(std::filesystem::path modelDirectory = {});
  GlRenderer(const GlRenderer&) = delete;
  GlRenderer& operator=(const GlRenderer&) = delete;
  ~GlRenderer() override;

  // The size of the framebuffer to draw into, in pixels.
  void SetViewportSize(int width, int height);
  // Draws the world; at a resolution scale below 1 its picture is stretched over the window by
  // FinishFrame, not here.
  void OnRender(World& world) override;
  // Stretches the world's picture over the window, when the last OnRender left that to do.
  // The rasteriser's threads finish the world before that draw can read it, so whatever the
  // main thread does between OnRender and this call (building the interface's painting) runs
  // while they work instead of after.
  void FinishFrame();
  void OnComponentDestroyed(World& world, Component& component) override;

  const FrameStats& LastFrame() const { return stats_; }
  // The quality the last frame was drawn at (the operating system's level, else medium).
  const RenderQuality& Quality() const { return quality_; }
  ModelLibrary& Models() { return models_; }
  // The ground's colour; the scenes' own roads and lots lie on it.
  sb::Color GroundColor{0.43f, 0.75f, 0.27f, 1};

 private:
  struct Instance {
    float Data[24];
  };
  struct Lists {
    std::vector<Instance> Main;
    std::vector<Instance> Shadow;
  };
  struct Registered {
    const ModelMesh* Mesh = nullptr;
    int FirstDrawable = -1;
    int FarDrawable = -1;  // the first of its coarse mesh's nodes (FirstDrawable without one)
  };
  struct Pass;
  // What every world program of one pass is given: set on a program the first time the pass
  // draws with it.
  struct Uniforms {
    const Pass* From = nullptr;
    Matrix4 ViewProj, ShadowMatrix;
    Vector3 Eye;
    WorldShaders::Variant Base;  // all but the surface
    unsigned Stamp = 0;
  };

  void Collect(const GameObject& object, Pass& pass);
  void CollectModel(const ModelRenderer& renderer, const Transform& t, Pass& pass);
  // `shadowDrawable` is what the sun's map draws of it (−1: the same as `drawable`).
  void AddInstance(int drawable, const Matrix4& model, sb::Color tint, std::uint32_t lamps,
                   float surface, Vector3 centre, float radius, bool casts, Pass& pass,
                   int shadowDrawable = -1);
  const Registered* ModelFor(const std::string& name);
  // Drawables in drawing order: the ground last.
  std::vector<std::size_t> DrawOrder() const;
  // Depth only, one draw per drawable.
  void DrawShadowCasters(std::size_t& offset);
  // Lit and painted, one draw per surface run.
  void DrawMain(std::size_t& offset);
  // The world program for `variant`, built the first time it is asked for.
  GlProgram& WorldProgram(const WorldShaders::Variant& variant);
  void BeginWorldPass(const Pass& pass, const Matrix4& viewProj, const Matrix4& shadowMatrix,
                      Vector3 eye, int shadowTaps);
  // Stretches the world's picture over the window.
  void Upscale();
  void DrawStands(World& world, const std::vector<ModelStand*>& stands, Pass& pass);
  void SetWorldUniforms(GlProgram& p);

  std::unordered_map<int, std::unique_ptr<GlProgram>> worldPrograms_;
  std::unordered_map<const GlProgram*, unsigned> programStamps_;
  Uniforms uniforms_;
  std::unique_ptr<GlProgram> depth_, sky_, upscale_;
  std::unique_ptr<GlMeshStore> meshes_;
  std::unique_ptr<GlShadowMap> shadowMap_;
  std::unique_ptr<GlRenderTarget> scene_, stand_;
  std::unique_ptr<GlParticles> particles_;
  ModelLibrary models_;
  ModelPoser poser_;
  std::unordered_map<std::string, Registered> registered_;
  int boxDrawable_ = -1, cylinderDrawable_ = -1, sphereDrawable_ = -1, groundDrawable_ = -1;
  std::vector<Lists> lists_;  // by drawable
  std::vector<float> upload_;
  unsigned instanceBuffer_ = 0;
  unsigned emptyVao_ = 0;  // for the draws that make their corners from the vertex's index
  std::size_t instanceBytes_ = 0;
  int width_ = 1;
  int height_ = 1;
  RenderQuality quality_;
  FrameStats stats_;
  double lastTime_ = -1;
  Matrix4 shadowViewProj_;  // the sun's view the shadow map was last drawn with
  int shadowAge_ = -1;      // frames since then; −1: no map to use
  int shadowSize_ = 0;
  bool upscalePending_ = false;
};

}  // namespace sb
