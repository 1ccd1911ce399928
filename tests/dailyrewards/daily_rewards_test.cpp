/*
 * Checks a seven-day reward calendar whose whole state lives in a key-value store: the index of
 * the last claimed day, the time of that claim and a developer clock offset. Each test builds the
 * calendar on a memory store, a payout that records amounts and a clock that reads now_, then
 * moves now_ and claims. Whether a claim is allowed depends on local calendar dates, so the
 * fixture pins the time zone. The zone and the log sink are process-wide and are put back after
 * each test.
 */
#include "platform/dailyrewards/daily_rewards.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

#include "platform/engine/log.h"
#include "platform/store/memory_key_value_store.h"

namespace sb {
namespace {

using namespace std::chrono;
using TimePoint = DailyRewards::TimePoint;
using State = DailyRewards::DayState;

// A moment given in UTC.
TimePoint Utc(int month, int day, int hour, int minute = 0, int second = 0) {
  return sys_days(year(2024) / month / day) + hours(hour) + minutes(minute) + seconds(second);
}

class DailyRewardsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    UseTimeZone("UTC0");
    // The sink captures this fixture, so it must be removed before the fixture goes; the earlier
    // one is kept for that.
    previousSink_ = Log::SetSink([this](LogLevel level, std::string_view text) {
      if (level >= LogLevel::Warning) warnings_.emplace_back(text);
    });
  }
  void TearDown() override {
    Log::SetSink(previousSink_);
    UseTimeZone("UTC0");
  }

  static void UseTimeZone(const char* zone) {
    // The 1 overwrites an existing value, and tzset makes the C library read the variable again.
    setenv("TZ", zone, 1);
    tzset();
  }

  DailyRewards Make() {
    // The callbacks read and write the fixture's members on each call, so assigning now_ moves the
    // clock of a calendar that already exists.
    return DailyRewards(
        store_, [this](int amount) { paid_.push_back(amount); }, [this] { return now_; });
  }

  MemoryKeyValueStore store_;
  TimePoint now_ = Utc(3, 1, 10);
  std::vector<int> paid_;
  std::vector<std::string> warnings_;
  Log::Sink previousSink_;
};

TEST_F(DailyRewardsTest, FirstClaimPaysDayOneAndIsSavedAtOnce) {
  DailyRewards rewards = Make();
  EXPECT_TRUE(rewards.CanClaim());
  EXPECT_EQ(rewards.CurrentDay(), 0);
  EXPECT_EQ(rewards.StateOf(0), State::Claimable);
  EXPECT_EQ(rewards.StateOf(1), State::Upcoming);
  EXPECT_EQ(rewards.TimerText(), "Ready to claim!");

  EXPECT_EQ(rewards.Claim(), 100);
  EXPECT_EQ(paid_, (std::vector<int>{100}));
  // The stored value is the zero-based index of the claimed day, not a count: 0 means day one was
  // claimed.
  EXPECT_EQ(store_.FindInt("LastReward"), 0);
  EXPECT_EQ(store_.FindString("LastRewardTime"),
            std::to_string(system_clock::to_time_t(Utc(3, 1, 10))));
  EXPECT_EQ(store_.UnsavedWrites(), 0);
  EXPECT_EQ(rewards.StateOf(0), State::Claimed);
}

TEST_F(DailyRewardsTest, SecondClaimOnTheSameDayIsRefusedUntilMidnight) {
  DailyRewards rewards = Make();
  // Claim returns an optional, so this tests that something was paid, not that the amount is
  // nonzero.
  ASSERT_TRUE(rewards.Claim());
  now_ = Utc(3, 1, 23, 59, 59);
  EXPECT_FALSE(rewards.CanClaim());
  EXPECT_EQ(rewards.Claim(), std::nullopt);
  EXPECT_EQ(paid_.size(), 1u);
  EXPECT_EQ(rewards.CurrentDay(), 1);
  EXPECT_EQ(rewards.StateOf(1), State::Upcoming);
  EXPECT_EQ(rewards.NextClaimTime(), Utc(3, 2, 0));
  EXPECT_EQ(rewards.TimerText(), "Next reward in 00:00:01");
  now_ = Utc(3, 1, 10, 30);
  // From 10:30 to midnight is 13 h 30 min.
  EXPECT_EQ(rewards.TimerText(), "Next reward in 13:30:00");

  // Midnight itself already belongs to the new day, so the claim succeeds at exactly 00:00:00.
  now_ = Utc(3, 2, 0);
  EXPECT_EQ(rewards.Claim(), 150);
}

TEST_F(DailyRewardsTest, ConsecutiveDaysWalkTheCalendarAndStartOverAfterTheSeventh) {
  DailyRewards rewards = Make();
  std::vector<int> expected;
  for (int day = 1; day <= 8; ++day) {
    // Late one day, early the next: calendar days count, not 24-hour periods.
    now_ = Utc(3, day, day % 2 == 0 ? 0 : 23, 30);
    ASSERT_TRUE(rewards.CanClaim()) << day;
    // The prize is read before the claim, because claiming moves CurrentDay on to the next day.
    expected.push_back(rewards.Prize(rewards.CurrentDay()));
    ASSERT_TRUE(rewards.Claim()) << day;
    if (day == 7) {
      // After the seventh claim the full week still shows as claimed, though CurrentDay has
      // already wrapped to 0.
      for (int d = 0; d < 7; ++d) EXPECT_EQ(rewards.StateOf(d), State::Claimed) << d;
      EXPECT_EQ(rewards.CurrentDay(), 0);
    }
  }
  EXPECT_EQ(paid_, (std::vector<int>{100, 150, 200, 250, 300, 400, 500, 100}));
  EXPECT_EQ(paid_, expected);
  EXPECT_EQ(store_.FindInt("LastReward"), 0);
}

TEST_F(DailyRewardsTest, MissedDayStartsTheCalendarOver) {
  DailyRewards rewards = Make();
  for (int day = 1; day <= 3; ++day) {
    now_ = Utc(3, day, 12);
    ASSERT_TRUE(rewards.Claim());
  }
  now_ = Utc(3, 5, 12);  // the 4th was missed
  EXPECT_EQ(rewards.CurrentDay(), 0);
  EXPECT_EQ(rewards.StateOf(0), State::Claimable);
  EXPECT_EQ(rewards.StateOf(1), State::Upcoming);
  EXPECT_EQ(rewards.Claim(), 100);
  now_ = Utc(3, 6, 12);
  EXPECT_EQ(rewards.Claim(), 150);
}

TEST_F(DailyRewardsTest, ClockSetBackwardsGrantsNoSecondClaim) {
  DailyRewards rewards = Make();
  now_ = Utc(3, 10, 9);
  ASSERT_EQ(rewards.Claim(), 100);
  // Two earlier dates and an earlier hour of the claimed day. The next claim time stays at the
  // 11th because it follows from the last claim, not from the current clock.
  for (TimePoint earlier : {Utc(3, 8, 12), Utc(2, 1, 0), Utc(3, 10, 8)}) {
    now_ = earlier;
    EXPECT_FALSE(rewards.CanClaim());
    EXPECT_EQ(rewards.Claim(), std::nullopt);
    EXPECT_EQ(rewards.NextClaimTime(), Utc(3, 11, 0));
  }
  now_ = Utc(3, 8, 0);
  // From the 8th to the 11th at midnight is three days, and the timer text lets hours run past 24
  // instead of showing days.
  EXPECT_EQ(rewards.TimeUntilNextClaim(), hours(72));
  EXPECT_EQ(rewards.TimerText(), "Next reward in 72:00:00");

  now_ = Utc(3, 11, 0);  // back to the real date, the next day: the streak goes on
  EXPECT_EQ(rewards.Claim(), 150);
  EXPECT_EQ(paid_.size(), 2u);
}

TEST_F(DailyRewardsTest, DeveloperClockMovesTheDayAndCannotBeUsedToClaimTwice) {
  DailyRewards rewards = Make();
  ASSERT_TRUE(rewards.Claim());
  rewards.AdvanceDebugClock(hours(24));
  // The offset is stored in seconds: 24 × 3600 = 86400.
  EXPECT_EQ(store_.FindInt("DebugTime"), 86400);
  EXPECT_EQ(rewards.Now(), now_ + hours(24));
  // This claim is recorded at the shifted time, 2 March 10:00, which is what blocks the real 2
  // March below.
  EXPECT_EQ(rewards.Claim(), 150);

  rewards.SetDebugOffset(seconds(0));
  now_ += hours(24);  // the real next day is the day already claimed on the developer clock
  EXPECT_FALSE(rewards.CanClaim());
  EXPECT_EQ(paid_.size(), 2u);
}

TEST_F(DailyRewardsTest, DaysFollowTheLocalCalendar) {
  UseTimeZone("EST5EDT,M3.2.0,M11.1.0");  // UTC-5 in January
  DailyRewards rewards = Make();
  now_ = Utc(1, 9, 23);  // 18:00 on the 9th, local
  ASSERT_TRUE(rewards.Claim());
  now_ = Utc(1, 10, 1);  // a new day in UTC, still the 9th here
  EXPECT_FALSE(rewards.CanClaim());
  // Local midnight, five hours behind UTC, is 05:00 UTC on the 10th.
  EXPECT_EQ(rewards.NextClaimTime(), Utc(1, 10, 5));
  now_ = Utc(1, 10, 5);
  EXPECT_EQ(rewards.Claim(), 150);
}

TEST_F(DailyRewardsTest, UnreadableStoredStateStartsTheCalendarOverSafely) {
  struct Case {
    const char* Name;
    void (*Write)(KeyValueStore& store);
  };
  // The times are chosen so that a lenient reading would show. 1709287200 is 1 March 10:00 UTC,
  // the fixture's now, so accepting it without its trailing "x" would make today already claimed.
  // 1709200000 falls on 29 February, the day before, so a day index that was believed would
  // continue the streak instead of starting at 0.
  const Case cases[] = {
      {"non-numeric time",
       [](KeyValueStore& s) {
         s.SetInt("LastReward", 2);
         s.SetString("LastRewardTime", "yesterday");
       }},
      {"time with trailing junk",
       [](KeyValueStore& s) {
         s.SetInt("LastReward", 2);
         s.SetString("LastRewardTime", "1709287200x");
       }},
      {"time beyond any clock",
       [](KeyValueStore& s) {
         s.SetInt("LastReward", 2);
         s.SetString("LastRewardTime", "99999999999999999999");
       }},
      {"negative time",
       [](KeyValueStore& s) {
         s.SetInt("LastReward", 2);
         s.SetString("LastRewardTime", "-5");
       }},
      {"day out of range",
       [](KeyValueStore& s) {
         s.SetInt("LastReward", 42);
         s.SetString("LastRewardTime", "1709200000");
       }},
      {"day stored as text",
       [](KeyValueStore& s) {
         s.SetString("LastReward", "3");
         s.SetString("LastRewardTime", "1709200000");
       }},
      {"developer clock stored as text", [](KeyValueStore& s) { s.SetString("DebugTime", "x"); }},
  };
  for (const Case& c : cases) {
    store_.DeleteAll();
    paid_.clear();
    // The bad state is written before the calendar is made, as it would be found at a start of the
    // program.
    c.Write(store_);
    DailyRewards rewards = Make();
    // An unreadable developer offset counts as zero, so the calendar's time equals the plain
    // clock.
    EXPECT_EQ(rewards.Now(), now_) << c.Name;
    EXPECT_TRUE(rewards.CanClaim()) << c.Name;
    EXPECT_EQ(rewards.CurrentDay(), 0) << c.Name;
    EXPECT_EQ(rewards.Claim(), 100) << c.Name;
    EXPECT_EQ(rewards.Claim(), std::nullopt) << c.Name;  // and the claim it wrote reads back
    EXPECT_EQ(paid_.size(), 1u) << c.Name;
  }
  // Checked once over all cases: at least one of them must have logged a warning.
  EXPECT_FALSE(warnings_.empty());
}

TEST_F(DailyRewardsTest, ClaimWithoutAPayoutIsRefusedAndNotRecorded) {
  DailyRewards rewards(store_, nullptr, [this] { return now_; });
  EXPECT_EQ(rewards.Claim(), std::nullopt);
  // With nobody to pay out, nothing is written either, so the day stays claimable and the reward
  // is not lost.
  EXPECT_FALSE(store_.HasKey("LastReward"));
  EXPECT_TRUE(rewards.CanClaim());
}

}  // namespace
}  // namespace sb
