/*
 * Draws a frame of the world: it walks the object tree into per-drawable instance lists, uploads
 * them all in one buffer, then draws the sun's depth map, the solid world, the sky and the
 * particles. What the walk learns travels in a Pass, while the lists, the upload array and the
 * instance buffer are shared members, used again for each model stand after the world is drawn.
 * Instances are found by their offset in that buffer, so upload and draw must go through the
 * drawables in the same order. A world drawn at a reduced size reaches the window only in
 * FinishFrame, which has to follow OnRender.
 */
#include "platform/gl/gl_renderer.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>

#include "platform/engine/game_object.h"
#include "platform/engine/world.h"
#include "platform/gl/gl_mesh_store.h"
#include "platform/gl/gl_particles.h"
#include "platform/gl/gl_program.h"
#include "platform/gl/gl_render_target.h"
#include "platform/gl/gl_shadow_map.h"
#include "platform/gl/world_shaders.h"
#include "platform/os/operating_system.h"
#include "platform/physics/box_collider.h"
#include "platform/render/camera.h"
#include "platform/render/frustum.h"
#include "platform/render/light.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/model_mesh_builder.h"
#include "platform/render/model_renderer.h"
#include "platform/render/model_stand.h"
#include "platform/render/particle_system.h"
#include "platform/render/sky.h"
#include "platform/settings/settings.h"
#include "platform/vehicle/car_controller.h"

namespace sb {
namespace {

// The edge of the ground square. It is centred under the eye every frame, so it reaches 3000 units
// each way.
constexpr float kGroundSize = 6000;
constexpr float kGroundDepth = 0.02f;  // just below zero, so roads lying at 0 win the depth test
constexpr float kFlat = 0.12f;         // thinner than this, a shape casts no shadow
// A part of the world's pass handed on at once (about a third of the town's at quality 1):
// each flush costs the rasteriser a store and load of the picture's tiles.
constexpr std::size_t kFlushTriangles = 15000;

// Finds the sun: the first active directional light, scene roots before persistent ones. With
// none, OnRender keeps the direction and colour a Pass starts with.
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

// Solid colliders without a look still show, in a stone grey that varies a little by name so
// that neighbouring blocks stay apart.
Color ColliderColor(const std::string& name) {
  // The remainder is 0 to 99, so the shade runs from 0.6 to just under 0.8. A remainder of 50
  // gives 0.6 + 0.2 × 50 / 100 = 0.7, with blue a little lower at 0.672.
  const float shade = 0.6f + 0.2f * static_cast<float>(std::hash<std::string>{}(name) % 100) / 100;
  return {shade, shade, shade * 0.96f, 1};
}

// Tells whether a size can be drawn. A zero axis would flatten the shape and leave its matrix
// without an inverse, and a NaN or infinity would spread into the culling sums. Negative axes
// pass.
bool Usable(Vector3 v) {
  return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z) && v.x != 0 && v.y != 0 &&
         v.z != 0;
}

// The largest stretch along any axis, with the sign dropped so that mirrored scales count too.
// Multiplying a bounding radius by it keeps the sphere big enough under uneven scale.
float MaxAxis(Vector3 v) {
  return std::max({std::abs(v.x), std::abs(v.y), std::abs(v.z)});
}

ModelMesh UnitShape(const char* name, const std::function<void(ModelMeshBuilder&)>& make) {
  ModelMeshBuilder b(name);
  make(b);
  return b.Finish();
}

Matrix4 Inverse(const Matrix4& a) {
  // General 4 × 4 inverse by cofactors (only the sky needs one, once a frame).
  const auto& m = a.m;
  Matrix4 r;
  auto& inv = r.m;
  inv[0] = m[5] * m[10] * m[15] - m[5] * m[11] * m[14] - m[9] * m[6] * m[15] + m[9] * m[7] * m[14] +
           m[13] * m[6] * m[11] - m[13] * m[7] * m[10];
  inv[4] = -m[4] * m[10] * m[15] + m[4] * m[11] * m[14] + m[8] * m[6] * m[15] -
           m[8] * m[7] * m[14] - m[12] * m[6] * m[11] + m[12] * m[7] * m[10];
  inv[8] = m[4] * m[9] * m[15] - m[4] * m[11] * m[13] - m[8] * m[5] * m[15] + m[8] * m[7] * m[13] +
           m[12] * m[5] * m[11] - m[12] * m[7] * m[9];
  inv[12] = -m[4] * m[9] * m[14] + m[4] * m[10] * m[13] + m[8] * m[5] * m[14] -
            m[8] * m[6] * m[13] - m[12] * m[5] * m[10] + m[12] * m[6] * m[9];
  inv[1] = -m[1] * m[10] * m[15] + m[1] * m[11] * m[14] + m[9] * m[2] * m[15] -
           m[9] * m[3] * m[14] - m[13] * m[2] * m[11] + m[13] * m[3] * m[10];
  inv[5] = m[0] * m[10] * m[15] - m[0] * m[11] * m[14] - m[8] * m[2] * m[15] + m[8] * m[3] * m[14] +
           m[12] * m[2] * m[11] - m[12] * m[3] * m[10];
  inv[9] = -m[0] * m[9] * m[15] + m[0] * m[11] * m[13] + m[8] * m[1] * m[15] - m[8] * m[3] * m[13] -
           m[12] * m[1] * m[11] + m[12] * m[3] * m[9];
  inv[13] = m[0] * m[9] * m[14] - m[0] * m[10] * m[13] - m[8] * m[1] * m[14] + m[8] * m[2] * m[13] +
            m[12] * m[1] * m[10] - m[12] * m[2] * m[9];
  inv[2] = m[1] * m[6] * m[15] - m[1] * m[7] * m[14] - m[5] * m[2] * m[15] + m[5] * m[3] * m[14] +
           m[13] * m[2] * m[7] - m[13] * m[3] * m[6];
  inv[6] = -m[0] * m[6] * m[15] + m[0] * m[7] * m[14] + m[4] * m[2] * m[15] - m[4] * m[3] * m[14] -
           m[12] * m[2] * m[7] + m[12] * m[3] * m[6];
  inv[10] = m[0] * m[5] * m[15] - m[0] * m[7] * m[13] - m[4] * m[1] * m[15] + m[4] * m[3] * m[13] +
            m[12] * m[1] * m[7] - m[12] * m[3] * m[5];
  inv[14] = -m[0] * m[5] * m[14] + m[0] * m[6] * m[13] + m[4] * m[1] * m[14] - m[4] * m[2] * m[13] -
            m[12] * m[1] * m[6] + m[12] * m[2] * m[5];
  inv[3] = -m[1] * m[6] * m[11] + m[1] * m[7] * m[10] + m[5] * m[2] * m[11] - m[5] * m[3] * m[10] -
           m[9] * m[2] * m[7] + m[9] * m[3] * m[6];
  inv[7] = m[0] * m[6] * m[11] - m[0] * m[7] * m[10] - m[4] * m[2] * m[11] + m[4] * m[3] * m[10] +
           m[8] * m[2] * m[7] - m[8] * m[3] * m[6];
  inv[11] = -m[0] * m[5] * m[11] + m[0] * m[7] * m[9] + m[4] * m[1] * m[11] - m[4] * m[3] * m[9] -
            m[8] * m[1] * m[7] + m[8] * m[3] * m[5];
  inv[15] = m[0] * m[5] * m[10] - m[0] * m[6] * m[9] - m[4] * m[1] * m[10] + m[4] * m[2] * m[9] +
            m[8] * m[1] * m[6] - m[8] * m[2] * m[5];
  // The determinant comes from the first row and the cofactors already worked out, which are still
  // undivided at this point. They become the inverse only in the loop below.
  float det = m[0] * inv[0] + m[1] * inv[4] + m[2] * inv[8] + m[3] * inv[12];
  // A matrix this close to singular has no usable inverse; the identity keeps infinities out of
  // the sky's uniforms.
  if (std::abs(det) < 1e-20f) return Matrix4::Identity();
  det = 1.0f / det;
  for (float& v : inv) v *= det;
  return r;
}

}  // namespace

// What one drawing of the world needs to know. OnRender fills in light, view and quality first,
// since AddInstance culls by them, and Collect then adds emitters, stands and headlights.
// DrawStands works on a changed copy, so the defaults here serve the main view.
struct GlRenderer::Pass {
  Frustum View{Matrix4::Identity()};
  Frustum Sun{Matrix4::Identity()};
  bool Shadows = false;        // shadows looked up
  bool DrawShadowMap = false;  // and the sun's depth map drawn again this frame
  Vector3 Eye;
  float DrawDistance = 200;
  float DetailCull = 0;
  float DetailDistance = 1e6f;  // models beyond it are drawn coarse
  ModelPoser::Scene Scene;
  std::vector<const ParticleSystem*> Emitters;
  std::vector<ModelStand*> Stands;
  bool HeadlightsOn = false;
  Vector3 HeadlightPosition, HeadlightDirection;
  Vector3 SunDirection{0.3f, -1, 0.4f};
  Color SunColor{1, 0.97f, 0.9f, 1};
  Color Zenith, Horizon;
  float Wetness = 0;
  float FogStart = 120, FogEnd = 220;
};

// Needs a current GL context, as programs, meshes and buffers are made at once. A depth, sky or
// upscale shader that fails throws from here; the world's own variants are compiled later, by
// WorldProgram.
GlRenderer::GlRenderer(std::filesystem::path modelDirectory)
    : depth_(std::make_unique<GlProgram>(WorldShaders::kDepthVertex, WorldShaders::kDepthFragment,
                                         "shadow")),
      sky_(
          std::make_unique<GlProgram>(WorldShaders::kSkyVertex, WorldShaders::kSkyFragment, "sky")),
      upscale_(std::make_unique<GlProgram>(WorldShaders::kUpscaleVertex,
                                           WorldShaders::kUpscaleFragment, "upscale")),
      meshes_(std::make_unique<GlMeshStore>()),
      shadowMap_(std::make_unique<GlShadowMap>()),
      scene_(std::make_unique<GlRenderTarget>()),
      stand_(std::make_unique<GlRenderTarget>()),
      particles_(std::make_unique<GlParticles>()),
      models_(modelDirectory.empty() ? ModelLibrary::DefaultDirectory(nullptr)
                                     : std::move(modelDirectory)) {
  // The plain shapes of mesh renderers: white and tinted by their material.
  ModelMeshBuilder::Paint white;
  white.Tintable = true;
  boxDrawable_ =
      meshes_->Add(UnitShape("box", [&](ModelMeshBuilder& b) { b.Box(Vector3::One(), white); }));
  // Radius 0.5 and height 1 make a cylinder one unit across and one unit high, so an object's size
  // can go straight into its matrix as the scale.
  cylinderDrawable_ = meshes_->Add(
      UnitShape("cylinder", [&](ModelMeshBuilder& b) { b.Cylinder(0.5f, 0.5f, 1, 16, white); }));
  sphereDrawable_ = meshes_->Add(
      UnitShape("sphere", [&](ModelMeshBuilder& b) { b.Sphere(Vector3::One(), 16, white); }));
  // The ground is its own mesh, drawn after everything on it so that hidden ground costs
  // nothing to paint.
  groundDrawable_ = meshes_->Add(UnitShape("ground", [&](ModelMeshBuilder& b) {
    // A unit square in X and Y with hardly any depth. OnRender turns it 90 degrees about X to lay
    // it flat and scales it to the size of the ground.
    b.Extrusion({{-0.5f, -0.5f}, {0.5f, -0.5f}, {0.5f, 0.5f}, {-0.5f, 0.5f}}, 0.001f, white);
  }));
  glGenBuffers(1, &instanceBuffer_);
  glGenVertexArrays(1, &emptyVao_);
}

GlRenderer::~GlRenderer() {
  glDeleteVertexArrays(1, &emptyVao_);
  glDeleteBuffers(1, &instanceBuffer_);
}

// Sizes below 1 become 1, as a minimised window may report 0 and the height divides the width for
// the aspect ratio.
void GlRenderer::SetViewportSize(int width, int height) {
  width_ = std::max(width, 1);
  height_ = std::max(height, 1);
}

// The poser and the particles keep state under the component's address. It has to go with the
// component, or a new one allocated at the same address would take over the old one's state.
void GlRenderer::OnComponentDestroyed(World&, Component& component) {
  if (auto* r = dynamic_cast<ModelRenderer*>(&component)) poser_.Forget(r);
  if (auto* p = dynamic_cast<ParticleSystem*>(&component)) particles_->Forget(p);
}

// Looks a model up by name and uploads its meshes on first use. A name without a model is stored
// as well, with a null Mesh, so later frames get their null answer from the map without asking the
// library again.
const GlRenderer::Registered* GlRenderer::ModelFor(const std::string& name) {
  if (const auto it = registered_.find(name); it != registered_.end()) {
    return it->second.Mesh ? &it->second : nullptr;
  }
  Registered r;
  r.Mesh = models_.Find(name);
  if (r.Mesh) {
    r.FirstDrawable = r.FarDrawable = meshes_->Add(*r.Mesh);
    // CollectModel adds the same node index to either first drawable, so a coarse mesh is accepted
    // only when its nodes match one for one in number. Otherwise FarDrawable stays equal to
    // FirstDrawable and the full model is drawn at every distance.
    if (r.Mesh->Far && r.Mesh->Far->Nodes.size() == r.Mesh->Nodes.size()) {
      r.FarDrawable = meshes_->Add(*r.Mesh->Far);
    }
  }
  const auto& stored = registered_.emplace(name, r).first->second;
  return stored.Mesh ? &stored : nullptr;
}

// Culls one instance separately for the camera and for the sun, and queues it in the list of each
// that sees it. An object behind the camera can therefore still cast its shadow into view. The
// centre and radius may be those of a whole model, of which this is one node.
void GlRenderer::AddInstance(int drawable, const Matrix4& model, Color tint, std::uint32_t lamps,
                             float surface, Vector3 centre, float radius, bool casts, Pass& pass,
                             int shadowDrawable) {
  // Distance is taken to the near side of the sphere, so a big object stays until all of it is out
  // of range. The detail test compares radius with distance: at a DetailCull of 0.01, a radius of
  // 0.5 is dropped beyond 50 units.
  const float reach = Vector3::Distance(centre, pass.Eye);
  const float distance = reach - radius;
  const bool seen = distance < pass.DrawDistance && radius >= reach * pass.DetailCull &&
                    pass.View.SeesSphere(centre, radius);
  const bool shadow = casts && pass.DrawShadowMap && pass.Sun.SeesSphere(centre, radius);
  if (!seen) ++stats_.Culled;
  if (!seen && !shadow) return;
  // A negative value means that the shadow is cast by the same mesh as is drawn.
  if (shadowDrawable < 0) shadowDrawable = drawable;
  // Meshes are registered while the walk is under way, so a drawable's index can lie past the end
  // of the lists.
  if (lists_.size() < meshes_->Count()) lists_.resize(meshes_->Count());
  // The 24 floats of an instance: the matrix in 0 to 15, the tint in 16 to 19, the lamp bits in
  // 20, the surface in 21 and two zeros. The upload loops copy exactly 24, and the sorting and the
  // runs in DrawMain read slot 21, so a change of layout has to reach them all.
  Instance in;
  std::memcpy(in.Data, model.Data(), 16 * sizeof(float));
  in.Data[16] = tint.r;
  in.Data[17] = tint.g;
  in.Data[18] = tint.b;
  in.Data[19] = tint.a;
  in.Data[20] = static_cast<float>(lamps);
  in.Data[21] = surface;
  in.Data[22] = 0;
  in.Data[23] = 0;
  if (seen) lists_[static_cast<std::size_t>(drawable)].Main.push_back(in);
  if (shadow) lists_[static_cast<std::size_t>(shadowDrawable)].Shadow.push_back(in);
}

// Queues a model's nodes in their current pose, after a test of the whole model that spares the
// posing of what nobody sees. It may also switch on the pass's headlights, which is why
// BeginWorldPass has to come after the walk.
void GlRenderer::CollectModel(const ModelRenderer& renderer, const Transform& t, Pass& pass) {
  const Vector3 scale = Vector3::Scale(renderer.Scale, t.LossyScale());
  if (!Usable(scale)) return;
  const Registered* model = ModelFor(renderer.Model);
  if (!model) {
    // No usable model: the object's collider as a box, so it is still there to see.
    const auto* box = renderer.Object().GetComponent<BoxCollider>();
    const Vector3 size = Vector3::Scale(box ? box->Size : Vector3::One(), t.LossyScale());
    const Vector3 centre = t.TransformPoint(box ? box->Center : Vector3{0, 0.5f, 0});
    if (!Usable(size)) return;
    AddInstance(boxDrawable_, Matrix4::TRS(centre, t.Rotation(), size),
                ColliderColor(renderer.Model), 0, 0, centre, size.Magnitude() / 2,
                renderer.CastShadows, pass);
    return;
  }
  const ModelMesh& mesh = *model->Mesh;
  const Matrix4 object = Matrix4::TRS(t.Position(), t.Rotation(), scale);
  const Vector3 centre = object.TransformPoint((mesh.BoundsMin + mesh.BoundsMax) * 0.5f);
  // Half the diagonal of the bounds, times the largest stretch. Bounds of 2 × 1 × 2 have a
  // diagonal of 3 and so a radius of 1.5; scaled by (1, 2, 1) it becomes 3.
  const float radius = (mesh.BoundsMax - mesh.BoundsMin).Magnitude() * 0.5f * MaxAxis(scale);
  // Far away and out of the sun's box, a model needs no pose.
  const float reach = Vector3::Distance(centre, pass.Eye);
  // The same tests as in AddInstance, made for the whole model before the pose is worked out. Keep
  // the two in step: a stricter test here would drop models that AddInstance would have accepted.
  // A model that fails the camera's tests goes on if the sun's map is being drawn and sees it.
  if ((reach - radius > pass.DrawDistance || radius < reach * pass.DetailCull ||
       !pass.View.SeesSphere(centre, radius)) &&
      !(pass.DrawShadowMap && renderer.CastShadows && pass.Sun.SeesSphere(centre, radius))) {
    stats_.Culled += mesh.Nodes.size();
    return;
  }
  const ModelPoser::Pose& pose = poser_.Update(renderer, mesh, pass.Scene);
  // Near the camera the model as made; beyond, and always in the shadow map, its coarse mesh.
  const int first =
      reach - radius < pass.DetailDistance ? model->FirstDrawable : model->FarDrawable;
  for (std::size_t i = 0; i < mesh.Nodes.size(); ++i) {
    // A node without triangles has nothing to draw, but it still holds its place in the numbering,
    // so the index moves on.
    if (mesh.Nodes[i].Count == 0) continue;
    const int node = static_cast<int>(i);
    // The pose places a node within the model and the object's matrix places the model in the
    // world, hence the order of the product. Every node is culled by the model's sphere, so a
    // model shows or vanishes as a whole.
    AddInstance(first + node, object * pose.Nodes[i], renderer.Tint, pose.Lamps, 0, centre, radius,
                renderer.CastShadows, pass, model->FarDrawable + node);
  }
  // One pair of headlights lights the world: the first model found with its head lamps lit that
  // belongs to the player's car. Later ones are skipped by the flag.
  if (!pass.HeadlightsOn && (pose.Lamps & (1u << static_cast<unsigned>(Lamp::Head)))) {
    if (const auto* car = renderer.Object().GetComponentInParent<CarController>();
        car && car->IsPlayerVehicle) {
      pass.HeadlightsOn = true;
      pass.HeadlightPosition = t.TransformPoint({0, 1.0f, mesh.BoundsMax.z});
      // The beam drops 0.12 for each unit forward, about 7 degrees. From a height of 1 on level
      // ground its middle meets the road some 8 units ahead.
      pass.HeadlightDirection = (t.Forward() - t.Up() * 0.12f).Normalized();
    }
  }
}

// Walks the tree depth first. An inactive object hides its whole subtree. Each object gets at most
// one look: an enabled model, else an enabled mesh renderer, else its solid collider.
void GlRenderer::Collect(const GameObject& object, Pass& pass) {
  if (!object.ActiveSelf()) return;
  const Transform& t = object.GetTransform();
  if (const auto* model = object.GetComponent<ModelRenderer>(); model && model->IsEnabled()) {
    CollectModel(*model, t, pass);
  } else if (const auto* mesh = object.GetComponent<MeshRenderer>(); mesh && mesh->IsEnabled()) {
    Vector3 size = Vector3::Scale(mesh->Size, t.LossyScale());
    // A quad is drawn as a box 0.01 thick. That keeps the size usable and, being thinner than
    // kFlat, casts no shadow.
    if (mesh->MeshShape == MeshRenderer::Shape::Quad) size.y = 0.01f;
    if (Usable(size)) {
      const int drawable = mesh->MeshShape == MeshRenderer::Shape::Cylinder ? cylinderDrawable_
                           : mesh->MeshShape == MeshRenderer::Shape::Sphere ? sphereDrawable_
                                                                            : boxDrawable_;
      const Material* m = mesh->Material.get();
      // The surface comes from the material's name. No material, or a name that stands for no
      // surface, gives Plain.
      const auto surface = m ? SurfaceFromName(m->Name) : std::nullopt;
      const Vector3 centre = t.Position();
      AddInstance(drawable, Matrix4::TRS(centre, t.Rotation(), size), m ? m->Color : Color::White(),
                  1u << static_cast<unsigned>(Lamp::Glow),
                  static_cast<float>(surface.value_or(Surface::Plain)), centre,
                  size.Magnitude() / 2, mesh->CastShadows && std::abs(size.y) > kFlat, pass);
    }
  } else if (const auto* box = object.GetComponent<BoxCollider>();
             box && box->IsEnabled() && !box->IsTrigger) {
    // Triggers are left out by the condition above, since they mark a space and block nothing. The
    // sphere's radius is half the diagonal: a 2 × 3 × 6 box has a diagonal of 7, so a radius of
    // 3.5.
    const Vector3 size = Vector3::Scale(box->Size, t.LossyScale());
    if (Usable(size)) {
      const Vector3 centre = t.TransformPoint(box->Center);
      AddInstance(boxDrawable_, Matrix4::TRS(centre, t.Rotation(), size),
                  ColliderColor(object.Name()), 0, static_cast<float>(Surface::Concrete), centre,
                  size.Magnitude() / 2, true, pass);
    }
  }
  // Emitters and stands are gathered apart from the look, so an object can have a mesh and emit
  // particles as well.
  if (const auto* p = object.GetComponent<ParticleSystem>(); p && p->IsEnabled()) {
    pass.Emitters.push_back(p);
  }
  if (auto* stand = object.GetComponent<ModelStand>(); stand && stand->IsEnabled()) {
    pass.Stands.push_back(stand);
  }
  for (int i = 0; i < object.ChildCount(); ++i) Collect(*object.Child(i), pass);
}

// Finds the program for a set of features, compiling it the first time that set is drawn. A new
// combination, such as the first wet frame, therefore costs a compile in the middle of a frame and
// can throw there.
GlProgram& GlRenderer::WorldProgram(const WorldShaders::Variant& v) {
  // Each feature has its own bits, so different variants get different keys. Taps arrive as 0, 1
  // or 4 and are stored as 0, 1 or 3. Paint 2 with 4 taps, wet and specular gives 128 + 48 + 8 + 2
  // = 186. A new flag needs a bit of its own, with the paint moved up.
  const int key = static_cast<int>(v.Paint) * 64 + std::min(v.ShadowTaps, 3) * 16 +
                  (v.Wet ? 8 : 0) + (v.Headlights ? 4 : 0) + (v.Specular ? 2 : 0) +
                  (v.Lamps ? 1 : 0);
  auto& program = worldPrograms_[key];
  if (!program) {
    program = std::make_unique<GlProgram>(WorldShaders::kWorldVertex,
                                          WorldShaders::WorldFragment(v).c_str(), "world");
  }
  return *program;
}

// Sets what all programs of the coming pass share; nothing goes to GL yet. The pass is kept by
// pointer, so it must live until DrawMain returns. The new stamp makes every program load its
// uniforms again when it is next used.
void GlRenderer::BeginWorldPass(const Pass& pass, const Matrix4& viewProj,
                                const Matrix4& shadowMatrix, Vector3 eye, int shadowTaps) {
  uniforms_.From = &pass;
  uniforms_.ViewProj = viewProj;
  uniforms_.ShadowMatrix = shadowMatrix;
  uniforms_.Eye = eye;
  // Only three shadow filters exist: none, one tap or four. A setting of 2 or 3 becomes 4, and a
  // negative one 0.
  uniforms_.Base.ShadowTaps = shadowTaps <= 0 ? 0 : shadowTaps == 1 ? 1 : 4;
  uniforms_.Base.Wet = pass.Wetness > 0;
  uniforms_.Base.Headlights = pass.HeadlightsOn;
  ++uniforms_.Stamp;
}

// Loads the pass into one program. That program must be in use already, because glUniform calls
// write to the current one.
void GlRenderer::SetWorldUniforms(GlProgram& p) {
  const Pass& pass = *uniforms_.From;
  const Matrix4& viewProj = uniforms_.ViewProj;
  const Vector3 eye = uniforms_.Eye;
  glUniformMatrix4fv(p.Uniform("uViewProj"), 1, GL_FALSE, viewProj.Data());
  const Vector3 s = pass.SunDirection;
  glUniform3f(p.Uniform("uSunDir"), s.x, s.y, s.z);
  glUniform3f(p.Uniform("uSunColor"), pass.SunColor.r, pass.SunColor.g, pass.SunColor.b);
  const Color z = pass.Zenith, h = pass.Horizon;
  // Wet weather darkens the ambient light by up to 35 percent: at wetness 0.5 the factor is 0.825.
  const float dim = 1 - 0.35f * pass.Wetness;
  glUniform3f(p.Uniform("uSkyAmbient"), (0.3f + 0.35f * z.r) * dim, (0.3f + 0.35f * z.g) * dim,
              (0.3f + 0.35f * z.b) * dim);
  // Light thrown back by the grass, from below.
  glUniform3f(p.Uniform("uGroundAmbient"), 0.24f * dim, 0.3f * dim, 0.2f * dim);
  glUniform3f(p.Uniform("uCameraPos"), eye.x, eye.y, eye.z);
  glUniform3f(p.Uniform("uZenith"), z.r, z.g, z.b);
  glUniform3f(p.Uniform("uHorizon"), h.r, h.g, h.b);
  glUniform2f(p.Uniform("uFog"), pass.FogStart, pass.FogEnd);
  glUniform1f(p.Uniform("uWet"), pass.Wetness);
  glUniform1f(p.Uniform("uTime"), static_cast<float>(pass.Scene.Time));
  glUniform4f(p.Uniform("uHeadPos"), pass.HeadlightPosition.x, pass.HeadlightPosition.y,
              pass.HeadlightPosition.z, pass.HeadlightsOn ? 1.0f : 0.0f);
  glUniform3f(p.Uniform("uHeadDir"), pass.HeadlightDirection.x, pass.HeadlightDirection.y,
              pass.HeadlightDirection.z);
  // Texture unit 0, where OnRender binds the shadow map before the world is drawn.
  glUniform1i(p.Uniform("uShadowMap"), 0);
  glUniformMatrix4fv(p.Uniform("uShadowMatrix"), 1, GL_FALSE, uniforms_.ShadowMatrix.Data());
  // The width of one shadow texel in texture coordinates, 1/2048 for a map of 2048. It is 0
  // without shadows, when the map's size has no meaning.
  glUniform1f(p.Uniform("uShadowTexel"), uniforms_.Base.ShadowTaps > 0
                                             ? 1.0f / static_cast<float>(quality_.ShadowMapSize)
                                             : 0);
}

// The drawables by index, with the ground moved to the end. The upload and both drawing methods
// use this order to agree on offsets, so the lists must not grow between the upload and the last
// draw.
std::vector<std::size_t> GlRenderer::DrawOrder() const {
  std::vector<std::size_t> order;
  for (std::size_t d = 0; d < lists_.size(); ++d) {
    if (static_cast<int>(d) != groundDrawable_) order.push_back(d);
  }
  if (groundDrawable_ >= 0 && static_cast<std::size_t>(groundDrawable_) < lists_.size()) {
    order.push_back(static_cast<std::size_t>(groundDrawable_));
  }
  return order;
}

// Draws each drawable's casters in one call, from its DepthFirst range of vertices. The offset
// comes in as the number of main instances, as the casters lie behind them in the buffer.
void GlRenderer::DrawShadowCasters(std::size_t& offset) {
  for (std::size_t d : DrawOrder()) {
    const auto& list = lists_[d].Shadow;
    if (list.empty()) continue;
    const GlMeshStore::Drawable& mesh = meshes_->At(static_cast<int>(d));
    meshes_->SetInstanceOffset(offset);
    GlMeshStore::DrawInstanced(mesh.DepthFirst, mesh.Count, list.size());
    offset += list.size();
    ++stats_.Draws;
    stats_.Triangles += mesh.Count / 3 * list.size();
  }
}

void GlRenderer::DrawMain(std::size_t& offset) {
  // One draw per surface run of each drawable (a model node's pieces; for plain pieces, the
  // instances' own surfaces, sorted so that equal ones are neighbours), grouped by program;
  // the ground stays last.
  struct Item {
    Surface Paint;
    std::uint32_t First, Count;
    std::size_t Offset, Instances;
  };
  std::vector<Item> items, ground;
  for (std::size_t d : DrawOrder()) {
    const auto& list = lists_[d].Main;
    if (list.empty()) continue;
    auto& into = static_cast<int>(d) == groundDrawable_ ? ground : items;
    // All pieces of a drawable share its instances, so the offset moves on once, after the last
    // piece.
    for (const GlMeshStore::Piece& piece : meshes_->At(static_cast<int>(d)).Pieces) {
      if (piece.Paint != Surface::Plain) {
        into.push_back({piece.Paint, piece.First, piece.Count, offset, list.size()});
        continue;
      }
      // Splits the instances into runs of equal surface. Surfaces 1, 1, 3 at offset 10 give two
      // draws: two instances from 10 and one from 12. Unsorted lists would still draw correctly,
      // but in more calls.
      for (std::size_t i = 0; i < list.size();) {
        std::size_t j = i + 1;
        while (j < list.size() && list[j].Data[21] == list[i].Data[21]) ++j;
        into.push_back(
            {static_cast<Surface>(list[i].Data[21]), piece.First, piece.Count, offset + i, j - i});
        i = j;
      }
    }
    offset += list.size();
  }
  // Each item carries its own buffer offset, so the draws can be put in any order. Equal surfaces
  // side by side mean fewer program changes.
  std::stable_sort(items.begin(), items.end(),
                   [](const Item& a, const Item& b) { return a.Paint < b.Paint; });
  items.insert(items.end(), ground.begin(), ground.end());
  const GlProgram* current = nullptr;
  std::size_t unflushed = 0;  // triangles handed to the driver since the last flush
  for (const Item& item : items) {
    // The pass goes to the rasteriser's threads in parts: they rasterise one part while this
    // thread shades and bins the vertices of the next, instead of starting after the last.
    if (unflushed >= kFlushTriangles) {
      glFlush();
      unflushed = 0;
    }
    WorldShaders::Variant v = uniforms_.Base;
    v.Paint = item.Paint;
    v.Specular = meshes_->Glossy(item.Paint);
    v.Lamps = meshes_->HasLamps(item.Paint);
    GlProgram& p = WorldProgram(v);
    if (&p != current) {
      p.Use();
      current = &p;
      // GL keeps uniform values in the program, so one load per pass is enough even when the draws
      // come back to it. A program not seen before has stamp 0 here.
      if (unsigned& stamp = programStamps_[&p]; stamp != uniforms_.Stamp) {
        stamp = uniforms_.Stamp;
        SetWorldUniforms(p);
      }
    }
    meshes_->SetInstanceOffset(item.Offset);
    GlMeshStore::DrawInstanced(item.First, item.Count, item.Instances);
    ++stats_.Draws;
    stats_.Triangles += item.Count / 3 * item.Instances;
    unflushed += item.Count / 3 * item.Instances;
  }
}

// The order of the steps matters: quality, light and view come before the walk that culls by them,
// the walk before the upload, and the upload before any draw. Stands come last because they
// overwrite the lists and the instance buffer.
void GlRenderer::OnRender(World& world) {
  stats_ = {};
  stats_.Began = PhaseClock::Stamp::Now();
  PhaseClock clock;
  const auto* os = world.Services().Get<OperatingSystem>();
  quality_ = RenderQuality::ForLevel(os ? os->QualityLevel() : 1);
  const double now = world.GetTime().GameTime();
  // The first frame has no predecessor and gets 0. A clock set back also gives 0, so particles and
  // poses do not run backwards.
  const float dt = lastTime_ < 0 ? 0.0f : static_cast<float>(std::max(now - lastTime_, 0.0));
  lastTime_ = now;

  const Sky* sky = world.Services().Get<Sky>();
  Pass pass;
  pass.Zenith = sky && sky->Material ? sky->Material->Color : Color{0.435f, 0.714f, 0.941f, 1};
  pass.Horizon = sky && sky->Material ? sky->Material->HorizonColor : Color{0.867f, 0.945f, 1, 1};
  pass.Wetness = sky && sky->Material ? std::clamp(sky->Material->Wetness, 0.0f, 1.0f) : 0;
  pass.Scene.Time = now;
  pass.Scene.DeltaTime = dt;
  pass.Scene.LampsOn = pass.Wetness > 0.2f;

  // The window is not cleared here: the world's pass below clears what it draws into, and the
  // upscale covers every pixel of the window.
  const Camera* camera = Camera::Current(world);
  const Transform* eyeTransform = camera ? &camera->Object().GetTransform() : nullptr;

  // Light and view.
  if (const Light* light = DirectionalLight(world)) {
    pass.SunDirection = light->Object().GetTransform().Forward();
    // A negative intensity counts as a light switched off.
    const float k = std::max(light->Intensity, 0.0f);
    pass.SunColor = {light->Color.r * k, light->Color.g * k, light->Color.b * k, 1};
  }
  pass.SunDirection = pass.SunDirection.Normalized();
  // Rain takes up to 55 percent off the sun. At full wetness the colour is scaled by 0.85 × 0.45,
  // about 0.38.
  const float sunDim = 1 - 0.55f * pass.Wetness;
  pass.SunColor = {pass.SunColor.r * 0.85f * sunDim, pass.SunColor.g * 0.85f * sunDim,
                   pass.SunColor.b * 0.85f * sunDim, 1};
  pass.DrawDistance = quality_.DrawDistance;
  pass.DetailCull = quality_.DetailCull;
  pass.DetailDistance = quality_.DetailDistance;
  // Rain draws the fog closer. With a start of 100 and a draw distance of 200, full wetness gives
  // 55 and 150. In dry weather the fog ends just at the draw distance, where AddInstance begins to
  // cull.
  pass.FogStart = quality_.FogStart * (1 - 0.45f * pass.Wetness);
  pass.FogEnd = quality_.DrawDistance * (1 - 0.25f * pass.Wetness);

  Matrix4 viewProj, sunViewProj;
  // A 1280 × 720 window at a scale of 0.75 is drawn at 960 × 540. The lower limit of 1 keeps the
  // target from having no pixels.
  const int sceneW =
      std::max(1, static_cast<int>(static_cast<float>(width_) * quality_.ResolutionScale));
  const int sceneH =
      std::max(1, static_cast<int>(static_cast<float>(height_) * quality_.ResolutionScale));
  if (eyeTransform) {
    pass.Eye = eyeTransform->Position();
    // At least one unit beyond the near plane, so that the projection has some depth, and at most
    // 40 beyond the draw distance, as depth precision further out would be wasted.
    const float farClip =
        std::min(std::max(camera->FarClip, camera->NearClip + 1.0f), pass.DrawDistance + 40);
    viewProj = Matrix4::Perspective(std::clamp(camera->FieldOfView, 1.0f, 179.0f),
                                    static_cast<float>(width_) / static_cast<float>(height_),
                                    std::max(camera->NearClip, 0.01f), farClip) *
               Matrix4::LookAlong(pass.Eye, eyeTransform->Forward(), eyeTransform->Up());
    pass.View = Frustum(viewProj);
    // The map is redrawn when there is none yet, when its size changes or when the interval is up.
    // With an interval of 3, the age goes 0, 1, 2 and the next frame draws again, so every third
    // frame pays for it.
    pass.Shadows = quality_.Shadows;
    // Between redraws the map keeps the sun's box it was drawn with.
    pass.DrawShadowMap = pass.Shadows && (shadowAge_ < 0 || shadowSize_ != quality_.ShadowMapSize ||
                                          shadowAge_ + 1 >= quality_.ShadowInterval);
    // Lookups must use the matrix the map was drawn with, even though the camera has moved since.
    if (pass.Shadows && !pass.DrawShadowMap) sunViewProj = shadowViewProj_;
    if (pass.DrawShadowMap) {
      // The sun's box sits round where the camera looks, snapped to whole texels so shadows
      // do not crawl as the camera moves.
      const float range = quality_.ShadowRange;
      // The centre lies ahead of the eye, as shadows behind it are seldom seen. With a range of
      // 100 and a level view it is 55 units in front. Setting y to 0 holds it at ground level
      // however high the camera is.
      Vector3 focus = pass.Eye + eyeTransform->Forward() * (range * 0.55f);
      focus.y = 0;
      // The sun's eye stands 150 units back from the focus; with the far plane at 320, the box
      // reaches 170 beyond it. Forward serves as the up vector, since the world's up would be
      // nearly parallel to a sun high in the sky.
      const Matrix4 sunView = Matrix4::LookAlong(focus - pass.SunDirection * 150, pass.SunDirection,
                                                 Vector3::Forward());
      // The size of a shadow texel in world units: the box is twice the range wide, so a range of
      // 64 and a map of 2048 give 128 / 2048 = 0.0625.
      const float texel = 2 * range / static_cast<float>(quality_.ShadowMapSize);
      Matrix4 snapped = sunView;
      // Elements 12 and 13 hold the view's sideways and upward shift. Rounding them to whole
      // texels makes the box move in texel steps, so a still edge falls on the same texels from
      // frame to frame.
      snapped.m[12] = std::round(sunView.m[12] / texel) * texel;
      snapped.m[13] = std::round(sunView.m[13] / texel) * texel;
      sunViewProj = Matrix4::Orthographic(range, range, 1, 320) * snapped;
      pass.Sun = Frustum(sunViewProj);
    }
  }

  for (Lists& l : lists_) {
    l.Main.clear();
    l.Shadow.clear();
  }
  if (eyeTransform) {
    // The ground moves with the eye, so its edge is never reached. Its radius is larger than its
    // distance, which keeps it from the distance cull. It casts no shadow, as nothing lies beneath
    // it.
    AddInstance(
        groundDrawable_,
        Matrix4::TRS({pass.Eye.x, -kGroundDepth, pass.Eye.z},
                     Quaternion::AngleAxis(90, Vector3::Right()), {kGroundSize, kGroundSize, 1}),
        GroundColor, 0, static_cast<float>(Surface::Grass), {pass.Eye.x, 0, pass.Eye.z},
        kGroundSize, false, pass);
    for (const auto* roots : {&world.SceneRoots(), &world.PersistentRoots()}) {
      for (const auto& root : *roots) Collect(*root, pass);
    }
  } else {
    // Without a camera nothing of the world is gathered, but stands have a view of their own and
    // are still drawn. Inactive ones are sorted out in DrawStands.
    for (const auto* roots : {&world.SceneRoots(), &world.PersistentRoots()}) {
      for (const auto& root : *roots) {
        for (ModelStand* s : root->GetComponentsInChildren<ModelStand>()) pass.Stands.push_back(s);
      }
    }
  }
  if (lists_.size() < meshes_->Count()) lists_.resize(meshes_->Count());

  // Instances of one surface side by side, for DrawMain's runs.
  for (Lists& l : lists_) {
    std::stable_sort(l.Main.begin(), l.Main.end(),
                     [](const Instance& a, const Instance& b) { return a.Data[21] < b.Data[21]; });
  }
  // One upload: every drawable's main instances, then its shadow casters.
  upload_.clear();
  // One order for both loops. It is the order in which DrawMain and DrawShadowCasters count their
  // offsets.
  const std::vector<std::size_t> order = DrawOrder();
  for (std::size_t d : order) {
    for (const Instance& in : lists_[d].Main) upload_.insert(upload_.end(), in.Data, in.Data + 24);
  }
  for (std::size_t d : order) {
    for (const Instance& in : lists_[d].Shadow)
      upload_.insert(upload_.end(), in.Data, in.Data + 24);
  }
  glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_);
  const std::size_t bytes = upload_.size() * sizeof(float);
  // The buffer at least doubles when it must grow, so a slowly filling scene does not reallocate
  // every frame. From 1000 bytes, a need of 1100 gives 2000, and a need of 5000 gives 5000.
  if (bytes > instanceBytes_) {
    instanceBytes_ = std::max(bytes, instanceBytes_ * 2);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instanceBytes_), nullptr, GL_STREAM_DRAW);
  }
  if (bytes > 0) {
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), upload_.data());
  }
  // Counted over all lists, this is also the index of the first shadow caster in the buffer.
  std::size_t mainCount = 0;
  for (const Lists& l : lists_) mainCount += l.Main.size();
  stats_.Objects = mainCount;

  clock.Lap(stats_.Collect);
  // Set afresh each frame, because OnRender ends with the depth test off.
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glDisable(GL_BLEND);
  meshes_->Bind(instanceBuffer_);
  if (!eyeTransform || !pass.Shadows) {
    // An age of -1 forces a redraw as soon as shadows and a camera are back, so a map from before
    // the gap is not used.
    shadowAge_ = -1;
  } else if (!pass.DrawShadowMap) {
    ++shadowAge_;
  } else {
    shadowViewProj_ = sunViewProj;
    shadowAge_ = 0;
    shadowSize_ = quality_.ShadowMapSize;
    shadowMap_->Begin(quality_.ShadowMapSize);
    glEnable(GL_POLYGON_OFFSET_FILL);
    // Pushes the stored depths a little away from the sun. Without it, lit faces would shadow
    // themselves in stripes, as the map's depths are coarser than the surface.
    glPolygonOffset(2.0f, 4.0f);
    // Only the faces turned to the sun: the nearest depth of a closed shape is always on one,
    // and the faces behind doubled the map's fragments. The sun's view mirrors the axes as the
    // camera's does.
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glFrontFace(GL_CW);
    depth_->Use();
    glUniformMatrix4fv(depth_->Uniform("uViewProj"), 1, GL_FALSE, sunViewProj.Data());
    std::size_t offset = mainCount;
    DrawShadowCasters(offset);
    glDisable(GL_CULL_FACE);
    glFrontFace(GL_CCW);
    glDisable(GL_POLYGON_OFFSET_FILL);
  }

  clock.Lap(stats_.Shadow);
  // The world, at the quality's share of the window's pixels.
  const bool scaled = sceneW != width_ || sceneH != height_;
  // At full size the world goes straight into the window and no upscale is needed.
  if (scaled) {
    scene_->Bind(sceneW, sceneH);
  } else {
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, width_, height_);
  }
  // The horizon's colour, so that the picture has a fitting background even when no camera draws a
  // sky over it.
  glClearColor(pass.Horizon.r, pass.Horizon.g, pass.Horizon.b, 1);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  if (eyeTransform) {
    // The matrix is this frame's or the stored one, whichever belongs to the map. Zero taps choose
    // programs without shadow lookups.
    BeginWorldPass(pass, viewProj, sunViewProj, pass.Eye, pass.Shadows ? quality_.ShadowTaps : 0);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, pass.Shadows ? shadowMap_->Texture() : 0);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    // The view mirrors the world's axes (X right, Y up, Z forward), so outward faces wind
    // clockwise on screen.
    glFrontFace(GL_CW);
    meshes_->Bind(instanceBuffer_);
    std::size_t offset = 0;
    DrawMain(offset);
    glDisable(GL_CULL_FACE);
    glFrontFace(GL_CCW);
    glBindTexture(GL_TEXTURE_2D, 0);
    // The sky last, on the far plane: only where nothing else was drawn.
    glDepthMask(GL_FALSE);
    sky_->Use();
    // Taken from the same view and projection as the world, so the sky's directions agree with
    // what is drawn before it.
    const Matrix4 inverse = Inverse(viewProj);
    glUniformMatrix4fv(sky_->Uniform("uInverseViewProj"), 1, GL_FALSE, inverse.Data());
    glUniform3f(sky_->Uniform("uCameraPos"), pass.Eye.x, pass.Eye.y, pass.Eye.z);
    glUniform3f(sky_->Uniform("uZenith"), pass.Zenith.r, pass.Zenith.g, pass.Zenith.b);
    glUniform3f(sky_->Uniform("uHorizon"), pass.Horizon.r, pass.Horizon.g, pass.Horizon.b);
    glUniform3f(sky_->Uniform("uSunDir"), pass.SunDirection.x, pass.SunDirection.y,
                pass.SunDirection.z);
    glUniform1f(sky_->Uniform("uSunGlow"), 1 - pass.Wetness);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    ++stats_.Draws;
    glDepthMask(GL_TRUE);
  }
  glBindVertexArray(0);

  // Runs without a camera too, but then there are no emitters in the pass and the wetness is 0, so
  // no rain starts. Game time moves the particles; the real time at the end is for emitters that
  // count it.
  particles_->Update(pass.Emitters, dt,
                     {pass.Eye, eyeTransform ? eyeTransform->Forward() : Vector3::Forward(),
                      eyeTransform ? pass.Wetness : 0, quality_.MaxParticles,
                      static_cast<float>(world.GetTime().UnscaledDeltaTime())});
  if (eyeTransform) {
    // After the sky, because soft quads blend with what is already in the picture.
    stats_.Draws += static_cast<std::size_t>(
        particles_->Draw(viewProj, eyeTransform->Right(), eyeTransform->Up(),
                         static_cast<float>(width_) / static_cast<float>(height_)));
  }
  // Handed to the rasteriser's threads now; the upscale that needs it waits for FinishFrame.
  if (scaled) glFlush();
  // Tells FinishFrame whether a picture is waiting in the scene target.
  upscalePending_ = scaled;
  clock.Lap(stats_.World);

  DrawStands(world, pass.Stands, pass);
  // Stands leave their own target bound; what is painted next belongs in the window.
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glViewport(0, 0, width_, height_);
  glUseProgram(0);
  glDisable(GL_DEPTH_TEST);
  stats_.Ended = PhaseClock::Stamp::Now();
}

// Brings a scaled world onto the window. It does nothing when OnRender drew there directly, and a
// second call in the same frame does nothing either, since the flag is cleared first. Whatever
// should lie over the world has to be painted after this.
void GlRenderer::FinishFrame() {
  if (!upscalePending_) return;
  upscalePending_ = false;
  PhaseClock clock;
  Upscale();
  glUseProgram(0);
  clock.Lap(stats_.Upscale);
}

void GlRenderer::Upscale() {
  // Drawn, not copied with a blit: a blit waits there and then for the world to be finished,
  // while a draw is queued behind it and the interface is painted in the meantime. Each
  // window pixel samples the world's picture at its centre, as the stretching copy did.
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glViewport(0, 0, width_, height_);
  glDisable(GL_DEPTH_TEST);
  upscale_->Use();
  glUniform1i(upscale_->Uniform("uScene"), 0);
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, scene_->ColorTexture());
  // The four corners need no vertex attributes, but a core profile context refuses to draw without
  // a vertex array bound.
  glBindVertexArray(emptyVao_);
  glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
  ++stats_.Draws;
  glBindVertexArray(0);
  glBindTexture(GL_TEXTURE_2D, 0);
}

// Draws each stand's model into an offscreen target and reads the pixels back into its Picture. It
// reuses DrawMain with a Pass of its own. Reading back waits for the GPU, so every active stand
// costs a stall per frame.
void GlRenderer::DrawStands(World& world, const std::vector<ModelStand*>& stands, Pass& pass) {
  for (ModelStand* stand : stands) {
    if (!stand->Output || !stand->Object().ActiveInHierarchy()) continue;
    // With an unknown model the picture is still cleared to the background and read back, so no
    // old image stays in it.
    const Registered* model = ModelFor(stand->Model);
    Picture& out = *stand->Output;
    stand_->Bind(out.Width, out.Height);
    const Color bg = stand->Background;
    glClearColor(bg.r, bg.g, bg.b, bg.a);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    if (model) {
      const ModelMesh& mesh = *model->Mesh;
      const Vector3 centre = (mesh.BoundsMin + mesh.BoundsMax) * 0.5f;
      const float radius = (mesh.BoundsMax - mesh.BoundsMin).Magnitude() * 0.5f;
      // A distance of 0 or less means fit to the model. A radius of 2 gives 4.6, which puts the
      // eye at x 3.45, z 3.04 and 1.1 above the centre.
      const float distance = stand->Distance > 0 ? stand->Distance : radius * 2.3f;
      // The remainder is taken in double precision, before the cast. A float holding the degrees
      // of a long session would make the model turn in jerks.
      const float turn = static_cast<float>(
          std::fmod(world.GetTime().RealTime() * stand->TurnDegreesPerSecond, 360.0));
      // The camera stays put, a little above; the model turns about its centre.
      const Vector3 eye{distance * 0.75f, centre.y + radius * 0.55f, distance * 0.66f};
      const Vector3 look = (centre - eye).Normalized();
      const Matrix4 viewProj =
          Matrix4::Perspective(32, static_cast<float>(out.Width) / static_cast<float>(out.Height),
                               0.1f, distance * 4) *
          Matrix4::LookAlong(eye, look, Vector3::Up());
      // The main view is drawn by now, so its lists can be emptied. Each stand starts from empty
      // ones, or it would show the models of the one before.
      for (Lists& l : lists_) {
        l.Main.clear();
        l.Shadow.clear();
      }
      // A copy, so that the next stand starts from the main pass again. The sky's colours carry
      // over and tint the ambient light.
      Pass standPass = pass;
      standPass.Shadows = standPass.DrawShadowMap = false;
      standPass.HeadlightsOn = false;
      standPass.Eye = eye;
      standPass.View = Frustum(viewProj);
      // Limits this large switch off the culling by distance and detail and keep the fog out of
      // reach.
      standPass.DrawDistance = 1e6f;
      standPass.DetailCull = 0;
      standPass.DetailDistance = 1e6f;
      standPass.FogStart = standPass.FogEnd = 1e6f;
      standPass.Wetness = 0;
      // A studio light from over the camera's shoulder.
      standPass.SunDirection = Vector3{-0.6f, -0.55f, -0.55f}.Normalized();
      standPass.SunColor = {1.15f, 1.12f, 1.05f, 1};
      const Matrix4 object = Matrix4::TRS({}, Quaternion::Euler(0, turn, 0), Vector3::One());
      for (std::size_t i = 0; i < mesh.Nodes.size(); ++i) {
        if (mesh.Nodes[i].Count == 0) continue;
        Matrix4 node = Matrix4::Identity();
        // Rest pose: each node at its pivot, through its parents.
        std::vector<int> chain;
        // Climbs from the node to its root, whose parent is negative, then multiplies from the
        // root down. Pivots are relative to the parent: a root at height 1 with a child at 2 puts
        // the child at 3.
        for (int k = static_cast<int>(i); k >= 0;
             k = mesh.Nodes[static_cast<std::size_t>(k)].Parent) {
          chain.push_back(k);
        }
        for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
          node = node * Matrix4::Translation(mesh.Nodes[static_cast<std::size_t>(*it)].Pivot);
        }
        AddInstance(
            model->FirstDrawable + static_cast<int>(i), object * node, Color::White(),
            1u << static_cast<unsigned>(Lamp::Head) | 1u << static_cast<unsigned>(Lamp::Glow), 0,
            centre, radius, false, standPass);
      }
      if (lists_.size() < meshes_->Count()) lists_.resize(meshes_->Count());
      // Main instances only, as a stand has no shadow pass, so DrawMain's offsets start at 0.
      upload_.clear();
      for (std::size_t d : DrawOrder()) {
        for (const Instance& in : lists_[d].Main) {
          upload_.insert(upload_.end(), in.Data, in.Data + 24);
        }
      }
      glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_);
      const std::size_t bytes = upload_.size() * sizeof(float);
      if (bytes > instanceBytes_) {
        instanceBytes_ = std::max(bytes, instanceBytes_ * 2);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instanceBytes_), nullptr,
                     GL_STREAM_DRAW);
      }
      glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), upload_.data());
      glEnable(GL_DEPTH_TEST);
      // No shadow taps, so the identity given as the shadow matrix is not looked up. The headlight
      // and wet variants are off through standPass.
      BeginWorldPass(standPass, viewProj, Matrix4::Identity(), eye, 0);
      meshes_->Bind(instanceBuffer_);
      glEnable(GL_CULL_FACE);
      glFrontFace(GL_CW);  // mirrored like the main view
      std::size_t offset = 0;
      DrawMain(offset);
      glFrontFace(GL_CCW);
      glDisable(GL_CULL_FACE);
      glBindVertexArray(0);
    }
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    // Four bytes per pixel, written without any check of size: Pixels must already hold Width ×
    // Height × 4 bytes.
    glReadPixels(0, 0, out.Width, out.Height, GL_RGBA, GL_UNSIGNED_BYTE, out.Pixels.data());
    // GL's rows start at the bottom; a picture's at the top.
    const std::size_t row = static_cast<std::size_t>(out.Width) * 4;
    // Swaps rows from the outside in. Of 5 rows, 0 changes with 4 and 1 with 3, while the middle
    // one stays where it is.
    for (int y = 0; y < out.Height / 2; ++y) {
      std::swap_ranges(
          out.Pixels.begin() + static_cast<std::ptrdiff_t>(row * y),
          out.Pixels.begin() + static_cast<std::ptrdiff_t>(row * (y + 1)),
          out.Pixels.begin() + static_cast<std::ptrdiff_t>(row * (out.Height - 1 - y)));
    }
    // Raised after the rows are turned, so a new number stands for a finished picture.
    ++out.Revision;
  }
}

}  // namespace sb
