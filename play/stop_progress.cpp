/*
 * Each late update copies the bus's bar fill, or takes 0 when the bar is hidden or the bus is
 * outside the zone, then sizes and places the band to match.
 */
#include "play/stop_progress.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/game_object.h"
#include "platform/engine/world.h"
#include "platform/physics/box_collider.h"
#include "platform/ui/image.h"
#include "play/player.h"

namespace sb {

bool StopProgress::BusInside() const {
  const Player* bus = Player::Instance(GetWorld());
  if (!bus || !Zone) return false;
  const auto* box = Zone->GetComponent<BoxCollider>();
  if (!box || !box->IsEnabled()) return false;  // a stop already held is never held again
  // Working in the zone's local space lets the box's unscaled Size be compared directly, however
  // the stop is turned. Only the bus's origin is tested, and its height is ignored.
  const Vector3 local =
      Zone->GetTransform().InverseTransformPoint(bus->GetTransform().Position()) - box->Center;
  return std::fabs(local.x) <= box->Size.x / 2 && std::fabs(local.z) <= box->Size.z / 2;
}

void StopProgress::LateUpdate() {
  const Player* bus = Player::Instance(GetWorld());
  const Image* bar = bus ? bus->ParkingImage : nullptr;
  fill_ = bar && bar->Object().ActiveSelf() && BusInside() ? std::clamp(bar->FillAmount, 0.0f, 1.0f)
                                                           : 0.0f;
  if (!Band) return;
  Band->Object().SetActive(fill_ > 0);
  // Grows from the back of the stop (where the bus comes in) towards its front.
  const float length = std::max(fill_ * Length, 0.01f);
  Vector3 at = Band->LocalPosition();
  // Keeps the back edge at -Length / 2: with Length 12 and fill 0.5 the centre is -3, covering -6
  // to 0.
  at.z = -Length / 2 + length / 2;
  Band->SetLocalPosition(at);
  Vector3 scale = Band->LocalScale();
  scale.z = length;
  Band->SetLocalScale(scale);
}

}  // namespace sb
