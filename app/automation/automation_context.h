#pragma once

#include <string>

#include "app/automation/automation_error.h"
#include "platform/engine/world.h"

namespace sb {

class FrameDriver;

// What an operation may reach: the running world, the driver that moves time on, and the
// session's end.
class AutomationContext {
 public:
  AutomationContext(World& world, FrameDriver& driver) : world_(world), driver_(driver) {}

  World& GetWorld() const { return world_; }
  FrameDriver& Driver() const { return driver_; }

  // The world's service `T`; the operation fails, naming `what`, when this game has none.
  template <class T>
  T& RequireService(const char* what) const {
    T* service = world_.Services().Get<T>();
    if (!service) throw AutomationError(std::string("no ") + what + " service in this game");
    return *service;
  }

  // Ends the session once the current response is written.
  void RequestEnd() { endRequested_ = true; }
  bool EndRequested() const { return endRequested_; }

 private:
  World& world_;
  FrameDriver& driver_;
  bool endRequested_ = false;
};

}  // namespace sb
