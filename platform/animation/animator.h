#pragma once

#include <map>
#include <string>
#include <string_view>

#include "platform/engine/component.h"

namespace sb {

// Named boolean parameters of an object's animation ("Walk", "DoorOpen", …). The logic writes
// them; the renderer reads them to choose the pose it draws.
class Animator : public Component {
 public:
  void SetBool(std::string_view name, bool value);
  // False for a parameter that was never set.
  bool GetBool(std::string_view name) const;
  bool HasParameter(std::string_view name) const;
  const std::map<std::string, bool, std::less<>>& Parameters() const { return parameters_; }

 private:
  std::map<std::string, bool, std::less<>> parameters_;
};

}  // namespace sb
