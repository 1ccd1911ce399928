#pragma once

namespace sb {

class FrameDriver;
class World;

// What an operation may reach: the running world, the driver that moves time on, and the
// session's end.
class AutomationContext {
 public:
  AutomationContext(World& world, FrameDriver& driver) : world_(world), driver_(driver) {}

  World& GetWorld() const { return world_; }
  FrameDriver& Driver() const { return driver_; }

  // Ends the session once the current response is written.
  void RequestEnd() { endRequested_ = true; }
  bool EndRequested() const { return endRequested_; }

 private:
  World& world_;
  FrameDriver& driver_;
  bool endRequested_ = false;
};

}  // namespace sb
