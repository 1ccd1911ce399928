/*
 * Stands the car-park environment at the file's origin, lays a ground that both collides and is
 * drawn, then hands each object of the file to the content builder under one CarPark parent.
 */
#include "scenes/multistorey_builder.h"

#include "platform/engine/game_object.h"
#include "platform/physics/box_collider.h"
#include "platform/render/mesh_renderer.h"
#include "scenes/content_object_builder.h"
#include "scenes/multistorey_file.h"

namespace sb {

void MultistoreyBuilder::Build(ContentObjectBuilder& b, GameObject& environment,
                               const MultistoreyFile& mp) {
  environment.GetTransform().SetLocalPosition(mp.Origin);
  constexpr float kGround = 400;
  // Centred at -0.5 and one unit thick, the ground has its top at height 0, where Parse leaves the
  // apron.
  GameObject& ground = b.Make("Floor", &environment, {0, -0.5f, 0});
  ground.AddComponent<BoxCollider>().Size = {kGround, 1, kGround};
  // The ground's own drawing, so its collider is not drawn in its place.
  auto& grass = ground.AddComponent<MeshRenderer>();
  grass.Size = {kGround, 1, kGround};
  grass.Material = b.Material("grass");
  GameObject& park = b.Make("CarPark", &environment);
  for (const auto& o : mp.Objects) b.Build(park, o);
}

}  // namespace sb
