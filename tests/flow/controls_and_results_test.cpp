// Control placement, the settings panel, the driving buttons, and the result screen with its
// rewards and saved progress.
#include "flow_fixture.h"
#include "platform/physics/rigidbody.h"

namespace sb::testing {
namespace {

class Controls : public FlowWorld {
 protected:
  // Centres on the canvas can be compared between widgets with different anchors, where the
  // anchored positions cannot.
  Vector2 At(const RectTransform& r) const { return r.CanvasRect().Center(); }
};

TEST_F(Controls, PlacementFollowsTypeAndSide) {
  struct Case {
    int type, side;
    const char* gas;
    const char* brake;
    const char* steering;  // nullptr: stays where it was
  };
  // Type 2 has its own brake places and leaves the steering alone. The last two rows hold a type
  // and a side for which nothing is placed.
  const Case cases[] = {
      {0, 0, "GasL", "BrakeL", "SteeringL"}, {1, 1, "GasR", "BrakeR", "SteeringR"},
      {2, 0, "GasL", "BrakeTL", nullptr},    {2, 1, "GasR", "BrakeTR", nullptr},
      {3, 0, nullptr, nullptr, nullptr},     {1, 5, nullptr, nullptr, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.type) + "/" + std::to_string(c.side));
    world.RegisterScene("Empty", [](World&) {});
    // Loading an empty scene removes the widgets of the previous round, so the lookups by name
    // below find only those of this build.
    world.LoadSceneNow("Empty");
    // The choice is stored before Build, because the scene reads it while it comes up.
    store->SetInt("ControlType", c.type);
    store->SetInt("ControlSide", c.side);
    Build(Mode::Parking);
    Frames(1);
    auto expect = [&](RectTransform* widget, const char* reference) {
      const Vector2 at = At(*widget);
      if (!reference) {
        // The fixture puts each control at the canvas centre, (960, 540), where no reference
        // widget lies, so being there means it was not moved.
        EXPECT_NEAR(at.x, 960, 0.01);
        EXPECT_NEAR(at.y, 540, 0.01);
        return;
      }
      const auto* ref = world.FindObject(reference, true)->GetComponent<RectTransform>();
      EXPECT_NEAR(at.x, At(*ref).x, 0.01) << reference;
      EXPECT_NEAR(at.y, At(*ref).y, 0.01) << reference;
      // Equal centres alone would not show that the anchors were taken over too. BrakeTR is the
      // case that matters, as it hangs on the right edge and not on the centre.
      EXPECT_EQ(widget->AnchorMin.x, ref->AnchorMin.x);
    };
    expect(ui->Gas, c.gas);
    expect(ui->Brake, c.brake);
    expect(ui->Steering, c.steering);
  }
}

TEST_F(Controls, EmptyStoreShowsTheDefaults) {
  Build(Mode::Passenger);
  Frames(1);
  EXPECT_TRUE(ui->TouchControlGlow->ActiveSelf());
  EXPECT_FALSE(ui->TiltControlGlow->ActiveSelf());
  EXPECT_TRUE(ui->LeftControlGlow->ActiveSelf());
  EXPECT_TRUE(ui->MediumGlow->ActiveSelf());
  // The default quality has to reach the operating system as well as the glow in the panel.
  EXPECT_EQ(os->QualityLevel(), 1);
  EXPECT_TRUE(ui->TrafficTick->ActiveSelf());
  EXPECT_TRUE(ui->MapTick->ActiveSelf());
  EXPECT_FALSE(ui->ArrowTick->ActiveSelf());
}

TEST_F(Controls, AStoredToggleOtherThanZeroOrOneReadsAsOffAndATapMendsIt) {
  // The game manager takes the odd numbers as they are; it is the scene that reads them as off.
  gm->UpdateArrowStatus(7);
  gm->UpdateTrafficStatus(5);
  Build(Mode::Passenger);
  Frames(1);
  EXPECT_FALSE(ui->ArrowTick->ActiveSelf());
  EXPECT_FALSE(ui->TrafficTick->ActiveSelf());
  ui->OnSetArrowButtonClick();
  // A tap on something shown as off has to store 1. Flipping with 1 - value would turn 7 into -6
  // and leave the toggle broken.
  EXPECT_EQ(gm->GetArrowStatus(), 1);
  EXPECT_TRUE(ui->ArrowTick->ActiveSelf());
  ui->OnSetTrafficButtonClick();
  EXPECT_EQ(gm->GetTrafficStatus(), 1);
  ui->OnSetTrafficButtonClick();
  EXPECT_EQ(gm->GetTrafficStatus(), 0);
  EXPECT_FALSE(ui->TrafficTick->ActiveSelf());
}

TEST_F(Controls, OptionsApplyAtOnceButTheLayoutAndMapWaitForClosing) {
  Build(Mode::Passenger);
  // Two seconds into play the mini map is on, which gives the closing of the panel something to
  // hide.
  RunGame(2.1);
  EXPECT_TRUE(ui->MiniMapObj->ActiveSelf());
  ui->OnSettingsButtonClick();
  EXPECT_EQ(TimeScale(), 0);
  EXPECT_TRUE(ui->SettingsPanel->ActiveSelf());
  ui->OnSetQualityButtonClick(2);
  EXPECT_EQ(os->QualityLevel(), 2);
  EXPECT_TRUE(ui->HighGlow->ActiveSelf());
  EXPECT_FALSE(ui->MediumGlow->ActiveSelf());
  ui->OnSetControlSideButtonClick(1);
  ui->OnSetMiniMapButtonClick();
  EXPECT_FALSE(ui->MapTick->ActiveSelf());
  EXPECT_EQ(gm->GetMiniMapStatus(), 0);
  ui->OnSetQualityButtonClick(7);  // out of range: only the click
  EXPECT_EQ(gm->GetGraphics(), 2);
  // Taken after the side button was pressed but with the panel still open. Had the press itself
  // moved the pedal, this would equal the final position and the inequality below would fail.
  const Vector2 before = At(*ui->Gas);
  // The stored status is already 0 here while the map object still shows.
  EXPECT_TRUE(ui->MiniMapObj->ActiveSelf());
  ui->OnSettingsBackButtonClick();
  EXPECT_EQ(TimeScale(), 1);
  EXPECT_FALSE(ui->MiniMapObj->ActiveSelf());
  EXPECT_NE(At(*ui->Gas).x, before.x);
  EXPECT_NEAR(At(*ui->Gas).x, At(*ui->GasPositionInRightControl).x, 0.01);
}

TEST_F(Controls, PagesShowOneAtATime) {
  Build(Mode::Parking);
  Frames(1);
  ui->OnSettingsTypeButtonClick(2);
  // Opening a second page is what proves that the first one and its glow are switched off again.
  ui->OnSettingsTypeButtonClick(1);
  EXPECT_FALSE(ui->SettingTypes[2]->ActiveSelf());
  EXPECT_TRUE(ui->SettingTypes[1]->ActiveSelf());
  EXPECT_TRUE(ui->SettingsButtonGlow[1]->ActiveSelf());
  EXPECT_FALSE(ui->SettingsButtonGlow[2]->ActiveSelf());
}

TEST_F(Controls, EngineHandOnlyOnTheFirstLevelWithTheEngineOff) {
  for (int level : {0, 1}) {
    for (bool started : {false, true}) {
      SCOPED_TRACE(std::to_string(level) + (started ? " started" : " off"));
      world.RegisterScene("Empty", [](World&) {});
      world.LoadSceneNow("Empty");
      Build(Mode::Parking, level);
      Frames(1);
      // The engine is started well before the hint is due, so the hint has to look at the engine
      // when its time comes and not only at the start.
      if (started) bus->EngineOn();
      // The two checks sit either side of two seconds. With the frame above they fall at about
      // 1.92 s and 2.12 s of game time.
      RunGame(1.9);
      EXPECT_FALSE(ui->AnimatedHandForEngine->ActiveSelf());
      RunGame(0.2);
      EXPECT_EQ(ui->AnimatedHandForEngine->ActiveSelf(), level == 0 && !started);
    }
  }
}

TEST_F(Controls, HeadlightsTwiceReturnToTheStart) {
  Build(Mode::Parking);
  Frames(1);
  ui->OnHeadlightsButtonClick();
  EXPECT_TRUE(bus->Headlights->ActiveSelf());
  EXPECT_TRUE(ui->HeadlightButtonGlow->ActiveSelf());
  ui->OnHeadlightsButtonClick();
  EXPECT_FALSE(bus->Headlights->ActiveSelf());
  EXPECT_FALSE(ui->HeadlightButtonGlow->ActiveSelf());
}

TEST_F(Controls, LinksOpenTheirAddresses) {
  Build(Mode::Parking);
  Frames(1);
  ui->OnMoreGamesButtonClick();
  ui->OnPrivacyButtonClick();
  // The cast holds because the fixture installs this very class. It records what it is asked to
  // open, in order, and the expected addresses come from the fixture's settings.
  auto* headless = static_cast<HeadlessOperatingSystem*>(os);
  EXPECT_EQ(headless->OpenedUrls(), (std::vector<std::string>{"https://example.org/developer",
                                                              "https://example.org/privacy"}));
}

TEST_F(Controls, AutoParkOfferFreezesTheBusUntilSkipped) {
  Build(Mode::Parking);
  Frames(1);
  // The fixture's bus has no body, so the test adds one for the freeze to act on.
  auto& body = bus->Object().AddComponent<Rigidbody>();
  ui->OnAutoParkButtonClick();
  EXPECT_TRUE(ui->AutoParkPanel->ActiveSelf());
  EXPECT_TRUE(body.IsKinematic);
  ui->OnSkipAutoParkButtonClick();
  EXPECT_FALSE(ui->AutoParkPanel->ActiveSelf());
  EXPECT_FALSE(body.IsKinematic);
}

// --- results -----------------------------------------------------------------------------------

class Results : public FlowWorld {
 protected:
  void Complete(Mode mode, int level, int coins = 100) {
    Build(mode, level);
    Frames(1);
    // Set after the first frame and before the result screen is asked for, so that the screen
    // works with this amount.
    ui->CoinsReward = coins;
    ui->ShowLevelComplete();
    EXPECT_EQ(TimeScale(), 0);
    // Counted in real time, since the game clock stands still at time scale 0 and RunGame would
    // return at once.
    Run(2.5);  // the interstitial's notice, then 1 s
    // A failed ASSERT leaves only this helper; the calling test carries on with its own checks.
    ASSERT_TRUE(ui->LevelCompleteCanvas->ActiveSelf());
  }

  // The completion and its coins are one save, whichever way they are paid: a crash on the
  // offer keeps neither.
  void ExpectCompletionSavedWithItsCoins(bool video) {
    auto& memory = static_cast<MemoryKeyValueStore&>(*store);
    Complete(Mode::Multistorey, 0);
    // Keys count levels from 1 and the lists from 0: finishing index 0 completes Level1, unlocks
    // Level2 and selects index 1.
    EXPECT_EQ(store->GetInt("MultistoreyLevel2IsLocked", -1), 0);
    EXPECT_EQ(store->GetInt("MultistoreyLevel1IsCompleted", -1), 1);
    EXPECT_EQ(gm->SelectedLevel, &gm->MultistoreyDataList[1]);
    const int savesOnTheOffer = memory.SaveCount();
    // The completion is written but not yet saved while the offer is open, so it can still go out
    // together with the coins.
    EXPECT_GT(memory.UnsavedWrites(), 0);
    if (video) {
      ui->GiveRewardOfCoinsMultiplier();
    } else {
      ui->OnCloseDoubleRewardPanel();
    }
    EXPECT_EQ(memory.SaveCount(), savesOnTheOffer + 1);
    EXPECT_EQ(memory.UnsavedWrites(), 0);
  }
};

TEST_F(Results, TextsAndClosingTheOfferPayTheLevelReward) {
  // Read before the level is completed, so the difference below covers whatever is paid from there
  // on.
  const int before = gm->Currency;
  Complete(Mode::Parking, 1);
  EXPECT_EQ(ui->CoinsRewardText->GetText(), "100");
  EXPECT_EQ(ui->LevelRewardText->GetText(), "100");
  EXPECT_EQ(ui->TotalRewardText->GetText(), "200");
  EXPECT_FALSE(bus->Object().ActiveSelf());
  EXPECT_FALSE(ui->FeedbackPanel->ActiveSelf());
  EXPECT_TRUE(ui->DoubleRewardPanel->ActiveSelf());
  EXPECT_EQ(CountEvents("completemode"), 1);
  ui->OnCloseDoubleRewardPanel();
  EXPECT_TRUE(ui->LevelCompletePanel->ActiveSelf());
  EXPECT_EQ(gm->Currency, before + 100);
  // A late video reward pays nothing more.
  ui->GiveRewardOfCoinsMultiplier();
  EXPECT_EQ(gm->Currency, before + 100);
}

TEST_F(Results, TheVideoPaysTheMultiplierShownWhenPressed) {
  const int before = gm->Currency;
  Complete(Mode::Parking, 1);
  // Lets the multiplier run on for a while, so that the press catches it in the middle of its
  // cycles.
  Run(3.2);
  ui->OnGetRewardClick();
  const int multiplier = ui->GetRewardMultiplier();
  const std::string shown = ui->WatchAdText->GetComponent<Text>()->GetText();
  EXPECT_EQ(shown, std::to_string(multiplier) + "X");
  // The shown value would have moved on in this time if the press had not stopped it.
  Run(5);
  EXPECT_EQ(ui->WatchAdText->GetComponent<Text>()->GetText(), shown);
  ui->GiveRewardOfCoinsMultiplier();
  // With a multiplier of 3 the currency grows by 300 and the total reads 200 * 3 = 600. Closing
  // the offer afterwards must add nothing.
  EXPECT_EQ(gm->Currency, before + multiplier * 100);
  EXPECT_EQ(ui->TotalRewardText->GetText(), std::to_string(200 * multiplier));
  EXPECT_TRUE(ui->Coins->ActiveSelf());
  ui->OnCloseDoubleRewardPanel();
  EXPECT_EQ(gm->Currency, before + multiplier * 100);
}

TEST_F(Results, MultiplierStopsChangingAfterTenCycles) {
  Complete(Mode::Parking, 1);
  Run(10.5);
  const std::string last = ui->WatchAdText->GetComponent<Text>()->GetText();
  // stoi stops at the first character that is no digit, so "3X" reads as 3.
  int value = std::stoi(last);
  EXPECT_GE(value, 2);
  EXPECT_LE(value, 5);
  Run(3);
  EXPECT_EQ(ui->WatchAdText->GetComponent<Text>()->GetText(), last);
}

TEST_F(Results, FeedbackComesFirstOnEveryThirdLevel) {
  // Indexes count from 0, so 0 and 3 ask for feedback and 1 does not.
  for (int level : {0, 1, 3}) {
    SCOPED_TRACE(level);
    world.RegisterScene("Empty", [](World&) {});
    world.LoadSceneNow("Empty");
    Complete(Mode::Parking, level);
    EXPECT_EQ(ui->FeedbackPanel->ActiveSelf(), level % 3 == 0);
    EXPECT_EQ(ui->DoubleRewardPanel->ActiveSelf(), level % 3 != 0);
  }
  // The loop ended on level 3, so the feedback panel is open here and the offer is still to come.
  ui->OnCloseFeedbackButtonClick();
  EXPECT_TRUE(ui->DoubleRewardPanel->ActiveSelf());
}

TEST_F(Results, ClosingTheOfferSavesTheCompletionWithTheCoins) {
  ExpectCompletionSavedWithItsCoins(false);
}

TEST_F(Results, TheVideoRewardSavesTheCompletionWithTheCoins) {
  ExpectCompletionSavedWithItsCoins(true);
}

TEST_F(Results, LastLevelOfAModeOnlyCompletes) {
  Complete(Mode::Passenger, 14);
  // Index 14 is Level15 in the keys, the last of the mode. There is no Level16 to unlock, and the
  // selection stays where it was.
  EXPECT_EQ(store->GetInt("PassengerLevel15IsCompleted", -1), 1);
  EXPECT_FALSE(store->HasKey("PassengerLevel16IsLocked"));
  EXPECT_EQ(gm->SelectedLevel, &gm->PassengersDataList[14]);
}

TEST_F(Results, AnUnlockedSuccessorWritesNothing) {
  // Index 1 is Level2 in the keys, so its successor is Level3, marked here as already unlocked
  // before the completion looks at it.
  store->SetInt("ParkingLevel3IsLocked", 0);
  Complete(Mode::Parking, 1);
  EXPECT_FALSE(store->HasKey("ParkingLevel2IsCompleted"));
  EXPECT_TRUE(gm->ParkingDataList[1].IsCompleted);
  EXPECT_EQ(gm->SelectedLevel, &gm->ParkingDataList[2]);
}

TEST_F(Results, NextLevelCoversTheScreenAndAsksForAnInterstitialBeforeLoading) {
  world.RegisterScene("GamePlay", [](World& w) { w.CreateObject("NextLevelStandIn"); });
  Complete(Mode::Parking, 1);
  // Switched off by hand, so that finding it on afterwards can only be the button's doing.
  ui->LoadingPanel->SetActive(false);
  ui->OnNextLevelButtonClick();
  EXPECT_TRUE(ui->LoadingPanel->ActiveSelf()) << "no loading cover";
  GameObject* notice = world.FindObject("AdMayAppearPanel", true);
  ASSERT_NE(notice, nullptr);
  EXPECT_TRUE(notice->ActiveInHierarchy()) << "no interstitial gate";
  // The scene changes in this frame and takes the interface with it, so the cover and the notice
  // have to be checked before it.
  Frames(1);
  EXPECT_NE(world.FindObject("NextLevelStandIn"), nullptr);
}

TEST_F(Results, RestartReplaysTheCompletedLevelAndNextGoesOn) {
  Complete(Mode::Parking, 4);
  EXPECT_EQ(gm->SelectedLevel, &gm->ParkingDataList[5]);
  world.RegisterScene("GamePlay", [](World&) {});
  ui->OnLevelCompleteRestartButtonClick();
  // Completing index 4 had already moved the selection to 5, so a restart has to step back before
  // the scene loads.
  EXPECT_EQ(gm->SelectedLevel, &gm->ParkingDataList[4]);
  Frames(1);
  EXPECT_EQ(world.SceneName(), "GamePlay");
}

}  // namespace
}  // namespace sb::testing
