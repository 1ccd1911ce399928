// The real program, spoken to over pipes as an outside driver would.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "tests/support/child_process.h"
#include "tests/support/temp_dir.h"

namespace sb {
namespace {

using nlohmann::json;

class Session {
 public:
  explicit Session(const std::filesystem::path& dataDir, std::vector<std::string> extra = {})
      : child_(SB_SCHOOLBUS_BIN, Args(dataDir, std::move(extra)), dataDir / "stderr.txt") {}

  json Ask(const std::string& line) {
    EXPECT_TRUE(child_.WriteLine(line));
    auto reply = child_.ReadLine();
    EXPECT_TRUE(reply) << "no answer to " << line << "\n" << child_.Stderr();
    return reply ? json::parse(*reply) : json();
  }
  test::ChildProcess& Child() { return child_; }

 private:
  static std::vector<std::string> Args(const std::filesystem::path& dir,
                                       std::vector<std::string> extra) {
    std::vector<std::string> args{"--headless", "--automation", "--data-dir", dir.string()};
    args.insert(args.end(), extra.begin(), extra.end());
    return args;
  }
  test::ChildProcess child_;
};

TEST(ProtocolProcess, DrivesTheScenesAndEndsCleanly) {
  test::TempDir dir;
  Session s(dir.Path());
  json r = s.Ask(R"({"id":1,"op":"hello"})");
  EXPECT_EQ(r, json::parse(R"({"id":1,"ok":true,"version":1,"scene":"Consent"})"));

  // The clock has not moved: nothing ran before the first request.
  r = s.Ask(R"({"id":2,"op":"advance","frames":0})");
  EXPECT_EQ(r["time"], 0.0);
  r = s.Ask(R"({"id":3,"op":"advance","seconds":0.05})");
  EXPECT_NEAR(r["realtime"].get<double>(), 3.0 / 60.0, 1e-9);  // rounded up to whole frames

  r = s.Ask(R"({"id":4,"op":"get","path":"ConsentCanvas/Title"})");
  EXPECT_EQ(r["text"], "Consent");
  EXPECT_EQ(r["path"], "ConsentCanvas/Title");
  r = s.Ask(R"({"id":5,"op":"children","path":"ConsentCanvas"})");
  EXPECT_EQ(r["children"], json::parse(R"(["Title","ContinueButton","InfoButton","InfoPanel"])"));
  r = s.Ask(R"({"id":6,"op":"find","tag":"PlaceholderButton","active":true})");
  EXPECT_EQ(r["paths"],
            json::parse(R"(["ConsentCanvas/ContinueButton","ConsentCanvas/InfoButton"])"));

  // An open panel covers the button behind it, by path and by handler.
  r = s.Ask(R"({"id":7,"op":"click","handler":"Show","arg":"InfoPanel"})");
  EXPECT_EQ(r["clicked"], "ConsentCanvas/InfoButton");
  r = s.Ask(R"({"id":8,"op":"click","path":"ContinueButton"})");
  EXPECT_FALSE(r["ok"]);
  EXPECT_NE(r["error"].get<std::string>().find("covered"), std::string::npos) << r;
  r = s.Ask(R"({"id":9,"op":"click","handler":"LoadScene","arg":"Loading"})");
  EXPECT_FALSE(r["ok"]);
  r = s.Ask(R"({"id":10,"op":"click","path":"InfoPanel/CloseInfoButton"})");
  EXPECT_TRUE(r["ok"]) << r;

  r = s.Ask(R"({"id":11,"op":"click","handler":"LoadScene","arg":"Loading"})");
  EXPECT_EQ(r["clicked"], "ConsentCanvas/ContinueButton");
  r = s.Ask(R"({"id":12,"op":"wait","until":{"path":"LoadingBar","fill":1},"timeout":0.5})");
  EXPECT_EQ(r["ok"], false);
  EXPECT_EQ(r["error"], "timeout");
  EXPECT_EQ(r["scene"], "Loading");
  r = s.Ask(R"({"id":13,"op":"wait","until":{"scene":"MainMenu"}})");
  EXPECT_TRUE(r["ok"]) << r;
  EXPECT_EQ(s.Ask(R"({"id":14,"op":"scene"})"),
            json::parse(R"({"id":14,"ok":true,"scene":"MainMenu","index":2})"));

  // Bad requests are answered, and the session goes on.
  EXPECT_EQ(s.Ask("{not json")["ok"], false);
  EXPECT_EQ(
      s.Ask(R"({"id":[1,2],"op":"get"})"),
      json::parse(R"j({"id":[1,2],"ok":false,"error":"missing field \"path\" (a string)"})j"));
  EXPECT_EQ(s.Ask(R"({"id":15,"op":"bus"})")["ok"], false);  // no vehicle service yet

  EXPECT_EQ(s.Ask(R"({"id":"bye","op":"quit"})"), json::parse(R"({"id":"bye","ok":true})"));
  EXPECT_EQ(s.Child().Wait(), 0);
}

TEST(ProtocolProcess, StoreSurvivesARestartWithTheSameDataDirectory) {
  test::TempDir dir;
  {
    Session s(dir.Path());
    EXPECT_TRUE(s.Ask(R"({"id":1,"op":"store_set","key":"Coins","int":1250})")["ok"]);
    EXPECT_TRUE(
        s.Ask(R"({"id":2,"op":"store_set","key":"Name","string":"Ada \"the\" driver"})")["ok"]);
    // End of input, not quit: the store must still be saved.
    EXPECT_EQ(s.Child().Wait(), 0);
  }
  Session s(dir.Path());
  EXPECT_EQ(s.Ask(R"({"id":1,"op":"store_get","key":"Coins","type":"int"})")["value"], 1250);
  EXPECT_EQ(s.Ask(R"({"id":2,"op":"store_get","key":"Name","type":"string"})")["value"],
            "Ada \"the\" driver");
  EXPECT_EQ(s.Ask(R"({"id":3,"op":"store_get","key":"Missing","type":"int"})")["value"], nullptr);
}

TEST(ProtocolProcess, QuittingFromTheGameEndsTheSession) {
  test::TempDir dir;
  Session s(dir.Path());
  s.Ask(R"({"id":1,"op":"click","handler":"LoadScene","arg":"Loading"})");
  EXPECT_TRUE(s.Ask(R"({"id":2,"op":"wait","until":{"scene":"MainMenu"}})")["ok"]);
  EXPECT_TRUE(s.Ask(R"({"id":3,"op":"click","handler":"Quit"})")["ok"]);
  EXPECT_TRUE(s.Ask(R"({"id":4,"op":"advance","frames":1})")["ok"]);
  EXPECT_EQ(s.Child().Wait(), 0);
}

TEST(ProtocolProcess, SameSeedAndRequestsGiveIdenticalAnswers) {
  const std::string script =
      "{\"id\":1,\"op\":\"hello\"}\n"
      "{\"id\":2,\"op\":\"click\",\"path\":\"ContinueButton\"}\n"
      "{\"id\":3,\"op\":\"wait\",\"until\":{\"scene\":\"MainMenu\"}}\n"
      "{\"id\":4,\"op\":\"click\",\"handler\":\"LoadScene\",\"arg\":\"GamePlay\"}\n"
      "{\"id\":5,\"op\":\"advance\",\"seconds\":1.5}\n"
      "{\"id\":6,\"op\":\"click\",\"handler\":\"OnPauseButtonClick\"}\n"
      "{\"id\":7,\"op\":\"advance\",\"seconds\":0.7}\n"
      "{\"id\":8,\"op\":\"get\",\"path\":\"PlayCanvas/PausePanel\"}\n"
      "{\"id\":9,\"op\":\"bogus\"}\n";
  std::string first;
  for (int run = 0; run < 2; ++run) {
    test::TempDir dir;
    const auto result = test::RunProcess(
        SB_SCHOOLBUS_BIN, {"--headless", "--automation", "--seed", "42", "--data-dir", dir.Path()},
        script, dir.Path());
    EXPECT_EQ(result.Status, 0) << result.Stderr;
    EXPECT_EQ(std::count(result.Stdout.begin(), result.Stdout.end(), '\n'), 9);
    if (run == 0)
      first = result.Stdout;
    else
      EXPECT_EQ(result.Stdout, first);
  }
}

TEST(ProtocolProcess, OverlongLineIsRefusedAndTheNextLineIsRead) {
  test::TempDir dir;
  Session s(dir.Path());
  const std::string huge =
      "{\"id\":1,\"op\":\"hello\",\"pad\":\"" + std::string(3u << 20, 'x') + "\"}";
  json r = s.Ask(huge);
  EXPECT_EQ(r["ok"], false);
  EXPECT_NE(r["error"].get<std::string>().find("longer than"), std::string::npos);
  EXPECT_EQ(s.Ask(R"({"id":2,"op":"hello"})")["ok"], true);
  EXPECT_EQ(s.Ask(std::string(200000, '['))["ok"], false);  // deep nesting does not crash it
  EXPECT_EQ(s.Ask(R"({"id":3,"op":"hello"})")["ok"], true);
}

struct BadStart {
  std::vector<std::string> Args;
  std::string Named;  // what the message must mention
};

TEST(ProtocolProcess, BadSettingsAndOptionsStopTheStartWithStatus2) {
  const BadStart cases[] = {
      {{"--set", "no.such.key=1"}, "no.such.key"},
      {{"--set", "ads.latency=\"slow\""}, "ads.latency"},
      {{"--set", "ads.fill.rewarded=3"}, "ads.fill.rewarded"},
      {{"--set", "missing-equals"}, "missing-equals"},
      {{"--settings", "/nonexistent/settings.json"}, "/nonexistent/settings.json"},
      {{"--frame-dt", "0"}, "--frame-dt"},
      {{"--seed", "-4"}, "--seed"},
      {{"--bogus"}, "--bogus"},
  };
  for (const auto& c : cases) {
    test::TempDir dir;
    std::vector<std::string> args{"--headless", "--automation", "--data-dir", dir.Path()};
    args.insert(args.end(), c.Args.begin(), c.Args.end());
    const auto result = test::RunProcess(SB_SCHOOLBUS_BIN, args, "", dir.Path());
    EXPECT_EQ(result.Status, 2) << c.Named;
    EXPECT_NE(result.Stderr.find(c.Named), std::string::npos) << result.Stderr;
    EXPECT_EQ(result.Stdout, "");
  }
}

TEST(ProtocolProcess, SetOverridesReachTheGame) {
  test::TempDir dir;
  const auto result = test::RunProcess(
      SB_SCHOOLBUS_BIN,
      {"--headless", "--automation", "--data-dir", dir.Path(), "--set", "consent.region=EEA",
       "--set", "ads.latency=2", "--set", "ads.fill.interstitial=false"},
      "{\"id\":1,\"op\":\"setting\",\"key\":\"consent.region\"}\n"
      "{\"id\":2,\"op\":\"setting\",\"key\":\"ads.latency\"}\n"
      "{\"id\":3,\"op\":\"setting\",\"key\":\"ads.fill.interstitial\"}\n"
      "{\"id\":4,\"op\":\"setting\",\"key\":\"app.identifier\"}\n",
      dir.Path());
  EXPECT_EQ(result.Status, 0) << result.Stderr;
  EXPECT_EQ(result.Stdout,
            "{\"id\":1,\"ok\":true,\"value\":\"EEA\"}\n"
            "{\"id\":2,\"ok\":true,\"value\":2}\n"
            "{\"id\":3,\"ok\":true,\"value\":false}\n"
            "{\"id\":4,\"ok\":true,\"value\":\"com.studio.schoolbus\"}\n");
}

TEST(ProtocolProcess, DemoWalksTheScenesAndEnds) {
  test::TempDir dir;
  const auto result = test::RunProcess(
      SB_SCHOOLBUS_BIN, {"--headless", "--demo", "--data-dir", dir.Path()}, "", dir.Path());
  EXPECT_EQ(result.Status, 0) << result.Stderr;
  for (const char* scene :
       {"scene Consent", "scene MainMenu", "scene GamePlay", "scene Tutorial"}) {
    EXPECT_NE(result.Stdout.find(scene), std::string::npos) << result.Stdout;
  }
  EXPECT_NE(result.Stdout.find("press "), std::string::npos);
}

}  // namespace
}  // namespace sb
