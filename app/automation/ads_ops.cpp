/*
 * Registers the "ads" operation, which sets how the house-ad network behaves for the rest of the
 * session or until changed again. The handler reads four optional fields, then applies the ones
 * that were given. Refusals are thrown as AutomationError, which the server turns into a failed
 * reply.
 */
#include <optional>
#include <string>

#include "app/automation/automation_error.h"
#include "app/automation/automation_server.h"
#include "app/automation/op_catalog.h"
#include "platform/ads/house_ad_network.h"
#include "platform/engine/world.h"

namespace sb {
namespace {

// Gives three answers: absent means leave the setting alone, while "fill" and "nofill" give true
// and false. Callers must test for presence before reading the value.
std::optional<bool> FillField(const AutomationRequest& request, const char* field) {
  const auto value = request.OptionalString(field);
  if (!value) return std::nullopt;
  if (*value == "fill") return true;
  if (*value == "nofill") return false;
  throw AutomationError(std::string("field \"") + field + "\" must be \"fill\" or \"nofill\"");
}

}  // namespace

void RegisterAdsOps(AutomationServer& server) {
  server.Register("ads", [](AutomationContext& context, const AutomationRequest& request) {
    // A cast from null gives null, so a missing ad service and one of another type are refused
    // alike.
    auto* network = dynamic_cast<HouseAdNetwork*>(context.GetWorld().Services().Get<AdsSdk>());
    if (!network) throw AutomationError("this game's ads are not served by the house-ad network");
    using Kind = HouseAdNetwork::Kind;
    // Everything is checked before anything changes: a bad request leaves the network as it was.
    const std::optional<bool> fills[] = {FillField(request, "interstitial"),
                                         FillField(request, "rewarded"),
                                         FillField(request, "rewarded_interstitial")};
    std::optional<HouseAdNetwork::RewardedOutcome> outcome;
    if (const auto value = request.OptionalString("rewarded_outcome")) {
      if (*value == "reward") {
        outcome = HouseAdNetwork::RewardedOutcome::Reward;
      } else if (*value == "close") {
        outcome = HouseAdNetwork::RewardedOutcome::Close;
      } else {
        throw AutomationError("field \"rewarded_outcome\" must be \"reward\" or \"close\"");
      }
    }
    // These test presence, not value: a lone "nofill" is a valid request.
    if (!fills[0] && !fills[1] && !fills[2] && !outcome) {
      throw AutomationError(
          "expected at least one of interstitial, rewarded, rewarded_interstitial, "
          "rewarded_outcome");
    }
    // Must keep the order of `fills`, since the loop pairs the two arrays by index.
    const Kind kinds[] = {Kind::Interstitial, Kind::Rewarded, Kind::RewardedInterstitial};
    for (int i = 0; i < 3; ++i) {
      if (fills[i]) network->SetFill(kinds[i], *fills[i]);
    }
    if (outcome) network->SetRewardedOutcome(*outcome);
    return AutomationReply::Success();
  });
}

}  // namespace sb
