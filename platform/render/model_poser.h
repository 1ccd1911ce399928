#pragma once

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "platform/math/matrix4.h"
#include "platform/math/vector3.h"
#include "platform/render/model_mesh.h"

namespace sb {

class ModelRenderer;

// Puts a model's movable nodes where what the object does says they are: wheels roll with the
// speed and the front ones steer, doors, stop arms and barrier booms open, people swing their
// limbs as they walk, sit and wave, coins spin; and which lamps are lit. It reads the car
// controller above the model (or, for traffic, how fast the object moves) and the animator
// parameters the game writes ("DoorOpen", "OpenGate", "Walk", "Sit", "HighFive", "Red", "Amber",
// "Green"). Keeps a little state per model (wheel turn, last position) between frames.
class ModelPoser {
 public:
  struct Pose {
    std::vector<Matrix4> Nodes;  // each node in the model's frame
    std::uint32_t Lamps = 0;     // bit (1 << Lamp) for each lit lamp kind
    // How far a vehicle's body sways on its springs, in degrees: Roll > 0 tips the roof to the
    // right (a left turn throws it outwards), Pitch > 0 dips the nose (braking).
    float Roll = 0;
    float Pitch = 0;
  };
  struct Scene {
    double Time = 0;       // game seconds, for blinking and gaits
    float DeltaTime = 0;   // seconds since the last frame
    bool LampsOn = false;  // night or rain: vehicles drive with their headlights on
  };

  static constexpr float kBlinkHz = 1.5f;
  static constexpr float kStepsPerSecond = 2;
  static constexpr float kSwingDegrees = 30;
  // Body sway per m/s² of sideways and lengthways acceleration, and its limits.
  static constexpr float kRollPerAcceleration = 0.7f;
  static constexpr float kPitchPerAcceleration = 0.6f;
  static constexpr float kMaxRoll = 4;
  static constexpr float kMaxPitch = 3;

  // The pose of `renderer`'s model this frame. `mesh` lives as long as the poser (the model
  // library holds it): what its nodes are is read from their names the first time only.
  const Pose& Update(const ModelRenderer& renderer, const ModelMesh& mesh, const Scene& scene);
  void Forget(const ModelRenderer* renderer) { states_.erase(renderer); }
  std::size_t Tracked() const { return states_.size(); }

 private:
  struct State {
    Pose Current;
    float WheelTurn = 0;  // radians
    float Openness = 0;   // 0 shut … 1 open
    float Speed = 0;      // m/s along the nose, smoothed
    Vector3 LastPosition;
    float LastHeading = 0;  // radians about the vertical
    bool Seen = false;
    bool Braking = false;
  };
  // What each node of a mesh is, read from the node names once per mesh.
  enum class Role : std::uint8_t { Other, FrontWheel, RearWheel, Spin, LegL, LegR, ArmL, ArmR };
  struct Rig {
    std::vector<Role> Roles;  // by node
    int LegL = -1;            // the left leg's node, for figures that sit
    bool HasWheels = false;   // a vehicle: its body sways on its springs
    float WheelRadius = 0.5f;
  };
  const Rig& RigOf(const ModelMesh& mesh);
  // Eases the body's roll and pitch towards what the turn and the speed change ask for.
  static void Sway(State& s, float previousSpeed, float heading, float dt);
  static Matrix4 SwayMatrix(const Pose& pose);

  std::unordered_map<const ModelRenderer*, State> states_;
  std::unordered_map<const ModelMesh*, Rig> rigs_;
};

}  // namespace sb
