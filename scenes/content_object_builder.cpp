/*
 * Creates the game objects, renderers and colliders for one parsed content object. Build chooses a
 * branch by kind and returns the piece's top object, with the drawing and collision helpers all
 * creating their objects through Make. Compound kinds get a group object at the pose, and their
 * parts are placed in its local space, so those parts carry no heading of their own. Sizes in
 * metres go to colliders and renderers; no transform is scaled here, so a collider's size is not
 * multiplied by its model's scale.
 */
#include "scenes/content_object_builder.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <utility>

#include "platform/animation/animator.h"
#include "platform/engine/game_object.h"
#include "platform/engine/world.h"
#include "platform/physics/box_collider.h"
#include "platform/render/model_renderer.h"
#include "platform/render/particle_system.h"
#include "play/water_splash.h"

namespace sb {
namespace {

// Splits 0xRRGGBB into channels from 0 to 1 with full alpha: 0x3C4048 has red 0x3C = 60, which
// becomes about 0.235.
constexpr Color Hex(unsigned rgb) {
  return {static_cast<float>((rgb >> 16) & 0xFF) / 255.0f,
          static_cast<float>((rgb >> 8) & 0xFF) / 255.0f, static_cast<float>(rgb & 0xFF) / 255.0f,
          1};
}

// The surface palette; a renderer may paint these names its own way.
constexpr std::array<std::pair<const char*, Color>, 11> kSurfaces{{
    {"asphalt", Hex(0x3C4048)},
    {"lane_paint", Hex(0xF5F5F0)},
    {"kerb", Hex(0xB8B8B0)},
    {"pavement", Hex(0xCFCBC2)},
    {"grass", Hex(0x6DBE45)},
    {"water", Hex(0x2F80C0)},
    {"concrete", Hex(0xA9A9A4)},
    {"bay_paint", Hex(0xF5F5F0)},
    {"brick", Hex(0xB5483A)},
    {"wood", Hex(0x8B5A2B)},
    {"glass", Hex(0x9AD1D4)},
}};

// Sizes the models are authored at (width, height, depth in metres); a content object's own
// size or length scales its model.
constexpr std::array<std::pair<const char*, Vector3>, 14> kModelSizes{{
    {"house", {9, 7, 9}},
    {"shop", {13, 6, 12}},
    {"flats", {18, 18, 14}},
    {"office", {20, 30, 20}},
    {"school", {40, 10, 16}},
    {"fence", {0.1f, 1.2f, 1}},
    {"hedge", {1, 1.2f, 1}},
    {"tree", {4, 7, 4}},
    {"tree_pine", {3, 8, 3}},
    {"lamp", {0.4f, 5, 0.4f}},
    {"traffic_light", {0.4f, 4, 0.4f}},
    {"bench", {1.8f, 0.9f, 0.6f}},
    {"bus_stop", {3, 2.6f, 1.5f}},
    {"barrier_gate", {8, 1.2f, 0.4f}},
}};

constexpr float kBayWidth = 3.6f;
constexpr float kBayLength = 13;
constexpr float kLine = 0.15f;
constexpr float kStripe = 0.5f;
constexpr float kGateDepth = 6;

Quaternion Yaw(float heading, float pitch = 0) {
  return Quaternion::Euler(pitch, heading, 0);
}

}  // namespace

// An unlisted model counts as one metre each way, so dividing a size by the result leaves that
// size as the scale.
Vector3 ContentObjectBuilder::ModelSize(const std::string& model) {
  for (const auto& [name, size] : kModelSizes) {
    if (model == name) return size;
  }
  return Vector3::One();
}

// The first request for a name creates the material and later ones return the same pointer. A name
// outside the palette is cached as white rather than refused. The sb:: prefix is needed because
// this method's name hides the type inside the class.
std::shared_ptr<const Material> ContentObjectBuilder::Material(const std::string& name) {
  if (auto it = materials_.find(name); it != materials_.end()) return it->second;
  Color color = Color::White();
  for (const auto& [n, c] : kSurfaces) {
    if (name == n) color = c;
  }
  auto m = sb::Material::Make(name, color);
  materials_.emplace(name, m);
  return m;
}

// Replaces the whole local rotation with the heading, so a pitch set earlier is lost.
void ContentObjectBuilder::Place(GameObject& o, const ContentPose& pose) {
  o.GetTransform().SetLocalPosition(pose.Position);
  o.GetTransform().SetLocalRotation(Yaw(pose.Heading));
}

GameObject& ContentObjectBuilder::Make(const std::string& name, GameObject* parent, Vector3 at,
                                       float heading, bool active) {
  GameObject& o = world_.CreateObject(name, parent);
  Transform& t = o.GetTransform();
  t.SetLocalPosition(at);
  if (heading != 0) t.SetLocalRotation(Yaw(heading));
  if (!active) o.SetActive(false);
  return o;
}

// Takes its place from the centre of the box, which is why callers add or subtract half a height
// to rest a piece on a level.
GameObject& ContentObjectBuilder::Block(GameObject& parent, const std::string& name,
                                        const std::string& material, Vector3 at, float heading,
                                        Vector3 size, MeshRenderer::Shape shape) {
  GameObject& o = Make(name, &parent, at, heading);
  auto& mesh = o.AddComponent<MeshRenderer>();
  mesh.MeshShape = shape;
  mesh.Size = size;
  mesh.Material = Material(material);
  return o;
}

GameObject& ContentObjectBuilder::Surface(GameObject& parent, const std::string& name,
                                          const std::string& material, Vector3 at, float heading,
                                          float width, float depth, float lift) {
  constexpr float kThickness = 0.02f;
  GameObject& o = Block(parent, name, material, {at.x, at.y + lift - kThickness / 2, at.z}, heading,
                        {width, kThickness, depth}, MeshRenderer::Shape::Quad);
  o.GetComponent<MeshRenderer>()->CastShadows = false;
  return o;
}

GameObject& ContentObjectBuilder::Solid(GameObject& parent, const std::string& name,
                                        const std::string& material, Vector3 at, float heading,
                                        Vector3 size, float pitch) {
  // Heading 0 is passed on purpose: the next line sets heading and pitch together in one rotation.
  GameObject& o = Make(name, &parent, at, 0);
  o.GetTransform().SetLocalRotation(Yaw(heading, pitch));
  auto& box = o.AddComponent<BoxCollider>();
  box.Size = size;
  auto& mesh = o.AddComponent<MeshRenderer>();
  mesh.Size = size;
  mesh.Material = Material(material);
  return o;
}

// The scale is held by the renderer, not the transform, so a collider or child added to the
// returned object keeps its own metres.
GameObject& ContentObjectBuilder::Model(GameObject& parent, const std::string& model, Vector3 at,
                                        float heading, Vector3 scale, Color tint) {
  GameObject& o = Make(model, &parent, at, heading);
  auto& r = o.AddComponent<ModelRenderer>();
  r.Model = model;
  r.Scale = scale;
  r.Tint = tint;
  return o;
}

GameObject& ContentObjectBuilder::Build(GameObject& parent, const ContentObject& c) {
  const Vector3 at = c.Pose.Position;
  const float heading = c.Pose.Heading;
  const std::string& k = c.Kind;
  if (ContentObjectList::IsBuilding(k)) {
    const Vector3 nominal = ModelSize(k);
    // The model is stretched from its authored size to the requested one: a house of 12 by 7 by 9
    // gets the scale 12/9, 7/7, 9/9, or about 1.33, 1, 1. This is the one branch that passes the
    // tint on.
    GameObject& o =
        Model(parent, k, at, heading,
              {c.Size.x / nominal.x, c.Size.y / nominal.y, c.Size.z / nominal.z}, c.Tint);
    auto& box = o.AddComponent<BoxCollider>();
    box.Size = c.Size;
    // Raises the box by half its height so that its underside meets the object's origin on the
    // ground.
    box.Center = {0, c.Size.y / 2, 0};
    return o;
  }
  if (k == "tree" || k == "tree_pine" || k == "lamp" || k == "traffic_light") {
    GameObject& o = Model(parent, k, at, heading);
    // Only the trunk or post stops a bus.
    auto& box = o.AddComponent<BoxCollider>();
    const float h = ModelSize(k).y;
    box.Size = {0.4f, h, 0.4f};
    box.Center = {0, h / 2, 0};
    return o;
  }
  // These two get no collider, so nothing here blocks a bus.
  if (k == "bench" || k == "bus_stop") return Model(parent, k, at, heading);
  if (k == "fence" || k == "hedge") {
    // Fence and hedge models are authored one metre deep, so the length in metres serves directly
    // as the z scale.
    GameObject& o = Model(parent, k, at, heading, {1, 1, c.Length});
    auto& box = o.AddComponent<BoxCollider>();
    const Vector3 n = ModelSize(k);
    // A fence is 0.1 m thick as drawn but gets a collider of 0.2 m; a hedge keeps its full 1 m.
    box.Size = {std::max(n.x, 0.2f), n.y, c.Length};
    box.Center = {0, n.y / 2, 0};
    return o;
  }
  if (k == "grass" || k == "pavement" || k == "asphalt" || k == "concrete") {
    return Surface(parent, k, k, at, heading, c.Size.x, c.Size.z, 0.015f);
  }
  if (k == "water") {
    GameObject& o = Make("Water", &parent, at, heading);
    o.SetTag("Water");
    auto& box = o.AddComponent<BoxCollider>();
    // A trigger reports a bus entering without holding it up. The box is 2 m high with its centre
    // 1 m up, so it reaches from the water's level to 2 m above it.
    box.IsTrigger = true;
    box.Size = {c.Size.x, 2, c.Size.z};
    box.Center = {0, 1, 0};
    Surface(o, "WaterSurface", "water", {}, 0, c.Size.x, c.Size.z, 0.01f);
    // The particle system sits on a child of the water object, and WaterSplash keeps a plain
    // pointer to it, so the child has to last as long as the water.
    auto& splash = Make("Splash", &o).AddComponent<ParticleSystem>();
    splash.Kind = ParticleSystem::Effect::Splash;
    splash.MaxParticles = 60;
    splash.RealTime = true;  // the failure stops the game's clock as the bus goes in
    o.AddComponent<WaterSplash>().Splash = &splash;
    return o;
  }
  if (k == "slab" || k == "ramp" || k == "pillar" || k == "wall") {
    // Every piece of the structure is given by its centre.
    return Solid(parent, k, "concrete", at, heading, c.Size, c.Pitch);
  }
  if (k == "school_gate") {
    GameObject& o = Make("SchoolGate", &parent, at, heading);
    // Posts stand at both ends of the width, centred at half their height so they start at the
    // ground. For a gate 6 wide and 4 high they are at x = -3 and 3, and the sign, centred at 4.4
    // and 0.6 tall, spans 4.1 to 4.7, just clear of the post tops. The depth in Size is not used.
    for (float x : {-c.Size.x / 2, c.Size.x / 2}) {
      Solid(o, "GatePost", "brick", {x, c.Size.y / 2, 0}, 0, {0.5f, c.Size.y, 0.5f});
    }
    Block(o, "GateSign", "wood", {0, c.Size.y + 0.4f, 0}, 0, {c.Size.x, 0.6f, 0.15f});
    return o;
  }
  // The kinds left at this point are bay, crossing, bridge and gate. A kind added to the parser
  // but not handled here would produce an empty object with no error.
  GameObject& group = Make(k, &parent, at, heading);
  if (k == "bay") Bay(group, c);
  if (k == "crossing") Crossing(group, c);
  if (k == "bridge") Bridge(group, c);
  if (k == "gate") Gate(group, c);
  return group;
}

// A bus-sized bay's painted outline; the heading is the way a parked bus faces.
void ContentObjectBuilder::Bay(GameObject& bay, const ContentObject&) {
  // Two side lines at x = -1.8 and 1.8 and one across the front at z = 6.5, leaving the rear open
  // for driving in. The front line is longer by one line width, 3.75 in all, so it covers the
  // outer corners. The dimensions are fixed; the content object has no say in them.
  const std::array<std::pair<Vector3, std::pair<float, float>>, 3> lines{{
      {{-kBayWidth / 2, 0, 0}, {kLine, kBayLength}},
      {{kBayWidth / 2, 0, 0}, {kLine, kBayLength}},
      {{0, 0, kBayLength / 2}, {kBayWidth + kLine, kLine}},
  }};
  for (const auto& [at, size] : lines) {
    Surface(bay, "BayLine", "bay_paint", at, 0, size.first, size.second, 0.03f);
  }
}

// Stripes along the traffic, spread across the road.
void ContentObjectBuilder::Crossing(GameObject& crossing, const ContentObject& c) {
  // Each stripe and the gap beside it take 1 m. A width of 8 gives 8 stripes, centred from -4 +
  // 0.5 = -3.5 up to 3.5. The minimum of 1 keeps a crossing narrower than a metre visible.
  const int stripes = std::max(1, static_cast<int>(c.Width / (2 * kStripe)));
  for (int i = 0; i < stripes; ++i) {
    const float x = -c.Width / 2 + kStripe + 2 * kStripe * static_cast<float>(i);
    Surface(crossing, "Stripe", "lane_paint", {x, 0, 0}, 0, kStripe, 3, 0.03f);
  }
}

// A deck over the water with a railing on each side; the street's own surface runs over it.
void ContentObjectBuilder::Bridge(GameObject& bridge, const ContentObject& c) {
  // The deck is 0.6 thick and centred at -0.3, so its top is level with the group's origin. It is
  // drawn without a collider; only the railings are solid.
  Block(bridge, "Deck", "concrete", {0, -0.3f, 0}, 0, {c.Width, 0.6f, c.Length});
  // Railings are centred on the deck's edges, so half of each 0.4 m stands inside: a width of 8
  // leaves 7.6 m between them.
  for (float x : {-c.Width / 2, c.Width / 2}) {
    Solid(bridge, "Railing", "concrete", {x, 0.5f, 0}, 0, {0.4f, 1, c.Length});
  }
}

// The barrier across a driveway: opening as a bus drives into its volume, closing as it
// leaves.
void ContentObjectBuilder::Gate(GameObject& gate, const ContentObject& c) {
  gate.SetName("Gate");
  gate.SetTag("Gate");
  auto& box = gate.AddComponent<BoxCollider>();
  box.IsTrigger = true;
  // The depth of 6 puts the trigger 3 m out on each side of the barrier, so a bus enters it before
  // reaching the barrier itself.
  box.Size = {c.Width, 3, kGateDepth};
  box.Center = {0, 1.5f, 0};
  gate.AddComponent<Animator>();
  const Vector3 n = ModelSize("barrier_gate");
  // Only the width is stretched: a driveway of 10 m scales the 8 m model by 1.25. No collider is
  // given to the barrier.
  Model(gate, "barrier_gate", {}, 0, {c.Width / n.x, 1, 1});
}

}  // namespace sb
