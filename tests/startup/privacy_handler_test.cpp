/*
 * Checks that the privacy button chooses its label and its click operation once, from the stored
 * consent status. Each case stores the status before it adds the button, then changes the status
 * and clicks to show that the first choice still holds.
 */
#include "menu/privacy_handler.h"

#include <gtest/gtest.h>

#include "platform/consent/built_in_consent_service.h"
#include "platform/ui/button.h"
#include "platform/ui/text.h"
#include "tests/startup/startup_world.h"

namespace sb::testing {
namespace {

struct Built {
  Button* button;
  Text* label;
};

// The label and the handler are added within one build scope, so both are in place when the
// handler starts. The world owns the objects; the returned pointers only refer to them.
Built AddPrivacyButton(World& world) {
  World::BuildScope scope(world);
  GameObject& object = world.CreateObject("PrivacyPolicyBtn");
  auto& button = object.AddComponent<Button>();
  auto& label = world.CreateObject("PrivacyPolicyBtnText", &object).AddComponent<Text>("Privacy");
  object.AddComponent<PrivacyHandler>();
  return {&button, &label};
}

TEST(PrivacyHandler, OffersToUpdateConsentOnlyWhenItWasObtainedAtStart) {
  struct Case {
    int Status;
    const char* Label;
    const char* Operation;
  };
  for (const Case& c : {Case{3, "Update GDPR Consent", "UpdateGdprConset"},
                        Case{2, "Privacy Policy", "ShowPrivacyPolicy"},
                        Case{1, "Privacy Policy", "ShowPrivacyPolicy"},
                        Case{0, "Privacy Policy", "ShowPrivacyPolicy"}}) {
    SCOPED_TRACE(c.Status);
    StartupWorld game(nlohmann::json{{"consent.region", "EEA"}});
    game.Store().SetInt(BuiltInConsentService::kStatusKey, c.Status);
    const Built built = AddPrivacyButton(game.GetWorld());
    game.Run(0.05);
    EXPECT_EQ(built.label->Value, c.Label);
    // Exactly one binding means that a click cannot run both operations.
    ASSERT_EQ(built.button->Bindings().size(), 1u);
    EXPECT_EQ(built.button->Bindings()[0].Operation, c.Operation);

    // The choice does not follow a later change of the status.
    game.Store().SetInt(BuiltInConsentService::kStatusKey, c.Status == 3 ? 2 : 3);
    game.Run(0.05);
    EXPECT_EQ(built.label->Value, c.Label);

    built.button->Click();
    game.Run(0.05);
    if (c.Status == 3) {
      EXPECT_TRUE(game.IsActive("PrivacyOptionsForm"));
      EXPECT_TRUE(game.Os().OpenedUrls().empty());
    } else {
      EXPECT_EQ(game.Os().OpenedUrls(),
                std::vector<std::string>{"https://www.example.com/privacy"});
    }
  }
}

}  // namespace
}  // namespace sb::testing
