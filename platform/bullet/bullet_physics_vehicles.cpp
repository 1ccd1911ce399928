// BulletPhysics: raycast vehicles on their chassis bodies.

#include <algorithm>
#include <memory>

#include <btBulletDynamicsCommon.h>

#include "platform/bullet/bullet_convert.h"
#include "platform/bullet/bullet_physics_impl.h"
#include "platform/bullet/bullet_vehicle.h"
#include "platform/bullet/bullet_wheel_raycaster.h"

namespace sb {

// Ties raycast vehicles to their chassis bodies. AddVehicle stores a state with zeroed inputs for
// each wheel, and AttachVehicles builds the Bullet vehicle once the chassis has a body, so the
// caller may get a state whose Vehicle is still null. ApplyVehicleInputs copies the stored inputs
// to Bullet, and DetachVehicle drops the Bullet side but keeps setup and inputs for a later
// attach.
std::shared_ptr<BulletVehicleState> BulletPhysics::Impl::AddVehicle(Rigidbody& chassis,
                                                                    const VehicleSetup& setup) {
  auto state = std::make_shared<BulletVehicleState>();
  state->Chassis = &chassis;
  state->Setup = setup;
  const std::size_t n = setup.Wheels.size();
  state->Steering.assign(n, 0);
  state->Drive.assign(n, 0);
  state->Brake.assign(n, 0);
  vehicles_.push_back(state);
  SyncStructure();
  AttachVehicles();
  return state;
}

void BulletPhysics::Impl::AttachVehicles() {
  // The world holds a bare pointer to the vehicle, so a released one is taken out before its state
  // can be freed.
  std::erase_if(vehicles_, [&](const auto& v) {
    if (!v->Released) return false;
    DetachVehicle(*v);
    return true;
  });
  for (auto& v : vehicles_) {
    if (v->Vehicle) continue;
    auto it = bodyIndex_.find(v->Chassis);
    // No body yet: the state stays listed and is tried again at the next call.
    if (it == bodyIndex_.end() || !it->second->body) continue;
    btRigidBody& chassis = *it->second->body;
    chassis.forceActivationState(DISABLE_DEACTIVATION);
    const VehicleSetup& s = v->Setup;
    btRaycastVehicle::btVehicleTuning tuning;
    tuning.m_suspensionStiffness = s.SuspensionStiffness;
    tuning.m_suspensionCompression = s.SuspensionCompression;
    tuning.m_suspensionDamping = s.SuspensionDamping;
    // Bullet takes the travel in centimetres: 0.3 becomes 30.
    tuning.m_maxSuspensionTravelCm = s.MaxSuspensionTravel * 100;
    tuning.m_maxSuspensionForce = s.MaxSuspensionForce;
    tuning.m_frictionSlip = s.FrictionSlip;
    auto raycaster = std::make_unique<BulletWheelRaycaster>(world_, chassis);
    v->Vehicle = std::make_unique<btRaycastVehicle>(tuning, &chassis, raycaster.get());
    raycaster->ShareWalks(*v->Vehicle, world_);
    v->Raycaster = std::move(raycaster);
    // Right is x, up is y and forward is z, in line with the downward wheel direction below and
    // the column ForwardSpeed reads.
    v->Vehicle->setCoordinateSystem(0, 1, 2);
    for (const WheelSetup& w : s.Wheels) {
      btWheelInfo& info =
          v->Vehicle->addWheel(ToBullet(w.Position), btVector3(0, -1, 0), btVector3(-1, 0, 0),
                               w.SuspensionRestLength, w.Radius, tuning, w.Steered);
      info.m_rollInfluence = s.RollInfluence;
    }
    v->Body = &chassis;
    world_.addVehicle(v->Vehicle.get());
  }
}

// The order matters: the world lets go of the vehicle first, and the vehicle, which points at the
// raycaster, goes before it.
void BulletPhysics::Impl::DetachVehicle(BulletVehicleState& v) {
  if (v.Vehicle) world_.removeVehicle(v.Vehicle.get());
  v.Vehicle.reset();
  v.Raycaster.reset();
  v.Body = nullptr;
}

void BulletPhysics::Impl::ApplyVehicleInputs(float dt) {
  for (auto& v : vehicles_) {
    if (!v->Vehicle) continue;
    // A chassis that fell asleep at rest (after a freeze, say) is woken by what the driver
    // does: the wheels' drive force alone does not wake it, and the bus would stay dead.
    const auto any = [](const std::vector<float>& values) {
      return std::any_of(values.begin(), values.end(), [](float x) { return x != 0; });
    };
    if (v->Body && !v->Body->isActive() && (any(v->Drive) || any(v->Steering))) {
      v->Body->activate(true);
    }
    for (int i = 0; i < v->Vehicle->getNumWheels(); ++i) {
      const auto k = static_cast<std::size_t>(i);
      v->Vehicle->setSteeringValue(v->Steering[k], i);
      v->Vehicle->applyEngineForce(v->Drive[k], i);
      // Bullet's brake is an impulse per step.
      v->Vehicle->setBrake(std::max(v->Brake[k], 0.0f) * dt, i);
    }
  }
}

}  // namespace sb
