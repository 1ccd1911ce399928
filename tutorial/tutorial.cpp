#include "tutorial/tutorial.h"

#include "platform/engine/world.h"

namespace sb {

Tutorial* Tutorial::Instance(World& world) {
  return world.Instances().Get<Tutorial>();
}

void Tutorial::Awake() {
  GetWorld().Instances().Set(this);
}

void Tutorial::OnDestroy() {
  GetWorld().Instances().Clear(this);
}

}  // namespace sb
