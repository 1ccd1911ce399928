// The protocol's rules on a small world built for the purpose, in process.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <sstream>

#include "app/automation/automation_server.h"
#include "app/automation/line_reader.h"
#include "app/automation/op_catalog.h"
#include "app/headless_runner.h"
#include "platform/engine/world.h"
#include "platform/headless/headless_operating_system.h"
#include "platform/store/memory_key_value_store.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"

namespace sb {
namespace {

using nlohmann::json;

// All widgets share one anchor and one size, so two placed at the same `at` overlap completely.
GameObject& Widget(World& w, const std::string& name, GameObject* parent, Vector2 at) {
  GameObject& o = w.CreateObject(name, parent);
  o.AddComponent<RectTransform>().Place({0.5f, 0.5f}, at, {200, 100});
  return o;
}

// `presses` is captured by reference and must outlive the button's last press; the fixture passes
// its own members.
Button& AddButton(World& w, const std::string& name, GameObject& parent, Vector2 at, std::string op,
                  std::string arg, int& presses) {
  GameObject& o = Widget(w, name, &parent, at);
  o.AddComponent<Image>();
  Button& b = o.AddComponent<Button>();
  b.Bind(std::move(op), std::move(arg), [&presses] { ++presses; });
  return b;
}

// Scene "Menu": a canvas with two buttons bound to the same operation, one of them covered by
// a panel; a second canvas above it; a persistent object sharing a scene object's name.
class AutomationServerTest : public ::testing::Test {
 protected:
  AutomationServerTest() {
    world_.Services().Add<KeyValueStore>(std::make_unique<MemoryKeyValueStore>());
    world_.Services().Add<OperatingSystem>(std::make_unique<HeadlessOperatingSystem>("x"));
    // BuildMenu runs during LoadSceneNow below, when the press counters it hands out are already
    // initialised.
    world_.RegisterScene("Menu", [this](World& w) { BuildMenu(w); });
    world_.RegisterScene("Other", [](World& w) { w.CreateObject("Empty"); });
    {
      // The scope closes before the scene is loaded. Keeper is marked persistent, so it and its
      // child outlive scene changes.
      World::BuildScope scope(world_);
      GameObject& keeper = world_.CreateObject("Keeper");
      world_.CreateObject("Shared", &keeper).SetTag("Mark");
      world_.DontDestroyOnLoad(keeper);
    }
    world_.LoadSceneNow("Menu");
    // Without this the server would know none of the operations the tests send.
    OpCatalog::RegisterAll(server_);
  }

  void BuildMenu(World& w) {
    GameObject& canvas = w.CreateObject("Canvas");
    canvas.AddComponent<Canvas>();
    canvas.AddComponent<RectTransform>().Stretch();
    AddButton(w, "Left", canvas, {-400, 0}, "Go", "a", leftPresses_);
    AddButton(w, "Right", canvas, {400, 0}, "Go", "b", rightPresses_);
    // Made after "Right" at the same place and size, so it lies on top. An Image without a button
    // is enough to block the click.
    GameObject& cover = Widget(w, "Cover", &canvas, {400, 0});
    cover.AddComponent<Image>();
    GameObject& label = Widget(w, "Label", &canvas, {0, 300});
    label.AddComponent<Text>("Hello");
    label.GetTransform().SetPosition({0.1f, 2, -3});
    GameObject& hidden = w.CreateObject("Hidden", &canvas);
    hidden.SetActive(false);
    hidden.SetTag("Mark");
    // Active in itself but not in the hierarchy, since its parent is off; the "find" test relies
    // on that difference.
    w.CreateObject("Shared", &hidden).SetTag("Mark");
    Image& bar = Widget(w, "Bar", &canvas, {0, -300}).AddComponent<Image>();
    bar.FillAmount = 0.25f;
    bar.RaycastTarget = false;

    GameObject& top = w.CreateObject("TopCanvas");
    // Puts this canvas above the first one, whose order is left at its default.
    top.AddComponent<Canvas>().SortOrder = 10;
    top.AddComponent<RectTransform>().Stretch();
    AddButton(w, "Far", top, {0, 400}, "Go", "a", topPresses_);
  }

  // A reply that is not valid JSON makes parse throw, which fails the test.
  json Ask(const std::string& line) { return json::parse(server_.HandleLine(line)); }

  // Declaration order matters: the runner refers to the world, the context to both, and the server
  // to the context. The runner's frame is 0.1 s, the step behind the time sums below.
  World world_;
  HeadlessRunner runner_{world_, 0.1};
  AutomationContext context_{world_, runner_};
  AutomationServer server_{context_};
  int leftPresses_ = 0;
  int rightPresses_ = 0;
  int topPresses_ = 0;
};

TEST_F(AutomationServerTest, PathsFindSceneObjectsFirstAtAnyDepthInactiveIncluded) {
  // "Shared" exists twice. The bare name picks the scene's object, though inactive, over the
  // persistent one; the second is reached through its parent's name.
  EXPECT_EQ(Ask(R"({"op":"get","path":"Shared"})")["path"], "Canvas/Hidden/Shared");
  EXPECT_EQ(Ask(R"({"op":"get","path":"Keeper/Shared"})")["path"], "Keeper/Shared");
  EXPECT_EQ(Ask(R"({"op":"get","path":"Hidden"})")["activeInHierarchy"], false);
  // Further names must be direct children.
  EXPECT_EQ(Ask(R"({"op":"get","path":"Canvas/Shared"})")["ok"], false);
  EXPECT_EQ(Ask(R"({"op":"find","tag":"Mark"})")["paths"],
            json::parse(R"(["Canvas/Hidden","Canvas/Hidden/Shared","Keeper/Shared"])"));
  // "active" goes by the hierarchy: the "Shared" under "Hidden" is switched on itself but still
  // left out.
  EXPECT_EQ(Ask(R"({"op":"find","tag":"Mark","active":true})")["paths"],
            json::parse(R"(["Keeper/Shared"])"));
  EXPECT_EQ(Ask(R"({"op":"children","path":"Canvas"})")["children"],
            json::parse(R"(["Left","Right","Cover","Label","Hidden","Bar"])"));
}

TEST_F(AutomationServerTest, GetReportsTheFieldsTheObjectHas) {
  // The whole reply is compared, so an extra field fails as surely as a missing one. The position
  // must read 0.1 although the float 0.1f widened to a double is about 0.1000000015.
  const json label = Ask(R"({"id":1,"op":"get","path":"Label"})");
  EXPECT_EQ(label, json::parse(R"({"id":1,"ok":true,"name":"Label","path":"Canvas/Label",
      "tag":"Untagged","active":true,"activeInHierarchy":true,"position":[0.1,2.0,-3.0],
      "text":"Hello","alpha":1.0})"));
  const json bar = Ask(R"({"op":"get","path":"Bar"})");
  EXPECT_EQ(bar["fill"], 0.25);
  EXPECT_EQ(bar["enabled"], true);
  // Fields that do not apply are left out, not sent as null.
  EXPECT_FALSE(bar.contains("interactable"));
  EXPECT_EQ(Ask(R"({"op":"get","path":"Left"})")["interactable"], true);
}

TEST_F(AutomationServerTest, ClickRefusesCoveredInactiveAndLockedButtons) {
  json r = Ask(R"({"op":"click","path":"Right"})");
  EXPECT_EQ(r["ok"], false);
  EXPECT_EQ(r["error"], "button \"Canvas/Right\" is covered by \"Canvas/Cover\"");
  EXPECT_EQ(rightPresses_, 0);

  // Each obstacle is undone before the next is tried, so a refusal has one possible cause.
  world_.FindObject("Left")->GetComponent<Button>()->Interactable = false;
  EXPECT_EQ(Ask(R"({"op":"click","path":"Left"})")["error"],
            "button \"Canvas/Left\" is not interactable");
  world_.FindObject("Left")->GetComponent<Button>()->Interactable = true;
  world_.FindObject("Left")->SetActive(false);
  EXPECT_EQ(Ask(R"({"op":"click","path":"Left"})")["error"], "button \"Canvas/Left\" is inactive");
  // The second argument lets the search see inactive objects; the button was switched off just
  // above.
  world_.FindObject("Left", true)->SetActive(true);

  EXPECT_EQ(Ask(R"({"op":"click","path":"Label"})")["error"],
            "object \"Canvas/Label\" is not a button");
  EXPECT_EQ(Ask(R"({"op":"click","path":"Nowhere"})")["error"], "no object at path \"Nowhere\"");
  r = Ask(R"({"op":"click","path":"Left"})");
  EXPECT_EQ(r["clicked"], "Canvas/Left");
  // One press in all: the refused clicks did not reach the handler.
  EXPECT_EQ(leftPresses_, 1);
}

TEST_F(AutomationServerTest, ClickByHandlerPressesTheTopmostPressableBinding) {
  // "Far" on the higher canvas is above "Left"; "Right" is covered.
  EXPECT_EQ(Ask(R"({"op":"click","handler":"Go"})")["clicked"], "TopCanvas/Far");
  EXPECT_EQ(Ask(R"({"op":"click","handler":"Go","arg":"a"})")["clicked"], "TopCanvas/Far");
  // With the upper canvas off, "Left" and "Right" remain for "Go"; "Right" is covered, so "Left"
  // is pressed.
  world_.FindObject("TopCanvas")->SetActive(false);
  EXPECT_EQ(Ask(R"({"op":"click","handler":"Go"})")["clicked"], "Canvas/Left");
  // "b" matches "Right" alone. The request is refused and does not fall back on a button with
  // another argument.
  const json r = Ask(R"({"op":"click","handler":"Go","arg":"b"})");
  EXPECT_EQ(r["ok"], false);
  EXPECT_NE(r["error"].get<std::string>().find("covered"), std::string::npos) << r;
  EXPECT_EQ(Ask(R"({"op":"click","handler":"Nope"})")["error"],
            "no active button bound to handler \"Nope\"");
  EXPECT_EQ(topPresses_, 2);
  EXPECT_EQ(leftPresses_, 1);
  EXPECT_EQ(rightPresses_, 0);
}

TEST_F(AutomationServerTest, AdvanceAndWaitCountWholeFrames) {
  json r = Ask(R"({"op":"advance","seconds":0.25})");  // 0.1 s frames: rounded up to 3
  // 0.25 / 0.1 = 2.5 frames, rounded up to 3, which is 0.3 s.
  EXPECT_NEAR(r["realtime"].get<double>(), 0.3, 1e-9);
  r = Ask(R"({"op":"advance","frames":2})");
  // Two more frames on top of the three: 5 x 0.1 = 0.5 s.
  EXPECT_NEAR(r["time"].get<double>(), 0.5, 1e-9);

  // A condition that already holds costs no frame.
  r = Ask(R"({"op":"wait","until":{"path":"Bar","fill":0.2505}})");
  // The bar is at 0.25 and 0.2505 was asked for, so fill is matched with a tolerance and not
  // exactly.
  EXPECT_EQ(r["ok"], true);
  EXPECT_NEAR(r["realtime"].get<double>(), 0.5, 1e-9);
  // This text does not appear, so the wait uses up its full second: ten frames, from 0.5 to 1.5 s.
  r = Ask(R"({"op":"wait","until":{"path":"Label","text":"Bye"},"timeout":1})");
  EXPECT_EQ(r["error"], "timeout");
  EXPECT_NEAR(r["realtime"].get<double>(), 1.5, 1e-9);

  world_.LoadScene("Other");
  r = Ask(R"({"op":"wait","until":{"scene":"Other"},"timeout":1})");
  EXPECT_EQ(r["scene"], "Other");
  // "Hidden" was inactive in the old scene; a missing object must not count as an inactive one. A
  // timeout of 0 still gives an answer.
  EXPECT_EQ(Ask(R"({"op":"wait","until":{"path":"Hidden","active":false},"timeout":0})")["error"],
            "timeout");  // gone with its scene: no object, no match
}

TEST_F(AutomationServerTest, StoreRoundTripsIntsAndStringsAndReportsAbsence) {
  EXPECT_EQ(Ask(R"({"op":"store_set","key":"Coins","int":-7})")["ok"], true);
  EXPECT_EQ(Ask(R"({"op":"store_set","key":"Who","string":"é\"x"})")["ok"], true);
  EXPECT_EQ(Ask(R"({"op":"store_get","key":"Coins","type":"int"})")["value"], -7);
  EXPECT_EQ(Ask(R"({"op":"store_get","key":"Who","type":"string"})")["value"], "é\"x");
  // Asking for the wrong type reads as absent, a null value, not as an error.
  EXPECT_EQ(Ask(R"({"op":"store_get","key":"Coins","type":"string"})")["value"], nullptr);
  EXPECT_EQ(Ask(R"({"op":"store_get","key":"None","type":"int"})")["value"], nullptr);
}

TEST_F(AutomationServerTest, NetworkSetsWhatTheReachabilityCheckReports) {
  // The same service object the game would ask, so the operation is checked by its effect and not
  // just by its reply.
  auto* os = world_.Services().Get<OperatingSystem>();
  EXPECT_EQ(Ask(R"({"op":"network","reachable":false})")["ok"], true);
  EXPECT_FALSE(os->IsInternetReachable());
  Ask(R"({"op":"network","reachable":true})");
  EXPECT_TRUE(os->IsInternetReachable());
}

TEST_F(AutomationServerTest, BadRequestsAreRefusedWithAMessageThatSaysWhy) {
  const struct {
    const char* Line;
    const char* Error;
  } cases[] = {
      {"{", "malformed JSON"},
      {"42", "a request must be a JSON object"},
      {R"({"id":1})", "missing field \"op\" (a string)"},
      {R"({"op":7})", "field \"op\" must be a string"},
      {R"({"op":"fly"})", "unknown op \"fly\""},
      {R"({"op":"get","path":3})", "field \"path\" must be a string"},
      {R"({"op":"get","path":""})", "no object at path \"\""},
      {R"({"op":"get","path":"Canvas/"})", "no object at path \"Canvas/\""},
      {R"({"op":"advance"})", "missing field \"seconds\" or \"frames\""},
      {R"({"op":"advance","seconds":1,"frames":1})", "give \"seconds\" or \"frames\", not both"},
      {R"({"op":"advance","seconds":-1})", "field \"seconds\" must be from 0 to 3600"},
      {R"({"op":"advance","frames":1.5})",
       "field \"frames\" must be a whole number from 0 to 36000"},
      {R"({"op":"advance","frames":"2"})",
       "field \"frames\" must be a whole number from 0 to 36000"},
      {R"({"op":"wait","until":{}})",
       "\"until\" must have \"scene\", or \"path\" with one of \"active\", \"text\", \"fill\""},
      {R"({"op":"wait","until":{"path":"Bar"}})",
       "\"until\" with \"path\" needs one of \"active\", \"text\", \"fill\""},
      {R"({"op":"wait","until":{"scene":"Menu"},"timeout":1e9})",
       "field \"timeout\" must be from 0 to 3600"},
      {R"({"op":"wait","until":"Menu"})", "field \"until\" must be an object"},
      {R"({"op":"store_get","key":"k","type":"float"})",
       "field \"type\" must be \"int\" or \"string\""},
      {R"({"op":"store_set","key":"k","int":3000000000})",
       "field \"int\" must be a whole number from -2147483648 to 2147483647"},
      {R"({"op":"store_set","key":"k"})", "missing field \"int\" or \"string\""},
      {R"({"op":"click","path":"Left","handler":"Go"})", "give \"path\" or \"handler\", not both"},
      {R"({"op":"network","reachable":"yes"})", "field \"reachable\" must be true or false"},
      {R"({"op":"bus"})", "no vehicle controls service in this game"},
  };
  for (const auto& c : cases) {
    // Error texts are compared whole, so rewording a message in the server means changing the
    // table too.
    const json r = Ask(c.Line);
    EXPECT_EQ(r["ok"], false) << c.Line;
    EXPECT_EQ(r["error"], c.Error) << c.Line;
  }
  // A hundred open brackets pass the limit of 64. The input is otherwise well-formed, so depth is
  // the sole ground for refusal.
  EXPECT_EQ(Ask(std::string(100, '[') + std::string(100, ']'))["error"],
            "request nested deeper than 64 levels");
  // After all those refusals the server still works, and an id may be a string.
  EXPECT_EQ(Ask(R"({"id":"still here","op":"hello"})")["ok"], true);
}

TEST_F(AutomationServerTest, ServeAnswersEveryLineInOrderAndStopsAtQuit) {
  // The input mixes the awkward cases: an empty line and one of blanks, which get no answer; a
  // line ending in \r\n; one ten bytes over the limit; and a request after "quit", which must stay
  // unanswered.
  std::istringstream in("{\"id\":1,\"op\":\"scene\"}\n\n  \n{\"id\":2,\"op\":\"hello\"}\r\n" +
                        std::string(AutomationServer::kMaxLineBytes + 10, ' ') +
                        "\n{\"id\":3,\"op\":\"quit\"}\n{\"id\":4,\"op\":\"hello\"}\n");
  std::ostringstream out;
  server_.Serve(in, out);
  // The overlong line is answered with a null id, as its content was not parsed. Answers are
  // compared as text, so the order of fields counts as well.
  EXPECT_EQ(out.str(),
            "{\"id\":1,\"ok\":true,\"scene\":\"Menu\",\"index\":0}\n"
            "{\"id\":2,\"ok\":true,\"version\":1,\"scene\":\"Menu\"}\n"
            "{\"id\":null,\"ok\":false,\"error\":\"request line longer than 1048576 bytes\"}\n"
            "{\"id\":3,\"ok\":true}\n");
}

TEST_F(AutomationServerTest, ServeStopsWhenNobodyReadsTheAnswers) {
  std::istringstream in("{\"op\":\"hello\"}\n{\"op\":\"advance\",\"frames\":5}\n");
  std::ostringstream out;
  // The output is broken from the start, so the first answer already cannot be written. Serve must
  // notice that before it runs the "advance", which would move the frame count.
  out.setstate(std::ios::badbit);
  server_.Serve(in, out);
  EXPECT_EQ(world_.GetTime().FrameCount(), 0u);  // the second request was never run
}

TEST(LineReader, SkipsTheRestOfAnOverlongLineAndReadsTheNext) {
  std::istringstream in("abc\n" + std::string(50, 'x') + "\nlast");
  // A limit of ten bytes: "abc" fits, the fifty x's do not.
  LineReader reader(in, 10);
  std::string line;
  EXPECT_EQ(reader.Next(line), LineReader::Status::Line);
  EXPECT_EQ(line, "abc");
  EXPECT_EQ(reader.Next(line), LineReader::Status::TooLong);
  // The buffer stayed small, so the long line was skipped and not first stored whole; 16 leaves
  // room for rounding by the string.
  EXPECT_LE(line.capacity(), 16u);
  EXPECT_EQ(reader.Next(line), LineReader::Status::Line);
  EXPECT_EQ(line, "last");  // no newline at the end of input
  EXPECT_EQ(reader.Next(line), LineReader::Status::End);
}

}  // namespace
}  // namespace sb
