#pragma once

#include <string>
#include <string_view>

#include "platform/engine/service.h"

namespace sb {

// What the game asks of the operating system.
class OperatingSystem : public Service {
 public:
  // Opens a store or web address with the system; false when refused (bad scheme, no handler).
  virtual bool OpenUrl(std::string_view url) = 0;
  // Shares a text with the system's share sheet ("text/plain" send intent): its subject, the
  // title the sheet shows, and the text.
  virtual void Share(std::string_view subject, std::string_view title, std::string_view text) = 0;
  // Ends the app after the current frame.
  virtual void Quit() = 0;
  virtual bool QuitRequested() const = 0;
  // The running app's package identifier (from the settings).
  virtual std::string AppIdentifier() const = 0;
  virtual bool IsInternetReachable() const = 0;
  virtual void SetNeverSleep(bool neverSleep) = 0;
  virtual bool NeverSleep() const = 0;
  virtual void SetQualityLevel(int level) = 0;
  virtual int QualityLevel() const = 0;
};

}  // namespace sb
