// The level's flow on the virtual clock: timer, extra-time offer, time-up, failure, pause,
// the fade, and the bus's opening and camera cycling.
#include "flow_fixture.h"

namespace sb::testing {
namespace {

// These tests run a parking or passenger level on simulated time and compare the UI, bus, stored
// values and analytics events with the expected state. Each test builds a level, steps frames,
// presses a UI handler or reports an outcome directly, then advances time to just before and just
// after a deadline. RunGame steps the level while it is playing, and Run also covers stretches
// where TimeScale is 0, such as the offer's countdown. The shared helper writes LevelTime after
// the first frame but before the engine-start press, so the timer counts from the test's value.
class LevelFlow : public FlowWorld {
 protected:
  // A parking level ready to drive with `seconds` on the clock.
  void Drive(int seconds) {
    Build(Mode::Parking);
    Frames(1);
    ui->LevelTime = seconds;
    ui->OnEngineStartButtonClick();
  }
};

TEST_F(LevelFlow, TimerShowsMinutesAndSecondsOncePerSecond) {
  Drive(125);
  EXPECT_TRUE(bus->IsEngineRunning);
  EXPECT_TRUE(ui->PlayPanel->ActiveSelf());
  EXPECT_TRUE(ui->Gear->Object().ActiveSelf());
  EXPECT_FALSE(ui->EngineStartButton->ActiveSelf());
  const std::string before = TimeText();
  RunGame(0.9);
  EXPECT_EQ(TimeText(), before);
  // The first tick comes one second after the engine start and shows the starting value rather
  // than one less: 125 gives 02:05 at 1 s and 02:04 at 2 s.
  RunGame(0.2);
  EXPECT_EQ(TimeText(), "02:05");
  RunGame(1);
  EXPECT_EQ(TimeText(), "02:04");
}

TEST_F(LevelFlow, ZeroSecondsEndsInTheOfferAfterOneSecond) {
  Drive(0);
  RunGame(1.05);
  EXPECT_EQ(TimeText(), "00:00");
  EXPECT_TRUE(ui->ExtraSecondsPopup->ActiveSelf());
  EXPECT_EQ(TimeScale(), 0);
  EXPECT_FALSE(bus->Object().FindChild("All Audio Sources")->ActiveSelf());
  EXPECT_EQ(ui->RewardedInterTimerText->GetText(), "Video Starts in 05");
  // The offer's countdown goes from 05 to 04 although TimeScale is 0, so it does not depend on
  // game time.
  Run(1);
  EXPECT_EQ(ui->RewardedInterTimerText->GetText(), "Video Starts in 04");
}

TEST_F(LevelFlow, PauseFreezesTheTimerAndResumeGoesOn) {
  Drive(60);
  RunGame(1.5);
  EXPECT_EQ(TimeText(), "01:00");
  ui->OnPauseButtonClick();
  EXPECT_FALSE(ui->PlayPanel->ActiveSelf());
  Run(5);
  EXPECT_EQ(TimeText(), "01:00");
  // No interstitial: the notice holds the panel back 1 s, then 1 s more.
  EXPECT_TRUE(ui->PausePanel->ActiveSelf());
  ui->OnResumeButtonClick();
  EXPECT_EQ(TimeScale(), 1);
  EXPECT_FALSE(ui->PausePanel->ActiveSelf());
  // With the 1.5 s played before the pause this makes 2.1 s of play, just past the second tick, so
  // 60 has become 59. The five paused seconds count for nothing.
  RunGame(0.6);
  EXPECT_EQ(TimeText(), "00:59");
}

TEST_F(LevelFlow, SkipDuringTheCountdownEndsAsTimeUpWithoutAnAd) {
  Drive(0);
  RunGame(1.05);
  Run(2);
  ui->OnSkipRewardedInterClick();
  EXPECT_FALSE(ui->ExtraSecondsPopup->ActiveSelf());
  EXPECT_TRUE(gm->IsGameEnded);
  Run(1.5);
  EXPECT_FALSE(ui->TimeUpPanel->ActiveSelf());
  Run(1);
  EXPECT_TRUE(ui->TimeUpPanel->ActiveSelf());
  // By now 8.5 s have passed since the offer appeared, well beyond its countdown from five, so a
  // countdown that survived the skip would have shown itself.
  Run(4);  // the countdown runs out: no advertisement is asked for
  EXPECT_EQ(ads->RewardedAdFor, AdsManager::kNone);
  EXPECT_EQ(CountEvents("failontime_mode"), 1);
  EXPECT_FALSE(ui->ExtraSecondsPopup->ActiveSelf());
}

TEST_F(LevelFlow, ExtraTimeHoldsZeroForASecondThenCountsFromThirty) {
  Drive(0);
  RunGame(1.05);
  Run(1);
  ui->GiveExtraSecondsReward();
  EXPECT_EQ(TimeScale(), 1);
  EXPECT_TRUE(bus->Object().FindChild("All Audio Sources")->ActiveSelf());
  RunGame(0.9);
  EXPECT_EQ(TimeText(), "00:00");
  RunGame(0.2);
  EXPECT_EQ(TimeText(), "00:30");
  // The reward's 30 appears at 1 s and zero is due at 31 s. This step stops at 30.9 s, just short
  // of the second offer.
  RunGame(29.8);
  EXPECT_EQ(TimeScale(), 1);
  RunGame(0.3);  // 31 s after the reward
  EXPECT_EQ(TimeScale(), 0);
  EXPECT_TRUE(ui->ExtraSecondsPopup->ActiveSelf());
}

// Parked with two seconds on the clock: the closing delays outlast the timer, and a failure
// report during them (the gliding bus touching water) must not take the win away.
TEST_F(LevelFlow, AWonLevelStaysWonThroughTheClosingDelays) {
  Build(Mode::Parking, 0);
  Frames(1);
  ui->LevelTime = 3;
  ui->OnEngineStartButtonClick();
  // The tick at 1 s shows 3, so zero would fall at 4 s, 2.5 s after the parking below. A timer
  // left running would therefore raise the offer during the closing delays.
  RunGame(1.5);
  bus->AutoPark();
  Run(1);
  ui->LevelFail();
  ui->OnSkipRewardedInterClick();
  // At most 600 steps of 0.02 s, or 12 s, so a win screen that never comes fails the test instead
  // of hanging it. Short steps also catch an offer that appears only briefly.
  for (int i = 0; i < 600 && !ui->LevelCompleteCanvas->ActiveSelf(); ++i) {
    EXPECT_FALSE(ui->ExtraSecondsPopup->ActiveSelf()) << "the timer ran on after the win";
    Run(0.02);
  }
  EXPECT_TRUE(ui->LevelCompleteCanvas->ActiveSelf());
  EXPECT_FALSE(ui->TimeUpPanel->ActiveSelf());
  EXPECT_FALSE(ui->LevelFailPanel->ActiveSelf());
  EXPECT_FALSE(gm->IsGameEnded);
  // The default of -1 tells a key that was never written from a stored 0.
  EXPECT_EQ(store->GetInt("ParkingLevel1IsCompleted", -1), 1);
  EXPECT_EQ(CountEvents("failmode"), 0);
}

TEST_F(LevelFlow, AFailureAfterAFailureChangesNothing) {
  Drive(100);
  ui->LevelFail();
  EXPECT_TRUE(gm->IsGameEnded);
  EXPECT_EQ(TimeScale(), 0);
  EXPECT_FALSE(ui->PlayPanel->ActiveSelf());
  EXPECT_FALSE(ui->MobileDragPanel->ActiveSelf());
  // Shown again as a marker: the first failure hid this panel, so a second one that repeated the
  // work would hide it again.
  ui->MobileDragPanel->SetActive(true);
  ui->LevelFail();
  EXPECT_TRUE(ui->MobileDragPanel->ActiveSelf());
  Run(2.5);
  EXPECT_TRUE(ui->LevelFailPanel->ActiveSelf());
  EXPECT_EQ(CountEvents("failmode"), 1);
  // A time-up report after the failure does not show its panel over it.
  ui->OnSkipRewardedInterClick();
  Run(3);
  EXPECT_FALSE(ui->TimeUpPanel->ActiveSelf());
}

TEST_F(LevelFlow, ReplayAndHomeLeaveTheLevel) {
  world.RegisterScene("GamePlay", [](World& w) { w.CreateObject("Replayed"); });
  world.RegisterScene("MainMenu", [this](World& w) {
    // The object's name records the flag at the moment the scene is built, which proves that the
    // home press set it before the menu loaded.
    w.CreateObject(gm->IsHomeButtonClick ? "MenuAfterHome" : "Menu");
  });
  Drive(100);
  ui->OnReplayButtonClick();
  Frames(1);
  EXPECT_NE(world.FindObject("Replayed"), nullptr);
  EXPECT_EQ(PlaySceneUI::Instance(world), nullptr);
  world.LoadSceneNow("GamePlay");
  Build(Mode::Parking);
  Frames(1);
  ui->OnHomeButtonClick();
  Frames(1);
  EXPECT_NE(world.FindObject("MenuAfterHome"), nullptr);
}

TEST_F(LevelFlow, FadeOutThenInTakesTwoThenOneSecond) {
  Build(Mode::Parking);
  Frames(1);
  ui->StartCoroutine(ui->FadeInOut(true, 2));
  EXPECT_TRUE(ui->FadeInOutCanvas->ActiveSelf());
  RunGame(1);
  // The wide bounds only require the fade to be under way at half time, without fixing its curve.
  EXPECT_GT(ui->FadeInOutImage->Alpha(), 0.2f);
  EXPECT_LT(ui->FadeInOutImage->Alpha(), 0.95f);
  RunGame(1.05);
  EXPECT_FLOAT_EQ(ui->FadeInOutImage->Alpha(), 1);
  ui->StartCoroutine(ui->FadeInOut(false, 1));
  RunGame(0.5);
  EXPECT_TRUE(ui->FadeInOutCanvas->ActiveSelf());
  RunGame(0.55);
  EXPECT_FLOAT_EQ(ui->FadeInOutImage->Alpha(), 0);
  EXPECT_FALSE(ui->FadeInOutCanvas->ActiveSelf());
}

// Engine-start button shown after the opening: 14 s, or 8 s when the driver scene is skipped.
TEST_F(LevelFlow, PassengerOpeningShowsTheEngineButtonAtFourteenOrEightSeconds) {
  for (bool skip : {false, true}) {
    SCOPED_TRACE(skip ? "skipped" : "full");
    world.RegisterScene("Empty", [](World&) {});
    // Leaves the previous pass's level before the next one is built.
    world.LoadSceneNow("Empty");
    Build(Mode::Passenger, 1, skip);
    // Taken before the first frame, so the 14 s or 8 s count from the level's creation.
    const double created = world.GetTime().GameTime();
    Frames(1);
    EXPECT_TRUE(ui->InstructionPanel->ActiveSelf());
    EXPECT_FALSE(bus->VehicleCamera->ActiveSelf());
    bool doorsOpened = false;
    bool driverShown = false;
    const double shownAt = skip ? 8 : 14;
    while (world.GetTime().GameTime() - created < shownAt - 0.1) {
      Frames(1);
      // Sampled every frame and accumulated, because the doors are closed again by the end and a
      // single late check would miss that they had opened.
      doorsOpened |= bus->Doors->GetComponent<Animator>()->GetBool("DoorOpen");
      driverShown |= bus->CutSceneCameraDriver->ActiveSelf();
    }
    EXPECT_FALSE(ui->EngineStartButton->ActiveSelf());
    RunGame(0.2);
    EXPECT_TRUE(ui->EngineStartButton->ActiveSelf());
    EXPECT_FALSE(ui->InstructionPanel->ActiveSelf());
    EXPECT_TRUE(bus->VehicleCamera->ActiveSelf());
    EXPECT_EQ(driverShown, !skip);
    EXPECT_EQ(doorsOpened, !skip);
    EXPECT_FALSE(bus->Doors->GetComponent<Animator>()->GetBool("DoorOpen"));
  }
}

TEST_F(LevelFlow, ParkingLevelIsReadyAtOnce) {
  Build(Mode::Parking);
  Frames(1);
  EXPECT_TRUE(ui->EngineStartButton->ActiveSelf());
  EXPECT_TRUE(bus->VehicleCamera->ActiveSelf());
}

TEST_F(LevelFlow, ThreeCamerasCycleAndTheDoorCameraHoldsThem) {
  Build(Mode::Parking);
  Frames(1);
  std::vector<std::string> shown;
  for (int i = 0; i < 4; ++i) {
    ui->OnChangeCameraButtonClick();
    shown.push_back(ui->CameraNumberText->GetText());
  }
  // The label starts from camera 1, so four presses give 2, 3, 1, 2. Labels count from one and
  // PlayerCameras from zero, which makes index 1 the active camera.
  EXPECT_EQ(shown, (std::vector<std::string>{"2", "3", "1", "2"}));
  EXPECT_TRUE(bus->PlayerCameras[1]->ActiveSelf());
  EXPECT_FALSE(bus->PlayerCameras[0]->ActiveSelf());
  bus->CanChangeCamera = false;
  ui->OnChangeCameraButtonClick();
  EXPECT_EQ(ui->CameraNumberText->GetText(), "2");
}

}  // namespace
}  // namespace sb::testing
