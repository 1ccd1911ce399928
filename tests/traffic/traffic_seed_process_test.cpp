// The run's seed reaches the town: the real program, started with --seed, opens passenger level 1
// through the menu, and the traffic and the people are where that seed puts them.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "tests/support/automation_session.h"
#include "tests/support/temp_dir.h"

namespace sb {
namespace {

using nlohmann::json;

// Where every car and person stands two seconds after the level's opening, with `seed`.
std::vector<json> StreetsWithSeed(int seed) {
  test::TempDir data;
  test::AutomationSession s(data.Path(), {"--frame-dt", "0.05", "--seed", std::to_string(seed)});
  s.Must({{"op", "store_set"}, {"key", "Tutorial"}, {"int", 1}});
  s.Must({{"op", "ads"}, {"interstitial", "nofill"}});
  s.WaitActive("Non_EEA_And_Unknown_RegionPrivacyHolder", 5);
  s.Must({{"op", "click"}, {"handler", "Non_EEA_AgreedAndProceed"}});
  s.Must({{"op", "wait"}, {"until", {{"scene", "MainMenu"}}}, {"timeout", 20}});
  s.ChooseFromMainMenu(0, 1);
  s.Must({{"op", "wait"}, {"until", {{"scene", "GamePlay"}}}, {"timeout", 12}});
  s.WaitActive("LoadingPanel", 6, false);
  s.Must({{"op", "advance"}, {"seconds", 2}});
  std::vector<json> where;
  for (const char* kind : {"TrafficCar", "Pedestrian"}) {
    for (int n = 1;; ++n) {
      const json r = s.Ask({{"op", "get"}, {"path", kind + std::to_string(n)}});
      if (r["ok"] != true) break;
      where.push_back(r["position"]);
    }
  }
  EXPECT_EQ(s.Quit(), 0);
  return where;
}

TEST(TrafficSeed, TheRunsSeedPlacesTheTrafficAndThePeople) {
  const std::vector<json> first = StreetsWithSeed(1);
  ASSERT_EQ(first.size(), 40u + 24u);
  EXPECT_EQ(StreetsWithSeed(1), first) << "the same seed gives the same streets";
  const std::vector<json> other = StreetsWithSeed(2);
  ASSERT_EQ(other.size(), first.size());
  int moved = 0, movedPeople = 0;
  for (std::size_t k = 0; k < first.size(); ++k) {
    (k < 40 ? moved : movedPeople) += first[k] != other[k];
  }
  EXPECT_GT(moved, 30) << "another seed, other traffic";
  EXPECT_GT(movedPeople, 18) << "another seed, other people";
}

}  // namespace
}  // namespace sb
