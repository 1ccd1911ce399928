// The real program, spoken to over pipes as an outside driver would.
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "tests/support/automation_session.h"
#include "tests/support/temp_dir.h"

namespace sb {
namespace {

using nlohmann::json;

// Requests here are written out as the raw lines a driver sends.
class Session : public test::AutomationSession {
 public:
  using AutomationSession::AutomationSession;
  json Ask(const std::string& line) { return AskLine(line); }
};

// One session runs through the whole test, so the steps depend on their order: consent has to be
// given before the menu can load, and the exit popup has to be opened before the checks on covered
// buttons mean anything.
TEST(ProtocolProcess, DrivesTheScenesAndEndsCleanly) {
  test::TempDir dir;
  Session s(dir.Path());
  json r = s.Ask(R"({"id":1,"op":"hello"})");
  EXPECT_EQ(r, json::parse(R"({"id":1,"ok":true,"version":1,"scene":"Consent"})"));

  // The clock has not moved: nothing ran before the first request.
  r = s.Ask(R"({"id":2,"op":"advance","frames":0})");
  EXPECT_EQ(r["time"], 0.0);
  // At 60 frames a second 0.05 s is 3 frames, so the clock should read 3/60. The request for 0
  // frames before it adds nothing, and the tolerance absorbs floating-point error.
  r = s.Ask(R"({"id":3,"op":"advance","seconds":0.05})");
  EXPECT_NEAR(r["realtime"].get<double>(), 3.0 / 60.0, 1e-9);  // rounded up to whole frames

  // A path may start below the root: PrivacyPanel/GameTitle is enough to find the object, and the
  // answer gives its full path from ConsentCanvas down.
  r = s.Ask(R"({"id":4,"op":"get","path":"PrivacyPanel/GameTitle"})");
  EXPECT_EQ(r["text"], "School Bus Driving");
  EXPECT_EQ(r["path"], "ConsentCanvas/PrivacyPanel/GameTitle");
  r = s.Ask(R"({"id":5,"op":"children","path":"Non_EEA_And_Unknown_RegionPrivacyHolder"})");
  EXPECT_EQ(r["children"], json::parse(R"(["NonEeaTitle","NonEeaMessage",
                                          "NonEeaPrivacyPolicyButton","AgreeButton"])"));
  r = s.Ask(R"({"id":6,"op":"find","tag":"Untagged","active":true})");
  // An assertion rather than an expectation, because the next lines index the first two paths.
  // They also fix the order: a parent is listed before its child.
  ASSERT_GE(r["paths"].size(), 2u) << r;
  EXPECT_EQ(r["paths"][0], "ConsentCanvas");
  EXPECT_EQ(r["paths"][1], "ConsentCanvas/PrivacyPanel");

  r = s.Ask(R"({"id":7,"op":"click","handler":"Non_EEA_AgreedAndProceed"})");
  EXPECT_EQ(r["clicked"],
            "ConsentCanvas/PrivacyPanel/Non_EEA_And_Unknown_RegionPrivacyHolder/AgreeButton");
  // Half a second is too short for the scene change, so this wait must fail with the old scene
  // still showing. The click is not repeated: the wait after it, with no timeout given, must see
  // the same change through to MainMenu.
  r = s.Ask(R"({"id":8,"op":"wait","until":{"scene":"MainMenu"},"timeout":0.5})");
  EXPECT_EQ(r["ok"], false);
  EXPECT_EQ(r["error"], "timeout");
  EXPECT_EQ(r["scene"], "Consent");
  r = s.Ask(R"({"id":9,"op":"wait","until":{"scene":"MainMenu"}})");
  EXPECT_TRUE(r["ok"]) << r;
  EXPECT_EQ(s.Ask(R"({"id":10,"op":"scene"})"),
            json::parse(R"({"id":10,"ok":true,"scene":"MainMenu","index":2})"));

  // An open popup covers the button behind it, by path and by handler.
  r = s.Ask(R"({"id":11,"op":"click","handler":"OnExitButtonClick"})");
  EXPECT_EQ(r["clicked"], "MainMenuCanvas/MainMenuPanel/ExitButton");
  // The Play button exists but lies under the popup, so the click must be refused with a reason
  // that says so, not passed through.
  r = s.Ask(R"({"id":12,"op":"click","path":"MainMenuPanel/PlayButton"})");
  EXPECT_FALSE(r["ok"]);
  EXPECT_NE(r["error"].get<std::string>().find("covered"), std::string::npos) << r;
  r = s.Ask(R"({"id":13,"op":"click","handler":"OnMainMenuPlayClick"})");
  EXPECT_FALSE(r["ok"]);
  // The handler name alone does not say which answer is meant; the argument picks "No". That
  // closes the popup, and the Play click refused as id 13 then succeeds as id 15.
  r = s.Ask(R"({"id":14,"op":"click","handler":"OnExitYesNoButtonClick","arg":"No"})");
  EXPECT_TRUE(r["ok"]) << r;
  r = s.Ask(R"({"id":15,"op":"click","handler":"OnMainMenuPlayClick"})");
  EXPECT_EQ(r["clicked"], "MainMenuCanvas/MainMenuPanel/PlayButton") << r;

  // Bad requests are answered, and the session goes on.
  EXPECT_EQ(s.Ask("{not json")["ok"], false);
  // The id comes back as it was sent, even when it is an array. The expected text contains a
  // closing parenthesis followed by a quote, which would end a plain raw string early, hence the j
  // delimiter.
  EXPECT_EQ(
      s.Ask(R"({"id":[1,2],"op":"get"})"),
      json::parse(R"j({"id":[1,2],"ok":false,"error":"missing field \"path\" (a string)"})j"));
  r = s.Ask(R"({"id":16,"op":"bus"})");  // the menu has no bus to drive
  EXPECT_EQ(r["ok"], false);
  EXPECT_EQ(r["error"], "no bus is active");

  // The quit request gets its own answer before the program ends with status 0.
  EXPECT_EQ(s.Ask(R"({"id":"bye","op":"quit"})"), json::parse(R"({"id":"bye","ok":true})"));
  EXPECT_EQ(s.Child().Wait(), 0);
}

TEST(ProtocolProcess, StoreSurvivesARestartWithTheSameDataDirectory) {
  // Declared outside the inner block so that the directory outlives the first session and the
  // second one opens the same store.
  test::TempDir dir;
  {
    Session s(dir.Path());
    EXPECT_TRUE(s.Ask(R"({"id":1,"op":"store_set","key":"Coins","int":1250})")["ok"]);
    // In the raw string the backslashes reach the program as JSON escapes, so the stored name
    // holds plain quotes. It has to come back with them after the restart.
    EXPECT_TRUE(
        s.Ask(R"({"id":2,"op":"store_set","key":"Name","string":"Ada \"the\" driver"})")["ok"]);
    // End of input, not quit: the store must still be saved.
    EXPECT_EQ(s.Child().Wait(), 0);
  }
  Session s(dir.Path());
  EXPECT_EQ(s.Ask(R"({"id":1,"op":"store_get","key":"Coins","type":"int"})")["value"], 1250);
  EXPECT_EQ(s.Ask(R"({"id":2,"op":"store_get","key":"Name","type":"string"})")["value"],
            "Ada \"the\" driver");
  // A key that was never set answers null, so a driver can tell it from a stored 0.
  EXPECT_EQ(s.Ask(R"({"id":3,"op":"store_get","key":"Missing","type":"int"})")["value"], nullptr);
}

TEST(ProtocolProcess, QuittingFromTheGameEndsTheSession) {
  test::TempDir dir;
  Session s(dir.Path());
  // The consent button is clicked only once its panel is active; the wait makes that independent
  // of how many frames the panel takes to appear.
  const json shown = s.Ask(
      R"({"id":1,"op":"wait","until":{"path":"Non_EEA_And_Unknown_RegionPrivacyHolder","active":true}})");
  EXPECT_TRUE(shown["ok"]) << shown;
  // This answer is not checked here: if the click failed, the wait for MainMenu below would fail
  // too.
  s.Ask(R"({"id":1,"op":"click","handler":"Non_EEA_AgreedAndProceed"})");
  EXPECT_TRUE(s.Ask(R"({"id":2,"op":"wait","until":{"scene":"MainMenu"}})")["ok"]);
  EXPECT_TRUE(s.Ask(R"({"id":3,"op":"click","handler":"OnExitButtonClick"})")["ok"]);
  // The popup's "YES" can be pressed once its countdown is over.
  EXPECT_TRUE(
      s.Ask(R"({"id":4,"op":"wait","until":{"path":"TimerOnYesButton","text":"YES"}})")["ok"]);
  EXPECT_TRUE(
      s.Ask(R"({"id":5,"op":"click","handler":"OnExitYesNoButtonClick","arg":"Yes"})")["ok"]);
  // The frame after "Yes" is still answered. No quit request is sent in this test; the exit comes
  // from the game's own button.
  EXPECT_TRUE(s.Ask(R"({"id":6,"op":"advance","frames":1})")["ok"]);
  EXPECT_EQ(s.Child().Wait(), 0);
}

TEST(ProtocolProcess, SameSeedAndRequestsGiveIdenticalAnswers) {
  // From the consent scene through the menu into a level, driven a little, then paused.
  const std::string script =
      "{\"id\":1,\"op\":\"store_set\",\"key\":\"Tutorial\",\"int\":1}\n"
      "{\"id\":2,\"op\":\"ads\",\"interstitial\":\"nofill\"}\n"
      "{\"id\":2,\"op\":\"wait\",\"until\":{\"path\":"
      "\"Non_EEA_And_Unknown_RegionPrivacyHolder\",\"active\":true}}\n"
      "{\"id\":2,\"op\":\"click\",\"handler\":\"Non_EEA_AgreedAndProceed\"}\n"
      "{\"id\":3,\"op\":\"wait\",\"until\":{\"scene\":\"MainMenu\"}}\n"
      "{\"id\":4,\"op\":\"click\",\"handler\":\"OnMainMenuPlayClick\"}\n"
      "{\"id\":5,\"op\":\"wait\",\"until\":{\"path\":\"PlayButtonOnBusSelection\","
      "\"active\":true}}\n"
      "{\"id\":6,\"op\":\"click\",\"handler\":\"OnBusSelectionPlayClick\"}\n"
      "{\"id\":7,\"op\":\"click\",\"handler\":\"OnModeSelectionClick\",\"arg\":\"0\"}\n"
      "{\"id\":8,\"op\":\"click\",\"handler\":\"OnPassengerLevelButtonClick\",\"arg\":\"1\"}\n"
      "{\"id\":9,\"op\":\"wait\",\"until\":{\"scene\":\"GamePlay\"}}\n"
      "{\"id\":10,\"op\":\"input\",\"throttle\":1,\"steer\":0.3}\n"
      "{\"id\":11,\"op\":\"advance\",\"seconds\":1.5}\n"
      "{\"id\":12,\"op\":\"bus\"}\n"
      "{\"id\":13,\"op\":\"click\",\"handler\":\"OnPauseButtonClick\"}\n"
      "{\"id\":14,\"op\":\"advance\",\"seconds\":0.7}\n"
      "{\"id\":15,\"op\":\"get\",\"path\":\"PlayCanvas/PausePanel\"}\n"
      "{\"id\":16,\"op\":\"bogus\"}\n";
  std::string first;
  for (int run = 0; run < 2; ++run) {
    // A new directory for each run, so that nothing saved by the first run, such as the Tutorial
    // value, can change the second.
    test::TempDir dir;
    const auto result = test::RunProcess(
        SB_SCHOOLBUS_BIN, {"--headless", "--automation", "--seed", "42", "--data-dir", dir.Path()},
        script, dir.Path());
    EXPECT_EQ(result.Status, 0) << result.Stderr;
    // One answer for each of the 18 requests in the script, including the unknown "bogus" at the
    // end. Ids may repeat (2 is used three times), so lines are counted, not ids.
    EXPECT_EQ(std::count(result.Stdout.begin(), result.Stdout.end(), '\n'), 18);
    // Two runs that failed alike would also compare equal; finding the bus in the output shows
    // that the script really got into the level.
    EXPECT_NE(result.Stdout.find("\"path\":\"Bus1\""), std::string::npos) << result.Stdout;
    if (run == 0)
      first = result.Stdout;
    else
      EXPECT_EQ(result.Stdout, first);
  }
}

TEST(ProtocolProcess, OverlongLineIsRefusedAndTheNextLineIsRead) {
  test::TempDir dir;
  Session s(dir.Path());
  // 3u << 20 is 3,145,728 characters of padding, about 3 MiB on one line of otherwise valid JSON.
  const std::string huge =
      "{\"id\":1,\"op\":\"hello\",\"pad\":\"" + std::string(3u << 20, 'x') + "\"}";
  json r = s.Ask(huge);
  EXPECT_EQ(r["ok"], false);
  EXPECT_NE(r["error"].get<std::string>().find("longer than"), std::string::npos);
  // This answer must belong to the new request: had the rest of the long line been left unread, it
  // would be taken for a request of its own and put the answers out of step.
  EXPECT_EQ(s.Ask(R"({"id":2,"op":"hello"})")["ok"], true);
  EXPECT_EQ(s.Ask(std::string(200000, '['))["ok"], false);  // deep nesting does not crash it
  EXPECT_EQ(s.Ask(R"({"id":3,"op":"hello"})")["ok"], true);
}

// One way to start the program wrongly. Args go after the options common to all cases, and Named
// is looked for in the error output.
struct BadStart {
  std::vector<std::string> Args;
  std::string Named;              // what the message must mention
  std::string SettingsFile = {};  // when given, the game reads this settings file
};

TEST(ProtocolProcess, BadSettingsAndOptionsStopTheStartWithStatus2) {
  const BadStart cases[] = {
      {{"--set", "no.such.key=1"}, "no.such.key"},
      {{"--set", "ads.latency=\"slow\""}, "ads.latency"},
      {{"--set", "ads.fill.rewarded=3"}, "ads.fill.rewarded"},
      {{"--set", "missing-equals"}, "missing-equals"},
      {{"--settings", "/nonexistent/settings.json"}, "/nonexistent/settings.json"},
      {{"--frame-dt", "0"}, "--frame-dt"},
      {{"--frame-dt", "1e-300"}, "--frame-dt"},  // no frame in an advance
      {{"--frame-dt", "1e-6"}, "--frame-dt"},    // an hour for one advance
      {{}, "ads.latency", R"({"ads.latency": "fast"})"},
      {{}, "consent.region", R"({"consent.region": 7})"},
      {{"--seed", "-4"}, "--seed"},
      {{"--bogus"}, "--bogus"},
  };
  for (const auto& c : cases) {
    // A directory per case keeps one case's settings.json from being found by the next.
    test::TempDir dir;
    std::vector<std::string> args{"--headless", "--automation", "--data-dir", dir.Path()};
    args.insert(args.end(), c.Args.begin(), c.Args.end());
    if (!c.SettingsFile.empty()) {
      // The stream is a temporary, so the file is flushed and closed at the end of this statement,
      // before the program is started to read it.
      std::ofstream(dir.Path() / "settings.json") << c.SettingsFile;
      args.insert(args.end(), {"--settings", (dir.Path() / "settings.json").string()});
    }
    const auto result = test::RunProcess(SB_SCHOOLBUS_BIN, args, "", dir.Path());
    EXPECT_EQ(result.Status, 2) << c.Named;
    EXPECT_NE(result.Stderr.find(c.Named), std::string::npos) << result.Stderr;
    // Standard output carries the protocol's answers, so a refused start must leave it empty and
    // explain itself on standard error only.
    EXPECT_EQ(result.Stdout, "");
  }
}

// Each override is read back through the protocol, which shows how the text after the equals sign
// is typed: EEA without quotes becomes a string, 2 a number and false a boolean. The key
// app.identifier is not overridden and answers with its existing value.
TEST(ProtocolProcess, SetOverridesReachTheGame) {
  test::TempDir dir;
  const auto result = test::RunProcess(
      SB_SCHOOLBUS_BIN,
      {"--headless", "--automation", "--data-dir", dir.Path(), "--set", "consent.region=EEA",
       "--set", "ads.latency=2", "--set", "ads.fill.interstitial=false", "--set",
       "content.levels=/levels/elsewhere.json"},
      "{\"id\":1,\"op\":\"setting\",\"key\":\"consent.region\"}\n"
      "{\"id\":2,\"op\":\"setting\",\"key\":\"ads.latency\"}\n"
      "{\"id\":3,\"op\":\"setting\",\"key\":\"ads.fill.interstitial\"}\n"
      "{\"id\":4,\"op\":\"setting\",\"key\":\"app.identifier\"}\n"
      "{\"id\":5,\"op\":\"setting\",\"key\":\"content.levels\"}\n",
      dir.Path());
  EXPECT_EQ(result.Status, 0) << result.Stderr;
  // The raw text is compared, not parsed JSON, so the order of the fields and the lack of spaces
  // are checked as well.
  EXPECT_EQ(result.Stdout,
            "{\"id\":1,\"ok\":true,\"value\":\"EEA\"}\n"
            "{\"id\":2,\"ok\":true,\"value\":2}\n"
            "{\"id\":3,\"ok\":true,\"value\":false}\n"
            "{\"id\":4,\"ok\":true,\"value\":\"com.studio.schoolbus\"}\n"
            "{\"id\":5,\"ok\":true,\"value\":\"/levels/elsewhere.json\"}\n");
}

TEST(ProtocolProcess, DemoWalksTheScenesAndEnds) {
  test::TempDir dir;
  const auto result = test::RunProcess(
      SB_SCHOOLBUS_BIN, {"--headless", "--demo", "--data-dir", dir.Path()}, "", dir.Path());
  EXPECT_EQ(result.Status, 0) << result.Stderr;
  // Each scene only has to appear somewhere in the output; the order of the visits is not checked.
  for (const char* scene :
       {"scene Consent", "scene MainMenu", "scene GamePlay", "scene Tutorial"}) {
    EXPECT_NE(result.Stdout.find(scene), std::string::npos) << result.Stdout;
  }
  EXPECT_NE(result.Stdout.find("press "), std::string::npos);
  // The level is played on to its end: the engine started, the time ran out.
  EXPECT_NE(result.Stdout.find("press PlayCanvas/EngineStartButton"), std::string::npos)
      << result.Stdout;
  // The trailing slash asks for a press on something inside the time-up panel, whichever button
  // that is.
  EXPECT_NE(result.Stdout.find("press PlayCanvas/TimeUpPanel/"), std::string::npos)
      << result.Stdout;
}

}  // namespace
}  // namespace sb
