/*
 * Checks the catalogue of buses and levels, and the game manager that lays saved progress over it.
 * DataProvider hands out new lists on every call; the manager takes them, applies the stored keys,
 * tops up an empty balance and writes changes back. The fixture registers the store and the
 * operating system before a manager exists, so a test seeds the store first and then calls Create.
 * Later tests cover what has to last: a single manager across scenes, and selections across a
 * rebuild.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine/log.h"
#include "platform/engine/world.h"
#include "platform/headless/headless_operating_system.h"
#include "platform/store/memory_key_value_store.h"
#include "state/data_provider.h"
#include "state/game_manager.h"

namespace sb {
namespace {

TEST(DataProvider, EveryCallBuildsFreshRecordsWithCatalogueDefaults) {
  auto first = DataProvider::GetVehiclesDataList();
  // Changes one list to prove that the next call is not affected, so callers may edit their
  // records freely.
  first[1].IsLocked = false;
  const auto second = DataProvider::GetVehiclesDataList();
  ASSERT_EQ(second.size(), 4u);
  EXPECT_TRUE(second[1].IsLocked);
  EXPECT_EQ(second[0].Price, 0);
  EXPECT_FALSE(second[0].IsLocked);
  EXPECT_EQ(second[3].Name, "Bus4");
  EXPECT_EQ(second[3].Price, 12000);
  EXPECT_FLOAT_EQ(second[2].Brakes, 0.75f);

  struct Mode {
    std::vector<LevelItem> Levels;
    std::size_t Count;
    std::string Prefix;
  };
  for (const Mode& mode :
       {Mode{DataProvider::GetPassengersLevelsDataList(), 15, "PassengerLevel"},
        Mode{DataProvider::GetParkingLevelsDataList(), 10, "ParkingLevel"},
        Mode{DataProvider::GetMultistoreyLevelsDataList(), 10, "MultistoreyLevel"}}) {
    ASSERT_EQ(mode.Levels.size(), mode.Count) << mode.Prefix;
    // Identifiers and names count from one while the index counts from zero: index 0 is level 1,
    // "PassengerLevel1", and the only one that starts unlocked.
    for (std::size_t i = 0; i < mode.Levels.size(); ++i) {
      const LevelItem& level = mode.Levels[i];
      EXPECT_EQ(level.Id, static_cast<int>(i) + 1);
      EXPECT_EQ(level.Name, mode.Prefix + std::to_string(i + 1));
      EXPECT_EQ(level.IsLocked, i != 0) << level.Name;
      EXPECT_FALSE(level.IsCompleted);
    }
  }
}

class GameManagerTest : public ::testing::Test {
 protected:
  // The world owns both services; the raw pointers only give the tests a way to inspect them.
  GameManagerTest() {
    store = &world.Services().Add<KeyValueStore>(std::make_unique<MemoryKeyValueStore>());
    os = &world.Services().Add<OperatingSystem>(std::make_unique<HeadlessOperatingSystem>());
  }

  // A game manager in the loaded scene, through its first frame.
  GameManager& Create() {
    GameManager* manager = nullptr;
    {
      World::BuildScope scope(world);
      manager = &world.CreateObject("GameManager").AddComponent<GameManager>();
    }
    // The first frame completes the manager's start, so its data is loaded when the reference is
    // returned.
    world.Frame(0.016);
    return *manager;
  }

  World world;
  MemoryKeyValueStore* store;
  HeadlessOperatingSystem* os;
};

TEST_F(GameManagerTest, FreshStoreGivesFirstRunState) {
  GameManager& gm = Create();
  EXPECT_EQ(GameManager::Instance(world), &gm);
  EXPECT_EQ(gm.Currency, 100);
  // The key is spelled this way in the store. Correcting it would make the manager miss balances
  // that were already saved.
  EXPECT_EQ(store->GetInt("Curreny"), 100);
  EXPECT_TRUE(gm.IsCurrencyUpdated);
  EXPECT_TRUE(os->NeverSleep());
  ASSERT_EQ(gm.BusesDataList.size(), 4u);
  EXPECT_FALSE(gm.BusesDataList[0].IsLocked);
  for (int i = 1; i < 4; ++i) EXPECT_TRUE(gm.BusesDataList[i].IsLocked);
  // The value is optional, so this demands that a zero was really written. A missing key would not
  // pass, although a plain read could return zero for it.
  EXPECT_EQ(store->FindInt("Bus1IsLocked"), 0);
  for (const char* key :
       {"PassengerLevel1IsLocked", "ParkingLevel1IsLocked", "MultistoreyLevel1IsLocked"}) {
    EXPECT_EQ(store->FindInt(key), 0) << key;
  }
  EXPECT_FALSE(gm.PassengersDataList[0].IsLocked);
  EXPECT_TRUE(gm.PassengersDataList[1].IsLocked);
  EXPECT_FALSE(gm.IsTutorialDone);
  // Everything written during the first start has also been saved by now.
  EXPECT_EQ(store->UnsavedWrites(), 0);
}

TEST_F(GameManagerTest, OnlyAnExactlyZeroBalanceIsTopped) {
  for (const auto& [stored, expected] :
       std::vector<std::pair<int, int>>{{0, 100}, {1, 1}, {-5, -5}}) {
    // Each balance needs its own world, as it must be stored before the manager starts. A stored 0
    // becomes 100, while 1 and -5 stay as they are and leave the updated flag unset.
    World w;
    auto& s = w.Services().Add<KeyValueStore>(std::make_unique<MemoryKeyValueStore>());
    s.SetInt("Curreny", stored);
    GameManager* gm = nullptr;
    {
      World::BuildScope scope(w);
      gm = &w.CreateObject("GameManager").AddComponent<GameManager>();
    }
    w.Frame(0.016);
    EXPECT_EQ(gm->Currency, expected) << stored;
    EXPECT_EQ(s.GetInt("Curreny"), expected) << stored;
    EXPECT_EQ(gm->IsCurrencyUpdated, stored == 0) << stored;
  }
}

TEST_F(GameManagerTest, BalanceSpentToZeroIsToppedAtNextLoad) {
  GameManager& gm = Create();
  gm.UpdateCurrencyStatus(-100);
  EXPECT_EQ(gm.Currency, 0);
  // Creating the manager on an empty store already set this flag, so it is cleared to show that
  // the reload sets it again.
  gm.IsCurrencyUpdated = false;
  gm.SetData();
  EXPECT_EQ(gm.Currency, 100);
  EXPECT_TRUE(gm.IsCurrencyUpdated);
}

TEST_F(GameManagerTest, SavedLevelStateAppliesOnlyOnceTheSecondLevelIsUnlocked) {
  // Level 1 completed but level 2 never unlocked: the catalogue state stays.
  store->SetInt("PassengerLevel1IsCompleted", 1);
  // Parking: levels 1-2 unlocked and 1 completed; level 3 completed without an unlock key.
  store->SetInt("ParkingLevel1IsLocked", 0);
  store->SetInt("ParkingLevel1IsCompleted", 1);
  store->SetInt("ParkingLevel2IsLocked", 0);
  store->SetInt("ParkingLevel3IsCompleted", 1);
  std::vector<std::string> lines;
  // The sink holds a reference to the local list, so the previous one is put back as soon as the
  // manager has started.
  auto previous = Log::SetSink([&](LogLevel, std::string_view line) { lines.emplace_back(line); });
  GameManager& gm = Create();
  Log::SetSink(previous);

  // Without an unlock key for level 2, the saved completion of level 1 is ignored.
  EXPECT_FALSE(gm.PassengersDataList[0].IsCompleted);
  EXPECT_FALSE(gm.PassengersDataList[0].IsLocked);
  EXPECT_FALSE(gm.ParkingDataList[0].IsLocked);
  EXPECT_TRUE(gm.ParkingDataList[0].IsCompleted);
  EXPECT_FALSE(gm.ParkingDataList[1].IsLocked);
  EXPECT_FALSE(gm.ParkingDataList[1].IsCompleted);
  // The missing unlock key keeps level 3 locked, and its stored completion does not count either.
  EXPECT_TRUE(gm.ParkingDataList[2].IsLocked);
  EXPECT_FALSE(gm.ParkingDataList[2].IsCompleted);
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "Parking1"), 1);
}

TEST_F(GameManagerTest, SettingsAreStoredUnchangedAndSaved) {
  GameManager& gm = Create();
  EXPECT_EQ(gm.GetControlType(), 0);
  EXPECT_EQ(gm.GetControlSide(), 0);
  EXPECT_EQ(gm.GetGraphics(), 1);
  EXPECT_EQ(gm.GetTrafficStatus(), 1);
  EXPECT_EQ(gm.GetMiniMapStatus(), 1);
  EXPECT_EQ(gm.GetArrowStatus(), 0);
  gm.UpdateControlType(2);
  gm.UpdateControlSide(1);
  gm.UpdateGraphicsSettings(7);  // out of range: stored as given
  gm.UpdateTrafficStatus(0);
  gm.UpdateMiniMapStatus(0);
  gm.UpdateArrowStatus(1);
  gm.UpdateSelectedBusIndex(3);
  // Checked after all the setters, so no change may be left waiting for a later save.
  EXPECT_EQ(store->UnsavedWrites(), 0);
  EXPECT_EQ(store->GetInt("ControlType"), 2);
  EXPECT_EQ(gm.GetControlSide(), 1);
  EXPECT_EQ(gm.GetGraphics(), 7);
  // The fallback here is 1, so a key that was never written would read as 1 and fail.
  EXPECT_EQ(store->GetInt("Traffic", 1), 0);
  EXPECT_EQ(store->GetInt("Map", 1), 0);
  EXPECT_EQ(gm.GetArrowStatus(), 1);
  EXPECT_EQ(store->GetInt("SelectedBus"), 3);
  EXPECT_EQ(gm.SelectedBusIndex, 3);
}

TEST_F(GameManagerTest, TutorialStatusIsSetAndSavedAtOnce) {
  GameManager& gm = Create();
  gm.SetTutorialStatus();
  EXPECT_TRUE(gm.IsTutorialDone);
  EXPECT_EQ(store->GetInt("Tutorial"), 1);
  EXPECT_EQ(store->UnsavedWrites(), 0);
}

TEST_F(GameManagerTest, BalanceSaturatesInsteadOfWrapping) {
  GameManager& gm = Create();
  // The balance is already 100, so adding the largest int would overflow; the sum has to stop at
  // the maximum.
  gm.UpdateCurrencyStatus(std::numeric_limits<int>::max());
  EXPECT_EQ(gm.Currency, std::numeric_limits<int>::max());
}

TEST_F(GameManagerTest, SecondManagerDestroysItselfAndLeavesTheFirstAlone) {
  world.RegisterScene("One",
                      [](World& w) { w.CreateObject("GameManager").AddComponent<GameManager>(); });
  world.RegisterScene("Two",
                      [](World& w) { w.CreateObject("GameManager").AddComponent<GameManager>(); });
  ASSERT_TRUE(world.LoadSceneNow("One"));
  world.Frame(0.016);
  GameManager* first = GameManager::Instance(world);
  ASSERT_NE(first, nullptr);
  first->PassengersDataList[4].IsLocked = false;  // an in-memory change a rebuild would undo
  first->IsPassengerMode = true;
  ASSERT_TRUE(world.LoadScene("Two"));
  // Two frames give the requested scene change and the second manager's removal time to finish.
  world.Frame(0.016);
  world.Frame(0.016);
  EXPECT_EQ(GameManager::Instance(world), first);
  EXPECT_FALSE(first->PassengersDataList[4].IsLocked);
  EXPECT_TRUE(first->IsPassengerMode);
  // Both groups of roots are searched, since the surviving manager persists across scenes while a
  // leftover duplicate could sit in the new scene.
  int managers = 0;
  for (const auto& root : world.PersistentRoots())
    managers += root->GetComponent<GameManager>() != nullptr;
  for (const auto& root : world.SceneRoots())
    managers += root->GetComponent<GameManager>() != nullptr;
  EXPECT_EQ(managers, 1);
}

TEST_F(GameManagerTest, InstanceFindsTheSceneManagerBeforeItsAwake) {
  GameManager* placed = nullptr;
  {
    World::BuildScope scope(world);
    placed = &world.CreateObject("GameManager").AddComponent<GameManager>();
    // Asked inside the build scope, before the manager has woken. The lookup must find the placed
    // object and not create another.
    EXPECT_EQ(GameManager::Instance(world), placed);
  }
  world.Frame(0.016);
  EXPECT_EQ(GameManager::Instance(world), placed);
  EXPECT_EQ(placed->Currency, 100);  // its first frame ran: it is not taken for a duplicate
}

TEST_F(GameManagerTest, SelectionsSurviveARebuild) {
  GameManager& gm = Create();
  // The selections point into the manager's lists, which SetData replaces. Rebuilding twice shows
  // that the old records last through more than one replacement.
  gm.SelectedBus = &gm.BusesDataList[2];
  gm.SelectedLevel = &gm.ParkingDataList[4];
  gm.SetData();
  gm.SetData();
  // They read the records of the lists they were chosen from, not freed memory.
  EXPECT_EQ(gm.SelectedBus->Name, "Bus3");
  EXPECT_EQ(gm.SelectedLevel->Name, "ParkingLevel5");
  // After a rebuild the selection is no longer the entry in the current list, so comparing
  // addresses fails, and later changes to the new record do not show in the selected one.
  EXPECT_NE(gm.SelectedBus, &gm.BusesDataList[2]);
}

}  // namespace
}  // namespace sb
