/*
 * Checks the date helpers. parse_optional_date trims surrounding whitespace, including a no-break
 * space, and pads the parts to YYYY-MM-DD. It returns no value for blank text and refuses any
 * other text with a message naming the parameter. today_text and first_of_year_text follow either
 * a test hook or the local calendar under TZ. ole_day_number counts days from 1899-12-30. Tests
 * that change the hook or TZ put them back before they end, so later tests see the real clock.
 */
#include "tallyr/dates.h"

#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>

#include <gtest/gtest.h>

namespace tallyra {
namespace {

TEST(ParseOptionalDateTest, AcceptedDatesComeBackAsYyyyMmDd) {
  const struct {
    std::string in, out;
  } cases[] = {
      {"2024-01-05", "2024-01-05"},   {"2024-1-5", "2024-01-05"},
      {" 2024-02-29 ", "2024-02-29"}, {"\u00A02000-02-29\t", "2000-02-29"},
      {"0024-01-01", "0024-01-01"},   {"24-12-31", "0024-12-31"},
      {"1-01-01", "0001-01-01"},      {"9999-12-31", "9999-12-31"},
  };
  for (const auto& c : cases) {
    const auto parsed = parse_optional_date(c.in, "date_from");
    ASSERT_TRUE(parsed.ok()) << c.in;
    ASSERT_TRUE(parsed->has_value()) << c.in;
    EXPECT_EQ(**parsed, c.out) << c.in;
  }
}

TEST(ParseOptionalDateTest, BlankMeansNoDate) {
  for (const char* in : {"", "   ", "\t\n"}) {
    const auto parsed = parse_optional_date(in, "as_at");
    ASSERT_TRUE(parsed.ok()) << in;
    EXPECT_FALSE(parsed->has_value()) << in;
  }
}

TEST(ParseOptionalDateTest, RefusedTextsNameTheParameter) {
  for (const char* in :
       {"2023-02-29",  "2023-02-30",  "1900-02-29",       "2024-13-01",          "2024-00-10",
        "2024-01-00",  "2024-04-31",  "2024-01-01T00:00", "2024-01-01 00:00:00", "2024/01/01",
        "+2024-01-01", "-2024-01-01", "05/01/2024",       "20240-01-01",         "2024-001-01",
        "2024-01-",    "2024",        "0-01-01",          "0000-01-01",          "x2024-01-01",
        "2024-01-01x"}) {
    const auto parsed = parse_optional_date(in, "date_to");
    ASSERT_FALSE(parsed.ok()) << in;
    EXPECT_EQ(parsed.error().text(), "date_to must be a date in YYYY-MM-DD format") << in;
    EXPECT_FALSE(parsed.error().is_com());
  }
}

TEST(TodayTextTest, TheTestHookReplacesTheClock) {
  set_today_for_tests([] { return std::string("2024-03-05"); });
  EXPECT_EQ(today_text(), "2024-03-05");
  EXPECT_EQ(first_of_year_text(), "2024-01-01");
  // Clearing the hook restores the real clock, and the next check relies on the real date not
  // being 2024-03-05.
  set_today_for_tests(nullptr);
  EXPECT_NE(today_text(), "2024-03-05");
}

// The date of `now` shifted by `offset_hours`, as UTC arithmetic sees it.
std::string shifted_utc_date(std::time_t now, int offset_hours) {
  // Adding the offset in UTC arithmetic gives the calendar date in a fixed zone that far ahead of
  // UTC. Under POSIX, "XXX-14" is 14 hours ahead, hence an offset of +14.
  const std::time_t shifted = now + static_cast<std::time_t>(offset_hours) * 3600;
  std::tm utc{};
  gmtime_r(&shifted, &utc);
  char buffer[16];
  std::strftime(buffer, sizeof buffer, "%Y-%m-%d", &utc);
  return buffer;
}

TEST(OleDayNumberTest, CountsWholeDaysFrom1899_12_30) {
  const struct {
    const char* date;
    std::optional<double> day;
  } cases[] = {
      {"1899-12-30", 0.0},        {"1900-01-01", 2.0},       {"1899-12-29", -1.0},
      {"2024-02-29", 45351.0},    {"0001-01-01", -693593.0}, {"2024-02-30", std::nullopt},
      {"2024-1-5", std::nullopt}, {"", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(ole_day_number(c.date), c.day) << c.date;
}

TEST(TodayTextTest, UsesTheLocalCalendar) {
  const char* old = std::getenv("TZ");
  const std::string saved = old != nullptr ? old : "";
  // The two zones are 26 hours apart, so at any moment at least one of them is on a different date
  // from UTC, and a clock read in UTC would fail there.
  for (const auto& [tz, offset] : {std::pair{"XXX-14", 14}, std::pair{"YYY+12", -12}}) {
    setenv("TZ", tz, 1);
    tzset();
    // Reading the date before and after today_text lets the check pass even if midnight falls
    // between the calls.
    const std::string before = shifted_utc_date(std::time(nullptr), offset);
    const std::string today = today_text();
    const std::string after = shifted_utc_date(std::time(nullptr), offset);
    EXPECT_TRUE(today == before || today == after) << tz << " " << today;
    EXPECT_EQ(first_of_year_text(), today.substr(0, 4) + "-01-01");
  }
  if (old != nullptr) {
    setenv("TZ", saved.c_str(), 1);
  } else {
    unsetenv("TZ");
  }
  tzset();
}

}  // namespace
}  // namespace tallyra
