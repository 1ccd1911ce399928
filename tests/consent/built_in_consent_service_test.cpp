/*
 * Takes the built-in consent service through its region rule, its two forms, forced failures and
 * damaged stored values. Each test builds a ConsentWorld, which registers settings and store
 * before the service. Requests answer through a callback, which the tests turn into an optional
 * number and read after running a world frame. Answers to a form are given by clicking the buttons
 * found under the persistent canvas. A later run is played by a second world whose store is filled
 * from the first one's values.
 */
#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <optional>
#include <string>

#include "platform/consent/built_in_consent_service.h"
#include "platform/engine/world.h"
#include "platform/settings/settings.h"
#include "platform/store/memory_key_value_store.h"
#include "platform/ui/button.h"
#include "platform/ui/persistent_canvas.h"
#include "platform/ui/ui_raycaster.h"

namespace sb {
namespace {

// A world with settings, a store that outlives it, and the consent service.
struct ConsentWorld {
  explicit ConsentWorld(std::initializer_list<std::pair<const char*, nlohmann::json>> values,
                        MemoryKeyValueStore* sharedStore = nullptr) {
    // Starts as an object because a default json is null; an empty list of values then still gives
    // Settings an object.
    nlohmann::json settingsValues = nlohmann::json::object();
    for (const auto& [key, value] : values) settingsValues[key] = value;
    settings =
        &world.Services().Add<Settings>(std::make_unique<Settings>(std::move(settingsValues)));
    if (sharedStore) {
      // The store of an earlier run: copy what it holds, as a reopened store would.
      auto copy = std::make_unique<MemoryKeyValueStore>();
      // Each key is tried as a number and as text, so a value crosses over in whichever type it
      // was stored.
      for (const char* key :
           {BuiltInConsentService::kStatusKey, BuiltInConsentService::kChoiceKey}) {
        if (auto v = sharedStore->FindInt(key)) copy->SetInt(key, *v);
        if (auto v = sharedStore->FindString(key)) copy->SetString(key, *v);
      }
      store = &world.Services().Add<KeyValueStore>(std::move(copy));
    } else {
      store = &world.Services().Add<KeyValueStore>(std::make_unique<MemoryKeyValueStore>());
    }
    // The world owns all three services; the raw pointers here are good only as long as `world`
    // is.
    consent = &world.Services().Add<ConsentSdk>(std::make_unique<BuiltInConsentService>(world));
  }

  // Calls `start` with a completion and runs a frame; the error code, or -1 for success, or
  // nullopt when nothing was reported.
  template <class F>
  std::optional<int> Complete(F start) {
    // The callback writes to this local by reference, so `start` must report during the call or
    // the one frame after it, or never.
    std::optional<int> result;
    start([&](const ConsentError* error) { result = error ? error->ErrorCode : -1; });
    world.Frame(0.02);
    return result;
  }
  std::optional<int> Update() {
    return Complete([&](auto done) { consent->Update(ConsentRequestParameters{}, done); });
  }

  // Null while no such form has been made. A form that was answered is still found here, but
  // inactive, so the tests tell "never shown" from "closed".
  GameObject* Form(const char* name) const {
    return PersistentCanvas::Get(const_cast<World&>(world)).FindChild(name);
  }
  void Press(const char* form, const char* operation) {
    Button* button = nullptr;
    // The form must exist already, since the lookup is dereferenced. If several buttons are bound
    // to the operation, the last one is taken.
    for (Button* b : Form(form)->GetComponentsInChildren<Button>()) {
      if (b->IsBoundTo(operation)) button = b;
    }
    // A failed ASSERT leaves only this helper; the calling test carries on.
    ASSERT_NE(button, nullptr) << operation;
    // Click is called on the button directly, so this check is what ties the press to one the
    // raycaster would allow.
    EXPECT_TRUE(UiRaycaster(world).CanPress(*button));
    button->Click();
  }

  World world;
  Settings* settings = nullptr;
  KeyValueStore* store = nullptr;
  BuiltInConsentService* consent = nullptr;
};

TEST(ConsentService, RegionDecidesWhetherConsentIsRequired) {
  const std::pair<const char*, ConsentStatus> table[] = {
      {"other", ConsentStatus::NotRequired},
      {"EEA", ConsentStatus::Required},
      {"Mars", ConsentStatus::Required},  // unclear region: ask
  };
  for (const auto& [region, expected] : table) {
    ConsentWorld c({{"consent.region", region}});
    // Setting the region is not enough: the status stays Unknown until an update has run.
    EXPECT_EQ(c.consent->Status(), ConsentStatus::Unknown) << region;
    EXPECT_EQ(c.Update(), -1) << region;
    EXPECT_EQ(c.consent->Status(), expected) << region;
  }
  // With no region set at all the answer is NotRequired, unlike an unrecognised region such as
  // "Mars", which asks.
  ConsentWorld missing({});
  missing.Update();
  EXPECT_EQ(missing.consent->Status(), ConsentStatus::NotRequired);
}

TEST(ConsentService, ConsentFormAnswersAreKeptForLaterRuns) {
  for (const char* answer : {"ConsentAccept", "ConsentDecline"}) {
    SCOPED_TRACE(answer);
    // Declared outside the inner block so that it outlives the first world and its store.
    MemoryKeyValueStore kept;
    {
      ConsentWorld c({{"consent.region", "EEA"}});
      c.Update();
      // Complete is not used here because the result is read twice: empty while the form is open,
      // then -1 after the press.
      std::optional<int> result;
      c.consent->LoadAndShowConsentFormIfRequired(
          [&](const ConsentError* e) { result = e ? e->ErrorCode : -1; });
      c.world.Frame(0.02);
      ASSERT_NE(c.Form("ConsentForm"), nullptr);
      EXPECT_TRUE(c.Form("ConsentForm")->ActiveSelf());
      EXPECT_FALSE(result);  // waits for the player
      c.Press("ConsentForm", answer);
      c.world.Frame(0.02);
      EXPECT_EQ(result, -1);
      EXPECT_FALSE(c.Form("ConsentForm")->ActiveSelf());
      EXPECT_EQ(c.consent->Status(), ConsentStatus::Obtained);
      EXPECT_EQ(c.consent->Choice(),
                std::string(answer) == "ConsentAccept" ? "accepted" : "declined");
      kept.SetInt(BuiltInConsentService::kStatusKey,
                  c.store->GetInt(BuiltInConsentService::kStatusKey));
      kept.SetString(BuiltInConsentService::kChoiceKey, c.consent->Choice());
    }
    ConsentWorld next({{"consent.region", "EEA"}}, &kept);
    EXPECT_EQ(next.consent->Status(), ConsentStatus::Obtained);
    // The region still requires consent, yet a fresh update must not turn a stored Obtained back
    // into Required.
    next.Update();
    EXPECT_EQ(next.consent->Status(), ConsentStatus::Obtained);
    EXPECT_EQ(
        next.Complete([&](auto done) { next.consent->LoadAndShowConsentFormIfRequired(done); }),
        -1);
    EXPECT_EQ(next.Form("ConsentForm"), nullptr);  // no form needed
  }
}

TEST(ConsentService, FailureSettingsMakeTheUpdateAndTheFormsFail) {
  ConsentWorld c(
      {{"consent.region", "EEA"}, {"consent.fail_update", true}, {"consent.fail_form", true}});
  EXPECT_EQ(c.Update(), ConsentError::kNetworkError);
  EXPECT_EQ(c.consent->Status(), ConsentStatus::Unknown);
  // The failed update left the status Unknown, so Required is planted to make a form due and let
  // the form failure show.
  c.store->SetInt(BuiltInConsentService::kStatusKey, static_cast<int>(ConsentStatus::Required));
  EXPECT_EQ(c.Complete([&](auto done) { c.consent->LoadAndShowConsentFormIfRequired(done); }),
            ConsentError::kFormUnavailable);
  EXPECT_EQ(c.Complete([&](auto done) { c.consent->ShowPrivacyOptionsForm(done); }),
            ConsentError::kFormUnavailable);
  EXPECT_EQ(c.Form("ConsentForm"), nullptr);
}

TEST(ConsentService, PrivacyOptionsOnlyWhereConsentApplies) {
  ConsentWorld outside({{"consent.region", "other"}});
  outside.Update();
  EXPECT_EQ(outside.Complete([&](auto done) { outside.consent->ShowPrivacyOptionsForm(done); }),
            ConsentError::kInvalidOperation);

  ConsentWorld inside({{"consent.region", "EEA"}});
  // Planted directly, so the privacy form can open without an update or a consent form first.
  inside.store->SetInt(BuiltInConsentService::kStatusKey,
                       static_cast<int>(ConsentStatus::Obtained));
  // Belongs to the first request and stays empty through the refusal of the second; the press must
  // then complete the first with success.
  std::optional<int> result;
  inside.consent->ShowPrivacyOptionsForm(
      [&](const ConsentError* e) { result = e ? e->ErrorCode : -1; });
  // A second form while one is open is refused.
  EXPECT_EQ(inside.Complete([&](auto done) { inside.consent->ShowPrivacyOptionsForm(done); }),
            ConsentError::kInvalidOperation);
  inside.Press("PrivacyOptionsForm", "ConsentDecline");
  inside.world.Frame(0.02);
  EXPECT_EQ(result, -1);
  EXPECT_EQ(inside.consent->Choice(), "declined");
}

TEST(ConsentService, CorruptStoredStatusReadsUnknownAndResetForgets) {
  ConsentWorld c({{"consent.region", "EEA"}});
  // Two kinds of damage are tried under the same key: a number that is no known status, then text
  // where a number belongs.
  c.store->SetInt(BuiltInConsentService::kStatusKey, 99);
  EXPECT_EQ(c.consent->Status(), ConsentStatus::Unknown);
  c.store->SetString(BuiltInConsentService::kStatusKey, "Obtained");
  EXPECT_EQ(c.consent->Status(), ConsentStatus::Unknown);
  // An update recovers from the damaged value, which also gives Reset a real status to forget.
  c.Update();
  EXPECT_EQ(c.consent->Status(), ConsentStatus::Required);
  c.consent->Reset();
  EXPECT_EQ(c.consent->Status(), ConsentStatus::Unknown);
}

}  // namespace
}  // namespace sb
