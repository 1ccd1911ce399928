#pragma once

#include <memory>
#include <string>

#include "platform/engine/component.h"
#include "platform/math/vector3.h"
#include "platform/render/material.h"

namespace sb {

// Draws a simple mesh (a box, a flat quad or a named primitive) with a material.
class MeshRenderer : public Component {
 public:
  enum class Shape { Box, Quad, Cylinder, Sphere };

  MeshRenderer::Shape MeshShape = Shape::Box;
  Vector3 Size = Vector3::One();  // local extents, scaled by the transform
  std::shared_ptr<const sb::Material> Material;
  bool CastShadows = true;
};

}  // namespace sb
