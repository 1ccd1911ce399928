/*
 * Tests the manager that opens links and shares text, using an operating system that records
 * requests. The fixture registers that system first; a test then gets the manager through Instance
 * or places it in the world, runs a frame, calls it and compares the recorded links and shares.
 */
#include "services/feedback_more_games_generic_share_manager.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/engine/world.h"
#include "platform/headless/headless_operating_system.h"
#include "platform/settings/settings.h"

namespace sb {
namespace {

using Manager = FeedbackMoreGamesGenericShareManager;
using Strings = std::vector<std::string>;

class ShareManager : public ::testing::Test {
 protected:
  void Run() { world.Frame(0.02); }

  World world;
  // Must stay below the world, since members are initialised in the order they are declared and
  // this one registers itself with the world's services. The cast fits because the object was
  // created as this very type.
  HeadlessOperatingSystem& os = static_cast<HeadlessOperatingSystem&>(
      world.Services().Add<OperatingSystem>(std::make_unique<HeadlessOperatingSystem>()));
};

TEST_F(ShareManager, WithTheDefaultsSharesThePlaceholderTextsThroughASendIntent) {
  // No manager was placed in this world, so asking for the instance creates one under its default
  // name.
  Manager& manager = *Manager::Instance(world);
  Run();
  EXPECT_EQ(manager.Object().Name(), "FeedbackMoreGamesGenericShareManager");
  const std::vector<Manager::IntentStep> expected{
      {"new", "android.content.Intent", ""},
      {"setAction", "ACTION_SEND", ""},
      {"setType", "text/plain", ""},
      {"putExtra", "EXTRA_SUBJECT", "'Game Subject' For Generic Share"},
      {"putExtra", "EXTRA_TITLE", "'Game Title' Here For Generic Share"},
      {"putExtra", "EXTRA_TEXT", "Message + Game Link"},
      {"startActivity", "currentActivity", ""},
  };
  // Compared as an ordered list, so a step that is missing, repeated or moved fails too.
  EXPECT_EQ(manager.ShareIntentSteps(), expected);
  manager.OpenShareIt();
  ASSERT_EQ(os.Shares().size(), 1u);
  EXPECT_EQ(os.Shares()[0].Subject, "'Game Subject' For Generic Share");
  EXPECT_EQ(os.Shares()[0].Title, "'Game Title' Here For Generic Share");
  EXPECT_EQ(os.Shares()[0].Text, "Message + Game Link");
}

TEST_F(ShareManager, OpensTheStorePagesAndThePrivacyPageInTheOrderAsked) {
  world.Services().Add<Settings>(std::make_unique<Settings>(
      nlohmann::json{{"links.store_details", "https://store.test/store/apps/details?id="}}));
  Manager& manager = *Manager::Instance(world);
  Run();
  manager.OpenFeedback();  // no package name: the details page with an empty identifier
  // These fields are read when a link is opened: the first feedback call went out with an empty
  // identifier, the later one carries this package name.
  manager.FeedbackAndroidPackageName = "com.studio.schoolbus";
  manager.DeveloperPageLinkAndroid = "https://store.test/developer?id=Studio";
  manager.PrivacyLink = "https://www.example.com/privacy";
  manager.OpenMoreGames();
  manager.OpenFeedback();
  manager.OpenPrivacyPolicy();
  EXPECT_EQ(os.OpenedUrls(),
            (Strings{"https://store.test/store/apps/details?id=",
                     "https://store.test/developer?id=Studio",
                     "https://store.test/store/apps/details?id=com.studio.schoolbus",
                     "https://www.example.com/privacy"}));
  // An empty privacy link goes to the system unchanged, which refuses it.
  manager.PrivacyLink.clear();
  manager.OpenPrivacyPolicy();
  EXPECT_EQ(os.RefusedUrls(), Strings{""});
}

TEST_F(ShareManager, TheFirstCopyWithItsSceneValuesOutlivesALaterOne) {
  Manager* first = nullptr;
  {
    World::BuildScope scope(world);
    first = &world.CreateObject("FeedbackMoreGamesGenericShareManager").AddComponent<Manager>();
    first->GameSubjectAndroid = "Scene subject";
  }
  // This frame lets the first manager start and become the instance before the second is built.
  Run();
  {
    World::BuildScope scope(world);
    world.CreateObject("FeedbackMoreGamesGenericShareManager").AddComponent<Manager>();
  }
  Run();
  // The empty scene leaves only objects that survive a scene change, so a count of one proves both
  // that the first manager persists and that the second is gone.
  world.RegisterScene("Next", [](World&) {});
  world.LoadSceneNow("Next");
  EXPECT_EQ(Manager::Instance(world), first);
  EXPECT_EQ(world.ObjectCount(), 1u);
  first->OpenShareIt();
  EXPECT_EQ(os.Shares().at(0).Subject, "Scene subject");
}

}  // namespace
}  // namespace sb
