#pragma once

#include <memory>

namespace sb {

class Audio;
class Input;
class OperatingSystem;
class Settings;
class World;

// What the game composition takes from a window and its devices. The desktop module provides
// it; the headless program never sees more of the desktop than this.
class DesktopServices {
 public:
  virtual ~DesktopServices() = default;

  virtual std::unique_ptr<OperatingSystem> MakeOperatingSystem(const Settings& settings) = 0;
  virtual std::unique_ptr<Input> MakeInput() = 0;
  virtual std::unique_ptr<Audio> MakeAudio() const = 0;
  // The services that draw and act last in a frame.
  virtual void AddPresentation(World& world) = 0;
};

}  // namespace sb
