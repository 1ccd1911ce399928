/*
 * Turns one frame of an object's behaviour into node matrices and a lamp mask. `Update` first
 * measures speed and heading and lets `Sway` ease the body's lean, then reads the animators and
 * walks the nodes from parent to child, using the roles `RigOf` caches per mesh. The values eased
 * or added up between calls live in a `State` per renderer, so a single `Update` per renderer and
 * frame is assumed. The returned pose is part of that state: the next `Update` for the same
 * renderer overwrites it and `Forget` destroys it.
 */
#include "platform/render/model_poser.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/animation/animator.h"
#include "platform/engine/game_object.h"
#include "platform/render/model_renderer.h"
#include "platform/vehicle/car_controller.h"

namespace sb {
namespace {

constexpr float kPi = std::numbers::pi_v<float>;
constexpr float kOpenPerSecond = 2;  // a door takes half a second

bool BlinkOn(double time) {
  return std::fmod(time * ModelPoser::kBlinkHz, 1.0) < 0.5;
}

// The animator that tells whether the model's door (or boom) is open: on the object itself,
// else a child called "Doors" of the vehicle (the bus keeps its door animator there).
const Animator* DoorAnimator(const GameObject& object, const GameObject* vehicle) {
  // An animator on the object itself wins even if it has no door parameters; "Doors" is then not
  // searched.
  if (const auto* a = object.GetComponent<Animator>()) return a;
  const GameObject* root = vehicle ? vehicle : &object;
  if (const GameObject* doors = root->FindChild("Doors")) return doors->GetComponent<Animator>();
  return nullptr;
}

// Looks on the object and one level up only, so an animator on a grandparent does not count.
const Animator* OwnAnimator(const GameObject& object) {
  if (const auto* a = object.GetComponent<Animator>()) return a;
  const GameObject* parent =
      object.GetTransform().Parent() ? &object.GetTransform().Parent()->Object() : nullptr;
  return parent ? parent->GetComponent<Animator>() : nullptr;
}

// A missing animator reads as false, which lets `Update` query flags without checking first.
bool Flag(const Animator* a, const char* name) {
  return a && a->GetBool(name);
}

Matrix4 Rotation(Vector3 degrees) {
  return Matrix4::TRS({}, Quaternion::Euler(degrees), Vector3::One());
}

// 0 along +Z and a quarter turn positive along +X, within ±π; `Sway` has to undo the jump where
// that range wraps.
float Heading(const Transform& t) {
  const Vector3 f = t.Forward();
  return std::atan2(f.x, f.z);
}

}  // namespace

// Expects `s.Speed` to be this frame's already and `s.LastHeading` still to be the previous
// frame's.
void ModelPoser::Sway(State& s, float previousSpeed, float heading, float dt) {
  if (dt <= 0) return;
  float turn = heading - s.LastHeading;
  // Take the short way round: from 3.1 to −3.1 the difference is −6.2, which becomes about 0.08.
  if (turn > kPi) turn -= 2 * kPi;
  if (turn < -kPi) turn += 2 * kPi;
  // Turning left the heading falls and the body is thrown to the right.
  const float sideways = -s.Speed * turn / dt;
  const float lengthways = (s.Speed - previousSpeed) / dt;
  // At 10 m/s, a heading falling 0.01 rad in 0.02 s is 5 m/s² sideways, so 3.5° of roll; from
  // about 5.7 m/s² the limit of 4° holds.
  const float roll = std::clamp(sideways * kRollPerAcceleration, -kMaxRoll, kMaxRoll);
  // The body lags behind the change: slowing down going forwards (or pulling away backwards)
  // dips the nose, speeding up forwards (or braking backwards) lifts it.
  const float pitch = std::clamp(-lengthways * kPitchPerAcceleration, -kMaxPitch, kMaxPitch);
  const float ease = std::min(1.0f, dt * 4);  // springs settle in about a quarter second
  s.Current.Roll += (roll - s.Current.Roll) * ease;
  s.Current.Pitch += (pitch - s.Current.Pitch) * ease;
}

Matrix4 ModelPoser::SwayMatrix(const Pose& pose) {
  // About a point low in the middle of the wheelbase, where the springs carry the body.
  const Vector3 pivot{0, 0.6f, 0.5f};
  // Read from right to left: bring the pivot to the origin, rotate, move it back, so the pivot
  // itself stays put.
  return Matrix4::Translation(pivot) * Rotation({pose.Pitch, 0, -pose.Roll}) *
         Matrix4::Translation(pivot * -1.0f);
}

// Keyed by the mesh's address and rebuilt only if the node count changed. The returned reference
// survives later insertions, as an unordered_map does not move its elements.
const ModelPoser::Rig& ModelPoser::RigOf(const ModelMesh& mesh) {
  auto [it, added] = rigs_.try_emplace(&mesh);
  Rig& rig = it->second;
  if (!added && rig.Roles.size() == mesh.Nodes.size()) return rig;
  rig = {};
  rig.Roles.assign(mesh.Nodes.size(), Role::Other);
  bool radiusFound = false;
  for (std::size_t i = 0; i < mesh.Nodes.size(); ++i) {
    const ModelNode& n = mesh.Nodes[i];
    const std::string& name = n.Name;
    Role& role = rig.Roles[i];
    if (name.rfind("wheel_", 0) == 0) {
      role = name == "wheel_fl" || name == "wheel_fr" ? Role::FrontWheel : Role::RearWheel;
      // The first wheel with a usable radius sets it for all. Tiny or zero radii are passed over
      // because `Update` divides by this value; without any, the default stays.
      if (!radiusFound && n.Radius > 0.05f) {
        rig.WheelRadius = n.Radius;
        radiusFound = true;
      }
    } else if (name == "spin") {
      role = Role::Spin;
    } else if (name == "leg_l") {
      role = Role::LegL;
      if (rig.LegL < 0) rig.LegL = static_cast<int>(i);
    } else if (name == "leg_r") {
      role = Role::LegR;
    } else if (name == "arm_l") {
      role = Role::ArmL;
    } else if (name == "arm_r") {
      role = Role::ArmR;
    }
    if (name == "wheel_fl") rig.HasWheels = true;
  }
  return rig;
}

const ModelPoser::Pose& ModelPoser::Update(const ModelRenderer& renderer, const ModelMesh& mesh,
                                           const Scene& scene) {
  State& s = states_[&renderer];
  const GameObject& object = renderer.Object();
  const Transform& t = object.GetTransform();
  // A long hitch counts as a quarter second at most, so doors and easing do not leap.
  const float dt = std::clamp(scene.DeltaTime, 0.0f, 0.25f);

  const CarController* car = object.GetComponentInParent<CarController>();
  const GameObject* vehicle = car ? &car->Object() : nullptr;
  // Speed along the nose: the car controller's, else measured from how far the object went.
  const Vector3 at = t.Position();
  float speed = 0;
  if (car) {
    // km/h to m/s: 36 becomes 10.
    speed = car->ForwardSpeed() / 3.6f;
  } else if (s.Seen && dt > 0) {
    speed = Vector3::Dot(at - s.LastPosition, t.Forward()) / dt;
    if (std::abs(speed) > 80) speed = 0;  // a teleport, not a drive
  }
  const float previous = s.Speed;
  // The first sight takes the speed as it is; later ones close part of the gap, about 13% at 60
  // frames a second. With `dt` 0 the share is 0 too, so a paused frame keeps the old speed.
  s.Speed = s.Seen ? previous + (speed - previous) * std::min(1.0f, dt * 8) : speed;
  // Without a controller, braking is inferred: moving faster than 0.5 m/s and losing more than 2
  // m/s each second, in either direction.
  s.Braking = car ? car->IsBraking()
                  : (dt > 0 && std::abs(s.Speed) > 0.5f &&
                     std::abs(s.Speed) < std::abs(previous) - 2.0f * dt);
  const float heading = Heading(t);
  // Skipped on first sight, when there is no earlier heading to compare with. The last heading and
  // position are replaced only after they have been used.
  if (s.Seen) Sway(s, previous, heading, dt);
  s.LastHeading = heading;
  s.LastPosition = at;
  s.Seen = true;

  const Animator* door = DoorAnimator(object, vehicle);
  const Animator* own = OwnAnimator(object);
  const bool open = Flag(door, "DoorOpen") || Flag(door, "OpenGate");
  s.Openness = std::clamp(s.Openness + (open ? 1.0f : -1.0f) * kOpenPerSecond * dt, 0.0f, 1.0f);

  const Rig& rig = RigOf(mesh);
  // Distance over radius gives radians: 10 m/s on a 0.5 m wheel for 0.02 s adds 0.4. The remainder
  // keeps the angle small, so precision does not fade on long drives; in reverse it is negative.
  s.WheelTurn = std::fmod(s.WheelTurn + s.Speed / rig.WheelRadius * dt, 2 * kPi);
  const float steer = car ? car->SteerAngle() : 0;

  // Figures without a "Walk" flag still walk when they move faster than 0.4 m/s, provided they
  // have a left leg.
  const bool walking = Flag(own, "Walk") ||
                       (!car && !mesh.Nodes.empty() && std::abs(s.Speed) > 0.4f && rig.LegL >= 0);
  const bool sitting = Flag(own, "Sit");
  const bool waving = Flag(own, "HighFive");
  const float phase = static_cast<float>(scene.Time) * kStepsPerSecond * kPi;  // a step a half-turn
  const float swing = walking && !sitting ? kSwingDegrees * std::sin(phase) : 0;

  Pose& pose = s.Current;
  pose.Nodes.assign(mesh.Nodes.size(), Matrix4::Identity());
  for (std::size_t i = 0; i < mesh.Nodes.size(); ++i) {
    const ModelNode& n = mesh.Nodes[i];
    Matrix4 local = Matrix4::Translation(n.Pivot + n.OpenMove * s.Openness);
    const Role role = rig.Roles[i];
    if (role == Role::FrontWheel || role == Role::RearWheel) {
      // Steering stands left of rolling, so the axle turns with the steering and the wheel rolls
      // about the turned axle.
      local = local * Rotation({0, role == Role::FrontWheel ? steer : 0, 0}) *
              Rotation({s.WheelTurn * 180 / kPi, 0, 0});
    } else if (role == Role::Spin) {
      // One turn in three seconds; the remainder is taken in double before narrowing to float,
      // which keeps the spin smooth at large times.
      local = local * Rotation({0, static_cast<float>(std::fmod(scene.Time * 120, 360.0)), 0});
    } else if (role == Role::LegL || role == Role::LegR) {
      // Legs swing in opposition, and each arm against the leg on its own side.
      const float sign = role == Role::LegL ? 1.0f : -1.0f;
      local = local * Rotation({sitting ? -90.0f : sign * swing, 0, 0});
    } else if (role == Role::ArmL || role == Role::ArmR) {
      const float sign = role == Role::ArmL ? -1.0f : 1.0f;
      if (waving && role == Role::ArmR) {
        // The raised arm moves between 130° and 170°, twice a second.
        const float wave = 150 + 20 * std::sin(static_cast<float>(scene.Time) * 4 * kPi);
        local = local * Rotation({0, 0, wave});
      } else {
        local = local * Rotation({sign * swing, 0, 0});
      }
    } else if (n.OpenRotate.SqrMagnitude() > 0) {
      local = local * Rotation(n.OpenRotate * s.Openness);
    }
    if (i == 0 && sitting && rig.LegL >= 0) {
      // Sitting lowers the figure until its hips rest a chair's height above its feet' place.
      const ModelNode& leg = mesh.Nodes[static_cast<std::size_t>(rig.LegL)];
      // Replaces the root's own transform. With hips at 0.9 m the figure drops 0.405 m, leaving
      // them at about 0.5 m; the limbs follow through their parent.
      local = Matrix4::Translation({0, -leg.Pivot.y * 0.45f, 0});
    }
    // A parent must come before its children in `Nodes`: a later one would still be the identity
    // here.
    pose.Nodes[i] = n.Parent >= 0 ? pose.Nodes[static_cast<std::size_t>(n.Parent)] * local : local;
  }
  // The body sways on its springs; the wheels stay on the road.
  if (rig.HasWheels && (pose.Roll != 0 || pose.Pitch != 0)) {
    // A separate pass, once all nodes are in the model's frame: applied to the body inside the
    // loop above, the sway would pass down to wheels parented to it.
    const Matrix4 sway = SwayMatrix(pose);
    for (std::size_t i = 0; i < mesh.Nodes.size(); ++i) {
      if (rig.Roles[i] != Role::FrontWheel && rig.Roles[i] != Role::RearWheel) {
        pose.Nodes[i] = sway * pose.Nodes[i];
      }
    }
  }

  // One bit per lamp kind, starting with Glow, which no condition switches off.
  std::uint32_t lamps = 1u << static_cast<unsigned>(Lamp::Glow);
  auto light = [&lamps](Lamp l, bool on) {
    if (on) lamps |= 1u << static_cast<unsigned>(l);
  };
  const bool blink = BlinkOn(scene.Time);
  if (car) {
    const bool running = car->EngineRunning();
    const GameObject* headlights = vehicle->FindChild("Headlights");
    // A switched-on "Headlights" child lights the lamps even with the engine off; darkness or rain
    // does so only while it runs.
    light(Lamp::Head, (headlights && headlights->ActiveSelf()) || (running && scene.LampsOn));
    light(Lamp::Brake, s.Braking);
    light(Lamp::Reverse, car->IsReversing());
    const auto ind = car->Indicators;
    light(Lamp::IndicatorLeft,
          blink && (ind == CarController::Indicator::Left || ind == CarController::Indicator::All));
    light(Lamp::IndicatorRight, blink && (ind == CarController::Indicator::Right ||
                                          ind == CarController::Indicator::All));
    // Flashes once the arm is more than half out, a quarter second after it starts from shut.
    light(Lamp::StopSign, s.Openness > 0.5f && blink);
  } else {
    light(Lamp::Head, scene.LampsOn);
    light(Lamp::Brake, s.Braking);
  }
  light(Lamp::SignalRed, Flag(own, "Red"));
  light(Lamp::SignalAmber, Flag(own, "Amber"));
  light(Lamp::SignalGreen, Flag(own, "Green"));
  pose.Lamps = lamps;
  return pose;
}

}  // namespace sb
