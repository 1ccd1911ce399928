/*
 * Converts vectors, quaternions and poses between the engine's types and Bullet's, component by
 * component, with no change of axes or scale; quaternions keep the order x, y, z, w.
 */
#pragma once

#include <btBulletDynamicsCommon.h>

#include "platform/math/quaternion.h"
#include "platform/math/vector3.h"

namespace sb {

inline btVector3 ToBullet(Vector3 v) {
  return {v.x, v.y, v.z};
}
inline btQuaternion ToBullet(Quaternion q) {
  return {q.x, q.y, q.z, q.w};
}
inline Vector3 FromBullet(const btVector3& v) {
  return {v.x(), v.y(), v.z()};
}
inline Quaternion FromBullet(const btQuaternion& q) {
  return {q.x(), q.y(), q.z(), q.w()};
}
inline btTransform ToBullet(Vector3 p, Quaternion q) {
  return btTransform(ToBullet(q), ToBullet(p));
}

}  // namespace sb
