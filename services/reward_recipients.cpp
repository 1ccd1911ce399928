/*
 * Keeps one table per world from reward identifier to the component paid for it: Of creates it
 * when missing, Find only looks. It holds plain pointers and owns nothing, so a recipient has to
 * call Remove before it is destroyed.
 */
#include "services/reward_recipients.h"

#include <memory>

#include "platform/engine/world.h"

namespace sb {

RewardRecipients& RewardRecipients::Of(World& world) {
  if (RewardRecipients* found = Find(world)) return *found;
  return world.Services().Add<RewardRecipients>(std::make_unique<RewardRecipients>());
}

RewardRecipients* RewardRecipients::Find(World& world) {
  return world.Services().Get<RewardRecipients>();
}

void RewardRecipients::Register(const std::string& rewardFor, RewardRecipient& recipient) {
  recipients_[rewardFor] = &recipient;
}

void RewardRecipients::Remove(const RewardRecipient& recipient) {
  // Compares addresses, so one call drops all of a recipient's identifiers but spares one that a
  // newer recipient has taken over.
  std::erase_if(recipients_, [&](const auto& entry) { return entry.second == &recipient; });
}

RewardRecipient* RewardRecipients::For(const std::string& rewardFor) const {
  auto it = recipients_.find(rewardFor);
  return it == recipients_.end() ? nullptr : it->second;
}

}  // namespace sb
