/*
 * Follows the tutorial from its creation to the return to the menu by calling its handlers on the
 * fixture's scene, then checking which objects are active, what the texts say and what the store
 * holds. The full order is let's go, engine start, the controls, a camera press that opens the
 * checkpoints, the pick-up, the bay and the completion; a test may jump in where it needs to.
 * Typed texts and timed objects need frames to run before they are checked. One test needs no
 * world: it covers how a UTF-8 text is cut into typing steps.
 */
#include <set>

#include "platform/engine/game_object.h"
#include "tests/tutorial/tutorial_fixture.h"
#include "tutorial/typing_units.h"

namespace sb::testing {
namespace {

using TutorialFlow = TutorialWorld;

// Steps follow UTF-16 units although the text is UTF-8, so a character that needs a surrogate pair
// takes two: an empty step, then the whole character. Malformed input gives one U+FFFD per bad
// byte, so the two bytes of a cut-off character give two.
TEST(TypingUnits, OneStepPerSixteenBitUnit) {
  struct Case {
    const char* Text;
    std::vector<std::string> Units;
  };
  // The stray-byte text is split into two literals because a hex escape swallows every hex digit
  // after it, and b is one.
  const Case cases[] = {
      {"", {}},
      {"ab", {"a", "b"}},
      {"\xC3\xA9t\xC3\xA9", {"\xC3\xA9", "t", "\xC3\xA9"}},  // two-byte letters
      {"\xE2\x82\xAC", {"\xE2\x82\xAC"}},                    // three bytes, one unit
      {"\xF0\x9F\x9A\x8C!", {"", "\xF0\x9F\x9A\x8C", "!"}},  // a surrogate pair
      {"a\xFF"
       "b",
       {"a", "\xEF\xBF\xBD", "b"}},                                        // a stray byte
      {"\xE2\x82", {"\xEF\xBF\xBD", "\xEF\xBF\xBD"}},                      // cut short
      {"\xED\xA0\x80", {"\xEF\xBF\xBD", "\xEF\xBF\xBD", "\xEF\xBF\xBD"}},  // an encoded surrogate
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Text);
    EXPECT_EQ(TypingUnits::Split(c.Text), c.Units);
  }
}

TEST_F(TutorialFlow, CreationSetsTheSceneUpAndTypesTheInstructionOntoItsText) {
  // Chosen before Build so that the selection is in place when the tutorial is created; 0 is the
  // only index Buses has.
  gm->UpdateSelectedBusIndex(0);
  Tutorial& t = Build();
  EXPECT_EQ(Tutorial::Instance(world), &t);
  EXPECT_FALSE(Active(t.Barriers));
  EXPECT_TRUE(Active(t.CutScene));
  EXPECT_TRUE(Active(t.InstructionPanel));
  EXPECT_FALSE(Active(t.PlayPanel));
  EXPECT_FALSE(Active(t.EngineStartPanel));
  EXPECT_TRUE(Active(&bus->Object()));
  EXPECT_EQ(t.Player, bus);

  // One character per 0.1 s, then 2 s before the let's-go button.
  Seconds(0.15);
  // With Build's own frame about 0.17 s have passed: the first character came at the start, the
  // second at 0.1 s, and the third is due at 0.2 s.
  EXPECT_EQ(t.InstructionText->Value, "Hi");
  Seconds(0.2);
  EXPECT_EQ(t.InstructionText->Value, "Hi!");
  Seconds(1.8);
  // About 2.17 s in, the two-second wait that began after the last character at 0.2 s is not over
  // yet; the next 0.2 s take it past its end.
  EXPECT_FALSE(Active(t.LetsGoButton));
  t.InstructionPanel->SetActive(true);
  Seconds(0.2);
  EXPECT_TRUE(t.LetsGoButton->ActiveSelf());
}

TEST_F(TutorialFlow, LetsGoAndEngineStartShowTheDriveAndResetEveryControl) {
  Tutorial& t = Build();
  t.OnLetsGoButtonClick();
  EXPECT_FALSE(Active(t.InstructionPanel));
  EXPECT_FALSE(Active(t.CutScene));
  EXPECT_TRUE(Active(t.Barriers));
  EXPECT_TRUE(Active(t.EngineStartPanel));
  EXPECT_TRUE(Active(t.VehicleCamera));

  store->SetInt("AcceleratorIsClicked", 1);  // from an earlier run
  t.OnEngineStartButtonClick();
  // The keys must hold a written 0, since Clicked would give -1 for a missing one.
  EXPECT_EQ(Clicked("Accelerator"), 0);
  EXPECT_EQ(Clicked("Brake"), 0);
  EXPECT_EQ(Clicked("ChangeCameraButton"), 0);
  // Only the first control is shown; each later one waits for the control before it to be
  // completed.
  EXPECT_TRUE(Active(t.UiObjectsToOffOnStart[0]));
  EXPECT_FALSE(Active(t.UiObjectsToOffOnStart[1]));
  EXPECT_FALSE(Active(t.UiObjectsToOffOnStart[2]));
  EXPECT_TRUE(Active(bus->Lights));
  EXPECT_FALSE(Active(t.EngineStartPanel));
  EXPECT_TRUE(Active(t.PlayPanel));
}

TEST_F(TutorialFlow, ThirdPressCompletesAControlAndACompletedOneIgnoresPresses) {
  Tutorial& t = Build();
  t.OnEngineStartButtonClick();
  GameObject* accelerator = t.UiObjectsToOffOnStart[0];
  GameObject* brake = t.UiObjectsToOffOnStart[1];
  // Counts 1 and 2 stay below the accelerator's target of 3. The third press puts the count back
  // to 0, stores the flag, hides the arrow and reveals the brake.
  for (int press = 1; press <= 2; ++press) {
    t.OnUIButtonClick(0);
    EXPECT_EQ(t.GetClickedCount(), press);
    EXPECT_FALSE(t.GetCanShowNoti());
    EXPECT_FALSE(Active(brake));
  }
  t.OnUIButtonClick(0);
  EXPECT_EQ(t.GetClickedCount(), 0);
  EXPECT_TRUE(t.GetCanShowNoti());
  EXPECT_EQ(Clicked("Accelerator"), 1);
  EXPECT_FALSE(Active(accelerator->FindChild("Arrow")));
  EXPECT_TRUE(Active(brake));

  // Completed: no count, and the moment to start the checkpoints stays.
  t.OnUIButtonClick(0);
  EXPECT_EQ(t.GetClickedCount(), 0);
  EXPECT_TRUE(t.GetCanShowNoti());

  // One count for all controls: a press anywhere adds to it, compared with the control pressed.
  t.OnUIButtonClick(2);
  // The press on control 2 raised the shared count to 1 without completing that control, whose
  // target is 0. This one makes it 2, the brake's target, so a single brake press is enough.
  t.OnUIButtonClick(1);
  EXPECT_EQ(Clicked("Brake"), 1);
  EXPECT_TRUE(Active(t.UiObjectsToOffOnStart[2]));
}

TEST_F(TutorialFlow, CompletingTheLastControlRevealsNothingAndOpensTheCheckPoints) {
  Tutorial& t = Build({1, 1});
  // Leaves two controls for the two targets, so completing index 1 finds no next control to
  // reveal.
  t.UiObjectsToOffOnStart.pop_back();
  t.OnEngineStartButtonClick();
  t.OnUIButtonClick(0);
  t.OnUIButtonClick(1);
  EXPECT_EQ(Clicked("Brake"), 1);
  EXPECT_TRUE(t.GetCanShowNoti());
  t.OnUIButtonClick(7);  // no such control
  EXPECT_TRUE(t.GetCanShowNoti());
}

TEST_F(TutorialFlow, CheckPointZeroOnlyFromACameraPressRightAfterACompletedControl) {
  Tutorial& t = Build();
  t.OnEngineStartButtonClick();
  t.OnChangeCameraButtonClick();  // nothing completed yet
  EXPECT_FALSE(Active(t.CheckPoints[0]));
  // The camera changes on every press, whether or not the press opens the checkpoints.
  EXPECT_EQ(bus->CameraNumberText->Value, "2");

  for (int i = 0; i < 3; ++i) t.OnUIButtonClick(0);
  t.OnUIButtonClick(1);  // a counted press takes the moment away
  t.OnChangeCameraButtonClick();
  EXPECT_FALSE(Active(t.CheckPoints[0]));
  EXPECT_FALSE(Active(t.Notification));

  // The brake's count goes from 1 to its target of 2, which brings the moment back.
  t.OnUIButtonClick(1);  // completes the brake
  t.OnChangeCameraButtonClick();
  EXPECT_TRUE(Active(t.CheckPoints[0]));
  EXPECT_TRUE(Active(t.Notification));
  EXPECT_EQ(bus->CameraNumberText->Value, "1");  // cameras 2, 3, 1
  Seconds(0.25);
  EXPECT_EQ(t.NotificationText->Value, "Go");

  // Started once: a later moment does not restart it.
  t.CheckPoints[0]->SetActive(false);
  // The checkpoint was hidden by hand so that a restart would show by turning it on again.
  t.OnChangeCameraButtonClick();
  EXPECT_FALSE(Active(t.CheckPoints[0]));
}

TEST_F(TutorialFlow, SecondCheckPointLeadsToThePickUpAndTheLastToTheBay) {
  Tutorial& t = Build();
  ReachCheckPoints();
  t.UpdateCheckPoints();
  EXPECT_FALSE(Active(t.CheckPoints[0]));
  EXPECT_TRUE(Active(t.CheckPoints[1]));

  // Passing the second of three checkpoints opens the pick-up point instead of the third, which
  // stays hidden until UpdateCPAfterKidsPicked.
  t.UpdateCheckPoints();
  EXPECT_FALSE(Active(t.CheckPoints[1]));
  EXPECT_FALSE(Active(t.CheckPoints[2]));
  EXPECT_TRUE(Active(t.PickPoint));
  Seconds(0.5);
  EXPECT_EQ(t.NotificationText->Value, "Pick");

  t.UpdateCPAfterKidsPicked();
  EXPECT_TRUE(Active(t.CheckPoints[2]));
  t.UpdateCheckPoints();
  // A count equal to the number of checkpoints is what opens the bay and takes the barriers away.
  EXPECT_EQ(t.GetCurrentCheckPointCount(), 3);
  EXPECT_FALSE(Active(t.CheckPoints[2]));
  EXPECT_TRUE(Active(t.ParkingPoint));
  EXPECT_TRUE(Active(t.TranBusInParkingPoint[0]));
  EXPECT_FALSE(Active(t.Barriers));
  EXPECT_TRUE(Active(t.GearDownHand));
  // The hand stays for about 5 s: still there at 4.9 s, gone at 5.1 s.
  Seconds(4.9);
  EXPECT_EQ(t.NotificationText->Value, "Park");
  EXPECT_TRUE(Active(t.GearDownHand));
  Seconds(0.2);
  EXPECT_FALSE(Active(t.GearDownHand));

  // A checkpoint after the last changes nothing.
  t.CheckPoints[2]->SetActive(true);
  t.UpdateCheckPoints();
  EXPECT_EQ(t.GetCurrentCheckPointCount(), 3);
  EXPECT_TRUE(Active(t.CheckPoints[2]));
}

// Here the second checkpoint is also the last, and being last takes precedence over leading to the
// pick-up.
TEST_F(TutorialFlow, WithTwoCheckPointsTheSecondLeadsStraightToTheBay) {
  Tutorial& t = Build({3, 2, 0}, 2);
  ReachCheckPoints();
  t.UpdateCheckPoints();
  t.UpdateCheckPoints();
  EXPECT_TRUE(Active(t.ParkingPoint));
  EXPECT_FALSE(Active(t.PickPoint));
}

TEST_F(TutorialFlow, HeadlightsToggleTheBeamsAndTheGlow) {
  Tutorial& t = Build();
  t.OnHeadlightsButtonClick();
  EXPECT_TRUE(Active(bus->Headlights));
  EXPECT_TRUE(Active(t.HeadlightsButtonGlow));
  t.OnHeadlightsButtonClick();
  EXPECT_FALSE(Active(bus->Headlights));
  EXPECT_FALSE(Active(t.HeadlightsButtonGlow));
}

TEST_F(TutorialFlow, CompletionPausesThenShowsTheOfferWhoseMultiplierSettlesAfterTenCycles) {
  Tutorial& t = Build();
  t.TutorialComplete();
  // With the scale at 0, the steps that follow can advance only by frames or by real time.
  EXPECT_EQ(world.GetTime().TimeScale(), 0);
  world.Frame(0.02);  // without an ads manager the gate is open at once
  world.Frame(0.02);
  EXPECT_TRUE(Active(t.TutorialCompleteCanvas));
  EXPECT_TRUE(Active(t.TutorialCompleteEffects));
  EXPECT_FALSE(Active(&bus->Object()));
  EXPECT_FALSE(Active(t.VehicleControlsCanvas));

  const Text* shown = t.WatchAdText->GetComponent<Text>();
  std::set<std::string> seen;
  for (int frame = 0; frame < 600; ++frame) {  // 12 s of real time
    world.Frame(0.02);
    seen.insert(shown->Value);
    // Text and multiplier must agree in every frame, because the number on show is the one that
    // gets paid.
    EXPECT_EQ(shown->Value, std::to_string(t.GetRewardMultiplier()) + "X");
  }
  for (const std::string& value : seen) {
    EXPECT_TRUE(value == "2X" || value == "3X" || value == "4X" || value == "5X") << value;
  }
  EXPECT_GT(seen.size(), 1u);
  const std::string settled = shown->Value;
  // Another 4 s without a change show that the cycling has ended and was not just between two
  // values.
  for (int frame = 0; frame < 200; ++frame) world.Frame(0.02);
  EXPECT_EQ(shown->Value, settled);

  // The video pays the last multiplier shown, once; the plain reward is not added.
  const int before = gm->Currency;
  t.GiveRewardOfCoinsMultiplier();
  t.GiveRewardOfCoinsMultiplier();
  t.OnCloseDoubleRewardPanel();
  // With 3X on show the three calls together add 3 * 100 = 300, not 600 or 700.
  EXPECT_EQ(gm->Currency - before, t.GetRewardMultiplier() * 100);
  EXPECT_EQ(t.TotalRewardText->Value, std::to_string(t.GetRewardMultiplier() * 100));
  EXPECT_TRUE(Active(t.TutorialCompletePanel));
  EXPECT_TRUE(Active(t.Coins));
  EXPECT_FALSE(Active(t.DoubleRewardPanel));
}

TEST_F(TutorialFlow, ZoomEndsWhenTheOfferIsHiddenAndClosingPaysThePlainRewardOnce) {
  Tutorial& t = Build();
  t.TutorialComplete();
  Steps(3);
  t.DoubleRewardPanel->SetActive(false);
  const std::string shown = t.WatchAdText->GetComponent<Text>()->Value;
  // The panel was hidden after three frames, long before ten cycles could pass, so a text that
  // stays the same means hiding it ended the zoom.
  for (int frame = 0; frame < 200; ++frame) world.Frame(0.02);
  EXPECT_EQ(t.WatchAdText->GetComponent<Text>()->Value, shown);

  t.DoubleRewardPanel->SetActive(true);
  const int before = gm->Currency;
  t.OnCloseDoubleRewardPanel();
  t.GiveRewardOfCoinsMultiplier();  // a video answer arriving late
  // The first answer wins: closing pays the plain 100, and the late video adds nothing and leaves
  // Coins off.
  EXPECT_EQ(gm->Currency - before, 100);
  EXPECT_EQ(t.TotalRewardText->Value, "100");
  EXPECT_TRUE(Active(t.TutorialCompletePanel));
  EXPECT_FALSE(Active(t.Coins));
}

// The flag and the reward are one save: a crash on the offer keeps neither, and the tutorial
// is played again for its reward.
TEST_F(TutorialFlow, TheFlagIsSavedWithTheReward) {
  Tutorial& t = Build();
  t.TutorialComplete();
  gm->SetTutorialStatus();  // as the bus does when the completion starts
  // Taken after the flag is set, so the later checks count only new saves: none while the offer is
  // on show, then exactly one for flag and reward together.
  const int saves = store->SaveCount();
  EXPECT_GT(store->UnsavedWrites(), 0);
  Steps(3);
  EXPECT_EQ(store->SaveCount(), saves);
  t.OnCloseDoubleRewardPanel();
  EXPECT_EQ(store->SaveCount(), saves + 1);
  EXPECT_EQ(store->UnsavedWrites(), 0);
}

TEST_F(TutorialFlow, NextStoresTheFlagAndLeavesForTheMenuWithoutAReward) {
  // The next button leads to a scene of this name, so one has to be registered; an empty builder
  // is enough.
  world.RegisterScene("MainMenu", [](World&) {});
  Tutorial& t = Build();
  const int before = gm->Currency;
  t.OnSkipTutorialYesNoClick("No");
  EXPECT_FALSE(Active(t.SkipPanel));
  t.OnNextButtonClick();
  EXPECT_TRUE(gm->IsTutorialDone);
  EXPECT_EQ(store->GetInt("Tutorial"), 1);
  EXPECT_EQ(store->UnsavedWrites(), 0);  // skipping writes only the flag, saved at once
  EXPECT_TRUE(gm->IsNextButtonClick);
  world.Frame(0.02);
  EXPECT_EQ(world.SceneName(), "MainMenu");
  // Reading gm here relies on the game manager outliving the scene change.
  EXPECT_EQ(gm->Currency, before);
}

}  // namespace
}  // namespace sb::testing
