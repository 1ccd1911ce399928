#pragma once

namespace sb {

class GameObject;

// The highlights of a dashboard: the indicators, the hazard lights and the gears.
struct DashboardGlows {
  GameObject* Left = nullptr;
  GameObject* Right = nullptr;
  GameObject* Hazard = nullptr;
  GameObject* D = nullptr;
  GameObject* N = nullptr;
  GameObject* R = nullptr;
};

// A scene other than the play scene that shows the bus's dashboard (the tutorial) publishes
// itself under this interface in the world's instances while it is loaded; DashboardReactions
// lights its highlights when there is no play scene interface.
class DashboardGlowSource {
 public:
  virtual DashboardGlows CurrentDashboardGlows() const = 0;

 protected:
  DashboardGlowSource() = default;
  DashboardGlowSource(const DashboardGlowSource&) = default;
  DashboardGlowSource& operator=(const DashboardGlowSource&) = default;
  ~DashboardGlowSource() = default;
};

}  // namespace sb
