#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace sb {

class KeyValueStore;

// The seven-day prize calendar of the daily-reward panel. One prize can be claimed per local
// calendar day; claiming on consecutive days walks through the calendar (and starts over after
// the last day), missing a day starts it over from the first. The widgets belong to the menu;
// this is the model they show.
class DailyRewards {
 public:
  using TimePoint = std::chrono::system_clock::time_point;
  using Clock = std::function<TimePoint()>;
  using Payout = std::function<void(int amount)>;

  // Index (0-based) of the last claimed day, int.
  static constexpr std::string_view kLastRewardKey = "LastReward";
  // Moment of the last claim, seconds since 1970 as a decimal string (an int would end in 2038).
  static constexpr std::string_view kLastRewardTimeKey = "LastRewardTime";
  // Developer clock: seconds added to the wall clock, int.
  static constexpr std::string_view kDebugTimeKey = "DebugTime";

  enum class DayState { Claimed, Claimable, Upcoming };

  static std::vector<int> DefaultPrizes() { return {100, 150, 200, 250, 300, 400, 500}; }
  static TimePoint SystemNow() { return std::chrono::system_clock::now(); }

  // `payout` receives the amount of each claimed prize (the game's coin balance).
  DailyRewards(KeyValueStore& store, Payout payout, Clock clock = SystemNow,
               std::vector<int> prizes = DefaultPrizes());

  int DayCount() const { return static_cast<int>(prizes_.size()); }
  int Prize(int day) const;
  // "Day 1" … "Day 7".
  static std::string DayLabel(int day);

  bool CanClaim() const;
  // The day the next claim pays, whether that claim is possible now or later.
  int CurrentDay() const;
  DayState StateOf(int day) const;
  // When the next claim becomes possible (now, if it already is).
  TimePoint NextClaimTime() const;
  std::chrono::seconds TimeUntilNextClaim() const;
  // "Ready to claim!" or "Next reward in HH:MM:SS".
  std::string TimerText() const;

  // Pays the current day's prize and records the claim; nothing when no claim is possible.
  std::optional<int> Claim();

  // The wall clock moved by the developer offset: the time every rule above uses.
  TimePoint Now() const;
  std::chrono::seconds DebugOffset() const;
  void SetDebugOffset(std::chrono::seconds offset);
  void AdvanceDebugClock(std::chrono::seconds by) { SetDebugOffset(DebugOffset() + by); }

 private:
  struct LastClaim {
    int Day;
    TimePoint Time;
  };
  struct Status {
    TimePoint Now;
    bool Claimable;
    int Day;          // the day the next claim pays
    int LastClaimed;  // highest day shown as claimed in this round, -1 for none
    TimePoint NextClaim;
  };

  std::optional<LastClaim> ReadLastClaim() const;
  Status Evaluate() const;

  KeyValueStore& store_;
  Payout payout_;
  Clock clock_;
  std::vector<int> prizes_;
  mutable bool warnedCorrupt_ = false;
};

}  // namespace sb
