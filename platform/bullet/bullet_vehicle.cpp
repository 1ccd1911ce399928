/*
 * Reads a vehicle's motion from the shared state. While no Bullet vehicle is attached, or for a
 * wheel index out of range, the wheel queries return false, 0 or a default position.
 */
#include "platform/bullet/bullet_vehicle.h"

#include "platform/bullet/bullet_convert.h"

namespace sb {

// Signed: negative when the chassis rolls backwards.
float BulletVehicle::ForwardSpeed() const {
  const btRigidBody* body = state_->Body;
  if (!body) return 0;
  const btVector3 forward = body->getWorldTransform().getBasis().getColumn(2);
  return body->getLinearVelocity().dot(forward);
}

bool BulletVehicle::WheelOnGround(int wheel) const {
  return Valid(wheel) && state_->Vehicle->getWheelInfo(wheel).m_raycastInfo.m_isInContact;
}

float BulletVehicle::WheelRotation(int wheel) const {
  return Valid(wheel) ? state_->Vehicle->getWheelInfo(wheel).m_rotation : 0.0f;
}

Vector3 BulletVehicle::WheelPosition(int wheel) const {
  if (!Valid(wheel)) return {};
  return FromBullet(state_->Vehicle->getWheelInfo(wheel).m_worldTransform.getOrigin());
}

}  // namespace sb
