#include "services/reward_recipients.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/engine/world.h"
#include "services/reward_recipient.h"

namespace sb {
namespace {

struct Recipient : RewardRecipient {
  void OnRewardEarned(const std::string& /*rewardFor*/) override {}
};

// A scene being replaced may go after its successor registered: only its own entries go.
TEST(RewardRecipients, RemovalForgetsOnlyTheRecipientsOwnEntries) {
  World world;
  EXPECT_EQ(RewardRecipients::Find(world), nullptr);
  RewardRecipients& table = RewardRecipients::Of(world);
  EXPECT_EQ(&RewardRecipients::Of(world), &table);
  Recipient old, successor;
  table.Register("FreeCoinsRV", old);
  table.Register("TryBus", old);
  table.Register("FreeCoinsRV", successor);
  table.Remove(old);
  EXPECT_EQ(table.For("FreeCoinsRV"), &successor);
  EXPECT_EQ(table.For("TryBus"), nullptr);
  EXPECT_EQ(table.For("Unknown"), nullptr);
  table.Remove(successor);
  EXPECT_EQ(table.For("FreeCoinsRV"), nullptr);
}

}  // namespace
}  // namespace sb
