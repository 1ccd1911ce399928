/*
 * Works out from one stored claim and the local calendar which prize is due, whether it can be
 * taken now and when the next one opens. Questions about claiming go through Evaluate, which reads
 * the clock and the store afresh and returns a Status, so no calendar state is kept between calls.
 * Claim uses the same Status, records the day and time, pays, then saves. Days are compared as
 * local dates, not as spans of 24 hours.
 */
#include "platform/dailyrewards/daily_rewards.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <cstdio>
#include <ctime>

#include "platform/engine/log.h"
#include "platform/store/key_value_store.h"

namespace sb {

namespace {

using std::chrono::seconds;

// Stored claim times beyond this (the year 2255) are nonsense, and would overflow the clock.
constexpr std::int64_t kLatestSeconds = 9'000'000'000;

// Days since 1970-01-01 of the local calendar date at `time`.
std::int64_t LocalDay(DailyRewards::TimePoint time) {
  const std::time_t t = std::chrono::system_clock::to_time_t(time);
  std::tm local{};
  localtime_r(&t, &local);
  const std::chrono::year_month_day date{
      std::chrono::year(local.tm_year + 1900),
      std::chrono::month(static_cast<unsigned>(local.tm_mon + 1)),
      std::chrono::day(static_cast<unsigned>(local.tm_mday))};
  // The local date is counted as if it were a UTC date, so subtracting two results counts
  // midnights passed: 23:50 and 00:10 the next day are 1 apart, though only 20 minutes lie
  // between.
  return std::chrono::sys_days(date).time_since_epoch().count();
}

// Local midnight at the start of the given day (the first moment of it, where a clock change
// skips midnight).
DailyRewards::TimePoint StartOfLocalDay(std::int64_t day) {
  const std::chrono::year_month_day date{std::chrono::sys_days(std::chrono::days(day))};
  std::tm local{};
  local.tm_year = static_cast<int>(date.year()) - 1900;
  local.tm_mon = static_cast<int>(static_cast<unsigned>(date.month())) - 1;
  local.tm_mday = static_cast<int>(static_cast<unsigned>(date.day()));
  // A negative value lets mktime work out whether daylight saving applies on that date; a fixed 0
  // would put summer midnights an hour off.
  local.tm_isdst = -1;
  return std::chrono::system_clock::from_time_t(std::mktime(&local));
}

std::optional<std::int64_t> ParseSeconds(std::string_view text) {
  std::int64_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // The whole text must be a number: "12x" stops early and is refused, and empty text is a parse
  // error.
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  if (value < 0 || value > kLatestSeconds) return std::nullopt;
  return value;
}

}  // namespace

// An empty clock or prize list is replaced by the default, so clock_ can be called and DayCount()
// is not zero, which Evaluate needs for its remainder. The store is held by reference and must
// outlive this object.
DailyRewards::DailyRewards(KeyValueStore& store, Payout payout, Clock clock,
                           std::vector<int> prizes)
    : store_(store),
      payout_(std::move(payout)),
      clock_(clock ? std::move(clock) : Clock(SystemNow)),
      prizes_(prizes.empty() ? DefaultPrizes() : std::move(prizes)) {}

int DailyRewards::Prize(int day) const {
  if (day < 0 || day >= DayCount()) return 0;
  return prizes_[static_cast<std::size_t>(day)];
}

std::string DailyRewards::DayLabel(int day) {
  return "Day " + std::to_string(day + 1);
}

bool DailyRewards::CanClaim() const {
  return Evaluate().Claimable;
}

int DailyRewards::CurrentDay() const {
  return Evaluate().Day;
}

// With day 2 claimed yesterday, days 0 to 2 are Claimed, 3 is Claimable and the rest Upcoming. Had
// day 2 been claimed today, 3 would be Upcoming too.
DailyRewards::DayState DailyRewards::StateOf(int day) const {
  const Status status = Evaluate();
  if (day <= status.LastClaimed) return DayState::Claimed;
  if (status.Claimable && day == status.Day) return DayState::Claimable;
  return DayState::Upcoming;
}

DailyRewards::TimePoint DailyRewards::NextClaimTime() const {
  return Evaluate().NextClaim;
}

std::chrono::seconds DailyRewards::TimeUntilNextClaim() const {
  const Status status = Evaluate();
  // Rounding up keeps the countdown from reaching zero early: 0.4 s left counts as 1.
  return std::max(seconds(0), std::chrono::ceil<seconds>(status.NextClaim - status.Now));
}

std::string DailyRewards::TimerText() const {
  if (CanClaim()) return "Ready to claim!";
  // For example, 3725 seconds gives 01:02:05. Hours are not wrapped at 24, as the wait can be
  // longer after the clock is set back.
  const long long total = TimeUntilNextClaim().count();
  char text[48];
  std::snprintf(text, sizeof text, "Next reward in %02lld:%02lld:%02lld", total / 3600,
                total / 60 % 60, total % 60);
  return text;
}

std::optional<int> DailyRewards::Claim() {
  if (!payout_) {
    Log::Error("Daily rewards: nothing to pay the prize with; claim refused");
    return std::nullopt;
  }
  const Status status = Evaluate();
  if (!status.Claimable) return std::nullopt;
  const int amount = Prize(status.Day);
  // The time comes from the same Status that allowed the claim, so the recorded date cannot slip
  // past a midnight in between.
  const auto claimedAt = std::chrono::floor<seconds>(status.Now.time_since_epoch()).count();
  store_.SetInt(kLastRewardKey, status.Day);
  store_.SetString(kLastRewardTimeKey, std::to_string(claimedAt));
  // The payout saves the balance; the claim written above goes into the same save, so a crash
  // cannot keep the coins without the claim or the claim without the coins.
  payout_(amount);
  store_.Save();
  return amount;
}

DailyRewards::TimePoint DailyRewards::Now() const {
  return clock_() + DebugOffset();
}

std::chrono::seconds DailyRewards::DebugOffset() const {
  return seconds(store_.GetInt(kDebugTimeKey, 0));
}

void DailyRewards::SetDebugOffset(std::chrono::seconds offset) {
  // The store holds an int, so a larger offset stops at the int limits instead of changing value
  // in the cast.
  const auto clamped = std::clamp<seconds::rep>(offset.count(), INT_MIN, INT_MAX);
  store_.SetInt(kDebugTimeKey, static_cast<int>(clamped));
  store_.Save();
}

std::optional<DailyRewards::LastClaim> DailyRewards::ReadLastClaim() const {
  const std::optional<int> day = store_.FindInt(kLastRewardKey);
  std::optional<std::int64_t> time;
  // The time may be stored as a string or as an int; both pass through ParseSeconds, so the same
  // range applies.
  if (auto text = store_.FindString(kLastRewardTimeKey)) {
    time = ParseSeconds(*text);
  } else if (auto number = store_.FindInt(kLastRewardTimeKey)) {
    time = ParseSeconds(std::to_string(*number));
  }
  // Both halves must be valid. A day beyond the calendar, such as 7 with seven prizes, counts as
  // unreadable.
  if (day && time && *day >= 0 && *day < DayCount()) {
    return LastClaim{*day, TimePoint(seconds(*time))};
  }
  // Having neither key just means nothing was claimed yet and gives no warning. The flag limits
  // the warning to one per object, since each evaluation comes through here.
  if ((store_.HasKey(kLastRewardKey) || store_.HasKey(kLastRewardTimeKey)) && !warnedCorrupt_) {
    warnedCorrupt_ = true;
    Log::Warning("Daily rewards: the stored last claim is unreadable; the calendar starts over");
  }
  return std::nullopt;
}

DailyRewards::Status DailyRewards::Evaluate() const {
  const TimePoint now = Now();
  const std::optional<LastClaim> last = ReadLastClaim();
  if (!last) return {now, true, 0, -1, now};

  const std::int64_t lastDay = LocalDay(last->Time);
  const std::int64_t daysSince = LocalDay(now) - lastDay;
  // After the last of seven days, (6 + 1) % 7 gives 0. The finished round still shows as claimed
  // until the next day.
  const int next = (last->Day + 1) % DayCount();
  // Also the case of a clock set back before the last claim: nothing until the day after it.
  if (daysSince <= 0) return {now, false, next, last->Day, StartOfLocalDay(lastDay + 1)};
  // When a new round begins, -1 clears the claimed marks; keeping day 6 would make StateOf report
  // the entire calendar as claimed.
  if (daysSince == 1) return {now, true, next, next == 0 ? -1 : last->Day, now};
  return {now, true, 0, -1, now};  // a day was missed: the calendar starts over
}

}  // namespace sb
