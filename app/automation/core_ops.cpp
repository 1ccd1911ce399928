/*
 * Provides the session's basic operations: greeting, scene query, moving time on, waiting and
 * quitting. Time moves only when Advance or Wait runs frames on the driver, and both answer with
 * the clock fields so the caller can see where the run stands. Seconds are converted to whole
 * frames first, which ties the limits to the driver's frame length.
 */
#include <cmath>

#include "app/automation/automation_error.h"
#include "app/automation/automation_server.h"
#include "app/automation/op_catalog.h"
#include "app/automation/wait_condition.h"
#include "app/frame_driver.h"
#include "platform/engine/world.h"

namespace sb {
namespace {

constexpr int kProtocolVersion = 1;
// One request may move time on by at most this much, so a typo cannot hang a session.
constexpr double kMaxSecondsPerRequest = 3600;

nlohmann::ordered_json ClockFields(World& world) {
  const Time& t = world.GetTime();
  return {{"scene", world.SceneName()},
          {"time", t.GameTime()},
          {"realtime", t.RealTime()},
          {"timeScale", t.TimeScale()}};
}

// Rounds up: at 0.25 s a frame the limit is 14400 frames.
long long MaxFrames(const FrameDriver& driver) {
  return static_cast<long long>(std::ceil(kMaxSecondsPerRequest / driver.FrameSeconds()));
}

// A part of a frame costs a whole one: 0.6 s at 0.25 s a frame is 2.4, so 3 frames run.
long long FramesFor(double seconds, const FrameDriver& driver) {
  // A whisker of tolerance: 0.05 s at 1/60 is 3 frames, not 4 by rounding noise.
  return static_cast<long long>(std::ceil(seconds / driver.FrameSeconds() - 1e-9));
}

AutomationReply Advance(AutomationContext& context, const AutomationRequest& request) {
  FrameDriver& driver = context.Driver();
  const auto seconds = request.OptionalNumber("seconds");
  const auto frames = request.OptionalInteger("frames", 0, MaxFrames(driver));
  if (seconds && frames) throw AutomationError("give \"seconds\" or \"frames\", not both");
  if (!seconds && !frames) throw AutomationError("missing field \"seconds\" or \"frames\"");
  if (seconds && (*seconds < 0 || *seconds > kMaxSecondsPerRequest)) {
    throw AutomationError("field \"seconds\" must be from 0 to " +
                          std::to_string(static_cast<int>(kMaxSecondsPerRequest)));
  }
  const long long count = frames ? *frames : FramesFor(*seconds, driver);
  // A game that finishes early stops the loop and the reply is still a success, so the clock
  // fields show how far time really moved.
  for (long long i = 0; i < count && !driver.Finished(); ++i) driver.RunFrame();
  return AutomationReply::Success(ClockFields(context.GetWorld()));
}

AutomationReply Wait(AutomationContext& context, const AutomationRequest& request) {
  FrameDriver& driver = context.Driver();
  const WaitCondition condition = WaitCondition::Parse(request.RequireObject("until"));
  const double timeout = request.OptionalNumber("timeout").value_or(30.0);
  if (timeout < 0 || timeout > kMaxSecondsPerRequest) {
    throw AutomationError("field \"timeout\" must be from 0 to " +
                          std::to_string(static_cast<int>(kMaxSecondsPerRequest)));
  }
  const long long limit = FramesFor(timeout, driver);
  World& world = context.GetWorld();
  // The condition is tested before the first frame, so a timeout of 0 is a single check that moves
  // no time. With a limit of 3, up to 3 frames run and the condition is tested up to 4 times, the
  // last after the final frame.
  for (long long frame = 0;; ++frame) {
    if (condition.Holds(world)) return AutomationReply::Success(ClockFields(world));
    if (frame >= limit || driver.Finished()) break;
    driver.RunFrame();
  }
  // A game that finishes before the condition holds is reported as a timeout too.
  return AutomationReply::Failure("timeout", ClockFields(world));
}

}  // namespace

void RegisterCoreOps(AutomationServer& server) {
  server.Register("hello", [](AutomationContext& c, const AutomationRequest&) {
    return AutomationReply::Success(
        {{"version", kProtocolVersion}, {"scene", c.GetWorld().SceneName()}});
  });
  server.Register("scene", [](AutomationContext& c, const AutomationRequest&) {
    return AutomationReply::Success(
        {{"scene", c.GetWorld().SceneName()}, {"index", c.GetWorld().SceneIndex()}});
  });
  server.Register("advance", Advance);
  server.Register("wait", Wait);
  server.Register("quit", [](AutomationContext& c, const AutomationRequest&) {
    // This only sets a flag; the server tests it after writing this reply.
    c.RequestEnd();
    return AutomationReply::Success();
  });
}

}  // namespace sb
