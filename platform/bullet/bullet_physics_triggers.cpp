// BulletPhysics: trigger pairs read from the step's contact manifolds, and their messages.

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <vector>

#include <btBulletDynamicsCommon.h>

#include "platform/bullet/bullet_physics_impl.h"
#include "platform/engine/component.h"
#include "platform/engine/game_object.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"

namespace sb {

using bullet_detail::NodeOf;
using bullet_detail::Pair;

namespace {

// Finds which colliders overlap a trigger, compares them with the previous set and sends Enter,
// Stay and Exit to components. FindOverlaps gives a sorted list without duplicates,
// DeliverTriggers takes it, and Deliver passes an event to both sides through SendTo. The shared
// state is pairs_, the current overlaps, and pendingExits_, the exits not yet sent. Pairs hold the
// smaller id first, so 7 and 3 become {3, 7} whichever body Bullet lists first.
Pair MakePair(std::uint64_t a, std::uint64_t b) {
  return a < b ? Pair{a, b} : Pair{b, a};
}

}  // namespace

// A node without a collider must have a body, whose solids are indexed like the compound's
// children. Bullet gives -1 when the shape is not a compound, and that falls back to the first
// solid.
BulletPhysics::Impl::ColliderRecord* BulletPhysics::Impl::PartOf(Node* node, int childIndex) {
  if (!node) return nullptr;
  if (node->collider) return node->collider;
  const auto& solids = node->body->solids;
  if (solids.empty()) return nullptr;
  if (childIndex < 0 || childIndex >= static_cast<int>(solids.size())) childIndex = 0;
  return solids[static_cast<std::size_t>(childIndex)];
}

std::vector<Pair> BulletPhysics::Impl::FindOverlaps() {
  std::vector<Pair> now;
  btDispatcher& d = *world_.getDispatcher();
  const int n = d.getNumManifolds();
  for (int i = 0; i < n; ++i) {
    const btPersistentManifold* m = d.getManifoldByIndexInternal(i);
    Node* a = NodeOf(m->getBody0());
    Node* b = NodeOf(m->getBody1());
    if (!a || !b || (!a->trigger && !b->trigger)) continue;
    for (int k = 0; k < m->getNumContacts(); ++k) {
      const btManifoldPoint& pt = m->getContactPoint(k);
      // A manifold keeps points that are still slightly apart: 0.01 is not yet an overlap, 0 or
      // -0.01 is.
      if (pt.getDistance() > 0) continue;
      ColliderRecord* ca = PartOf(a, pt.m_index0);
      ColliderRecord* cb = PartOf(b, pt.m_index1);
      if (ca && cb && ca != cb) now.push_back(MakePair(ca->id, cb->id));
    }
  }
  std::sort(now.begin(), now.end());
  now.erase(std::unique(now.begin(), now.end()), now.end());
  return now;
}

void BulletPhysics::Impl::DeliverTriggers(std::vector<Pair> now) {
  std::vector<Pair> exits;
  // Both lists must be sorted. With old pairs {1,2}, {1,3} and new ones {1,3}, {2,4}, the exit is
  // {1,2} and the enter {2,4}.
  std::set_difference(pairs_.begin(), pairs_.end(), now.begin(), now.end(),
                      std::back_inserter(exits));
  std::vector<Pair> enters;
  std::set_difference(now.begin(), now.end(), pairs_.begin(), pairs_.end(),
                      std::back_inserter(enters));
  // Stored before anything is sent, so if a handler's action drops a collider's pairs, they leave
  // the new set and the searches below notice it.
  pairs_ = now;
  pendingExits_.insert(pendingExits_.end(), exits.begin(), exits.end());
  while (!pendingExits_.empty()) {
    const Pair p = pendingExits_.front();
    pendingExits_.erase(pendingExits_.begin());
    Deliver(Event::Exit, p);
  }
  for (const Pair& p : now) {
    if (std::binary_search(enters.begin(), enters.end(), p)) {
      if (!std::binary_search(pairs_.begin(), pairs_.end(), p)) continue;
      Deliver(Event::Enter, p);
    }
    // Looked up again since the Enter handler may have ended the pair; a new pair gets Enter and
    // then Stay in the same call.
    if (!std::binary_search(pairs_.begin(), pairs_.end(), p)) continue;
    Deliver(Event::Stay, p);
  }
}

void BulletPhysics::Impl::DeliverExitsOf(std::uint64_t id) {
  std::vector<Pair> exits;
  for (const Pair& p : pairs_) {
    if (p.lo == id || p.hi == id) exits.push_back(p);
  }
  for (const Pair& p : pendingExits_) {
    if (p.lo == id || p.hi == id) exits.push_back(p);
  }
  // Dropped before sending so that these exits are not delivered again; both colliders must still
  // be alive here, or Deliver sends nothing.
  DropPairsOf(id);
  std::sort(exits.begin(), exits.end());
  for (const Pair& p : exits) Deliver(Event::Exit, p);
}

void BulletPhysics::Impl::DropPairsOf(std::uint64_t id) {
  auto involves = [id](const Pair& p) { return p.lo == id || p.hi == id; };
  std::erase_if(pairs_, involves);
  std::erase_if(pendingExits_, involves);
}

void BulletPhysics::Impl::Deliver(Event e, const Pair& p) {
  if (!Alive(p.lo) || !Alive(p.hi)) return;
  Collider* a = idIndex_.at(p.lo)->collider;
  Collider* b = idIndex_.at(p.hi)->collider;
  SendTo(e, *a, *b, p);
  SendTo(e, *b, *a, p);
}

// To the components of `self`'s object and of the object of the body it is attached to.
void BulletPhysics::Impl::SendTo(Event e, Collider& self, Collider& other, const Pair& p) {
  ColliderRecord* rec = idIndex_.count(self.PhysicsId()) ? idIndex_.at(self.PhysicsId()) : nullptr;
  if (!rec) return;
  GameObject* objects[2] = {&self.Object(), nullptr};
  // The body's object is added only when it differs, so that its components do not hear the event
  // twice.
  if (rec->body && &rec->body->rb->Object() != &self.Object())
    objects[1] = &rec->body->rb->Object();
  for (GameObject* o : objects) {
    if (!o) continue;
    const std::vector<Component*> components = o->GetComponents<Component>();
    for (Component* c : components) {
      // An earlier handler may have ended either collider, while this component list was taken
      // before it ran.
      if (!Alive(p.lo) || !Alive(p.hi)) return;
      if (!c->IsActiveAndEnabled()) continue;
      switch (e) {
        case Event::Enter:
          c->OnTriggerEnter(other);
          break;
        case Event::Stay:
          c->OnTriggerStay(other);
          break;
        case Event::Exit:
          c->OnTriggerExit(other);
          break;
      }
    }
  }
}

}  // namespace sb
