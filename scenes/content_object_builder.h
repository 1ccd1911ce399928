#pragma once

#include <map>
#include <memory>
#include <string>

#include "platform/math/color.h"
#include "platform/math/vector3.h"
#include "platform/render/material.h"
#include "platform/render/mesh_renderer.h"
#include "scenes/content_object.h"

namespace sb {

class GameObject;
class World;

// Turns content objects into scene objects: buildings and props as named models with solid
// colliders where a bus must not pass, flat surfaces as renderers with the shared surface
// materials, water and barrier gates as tagged trigger volumes. One material per surface name
// is shared by every surface, so the renderer can batch them.
class ContentObjectBuilder {
 public:
  explicit ContentObjectBuilder(World& world) : world_(world) {}

  GameObject& Build(GameObject& parent, const ContentObject& o);

  // A named scene object at a pose under `parent`.
  GameObject& Make(const std::string& name, GameObject* parent, Vector3 at = {}, float heading = 0,
                   bool active = true);
  // Sets an existing object's local place and facing to `pose`.
  static void Place(GameObject& o, const ContentPose& pose);
  // A flat piece of surface lying just above `at.y` (its top at at.y + lift).
  GameObject& Surface(GameObject& parent, const std::string& name, const std::string& material,
                      Vector3 at, float heading, float width, float depth, float lift = 0.02f);
  // A drawn box (no collider), centred at `at`.
  GameObject& Block(GameObject& parent, const std::string& name, const std::string& material,
                    Vector3 at, float heading, Vector3 size,
                    MeshRenderer::Shape shape = MeshRenderer::Shape::Box);
  // A solid box (collider and drawing) standing on `at`.
  GameObject& Solid(GameObject& parent, const std::string& name, const std::string& material,
                    Vector3 at, float heading, Vector3 size, float pitch = 0);
  GameObject& Model(GameObject& parent, const std::string& model, Vector3 at, float heading,
                    Vector3 scale = Vector3::One(), Color tint = Color::White());
  std::shared_ptr<const sb::Material> Material(const std::string& name);

  // Metres a model is authored at; content sizes scale it (docs/content.md).
  static Vector3 ModelSize(const std::string& model);

 private:
  void Bay(GameObject& parent, const ContentObject& o);
  void Crossing(GameObject& parent, const ContentObject& o);
  void Bridge(GameObject& parent, const ContentObject& o);
  void Gate(GameObject& parent, const ContentObject& o);

  World& world_;
  std::map<std::string, std::shared_ptr<const sb::Material>, std::less<>> materials_;
};

}  // namespace sb
