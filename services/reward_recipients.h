#pragma once

#include <string>
#include <unordered_map>

#include "platform/engine/service.h"

namespace sb {

class RewardRecipient;
class World;

// Which component is paid for which reward identifier, held by the world so that it does not
// matter whether the ads manager or the scene came first. One recipient per identifier: a later
// registration replaces an earlier one, and a removal forgets only the recipient's own entries
// (a scene being replaced may go after its successor arrived).
class RewardRecipients : public Service {
 public:
  // The world's table, made on first use.
  static RewardRecipients& Of(World& world);
  // The world's table if any recipient ever registered, else null.
  static RewardRecipients* Find(World& world);

  void Register(const std::string& rewardFor, RewardRecipient& recipient);
  void Remove(const RewardRecipient& recipient);
  // The one registered for `rewardFor`, else null.
  RewardRecipient* For(const std::string& rewardFor) const;

 private:
  std::unordered_map<std::string, RewardRecipient*> recipients_;
};

}  // namespace sb
