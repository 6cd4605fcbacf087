/*
 * Checks the pure conversions behind column values: scaled integers to decimal text, engine days
 * and times to OLE automation day numbers, removal of CHAR padding, and calendar arithmetic on
 * days.
 */
#include "sim/db/column_values.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

#include "sim/db/calendar.h"

namespace tallyra::sim {
namespace {

TEST(NumericTextTest, PlacesTheDecimalPoint) {
  struct Case {
    std::int64_t value;
    int scale;
    const char* text;
  };
  // A negative scale is the number of decimal places, zero prints the integer as it is, and a
  // positive scale appends that many zeros. The minimum int64 case checks a value whose magnitude
  // does not fit back into int64.
  const Case cases[] = {
      {150000, -2, "1500.00"},
      {150050, -2, "1500.50"},
      {-150050, -2, "-1500.50"},
      {-5, -2, "-0.05"},
      {5, -4, "0.0005"},
      {0, -2, "0.00"},
      {42, 0, "42"},
      {-42, 0, "-42"},
      {7, 2, "700"},
      {std::numeric_limits<std::int64_t>::min(), -2, "-92233720368547758.08"},
      {std::numeric_limits<std::int64_t>::max(), -18, "9.223372036854775807"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(numeric_text(c.value, c.scale), c.text) << c.value << " scale " << c.scale;
  }
}

TEST(OleDayTest, CountsFromTheAutomationEpoch) {
  // 1899-12-30, which is OLE day 0, is engine day 15018, so OLE days are engine days less 15018.
  const std::int32_t epoch = engine_day_from_unix_day(make_day(1899, 12, 30).days);
  EXPECT_EQ(epoch, 15018);
  EXPECT_EQ(ole_day_from_date(epoch), 0.0);
  EXPECT_EQ(ole_day_from_date(engine_day_from_unix_day(make_day(2024, 1, 5).days)), 45296.0);
  EXPECT_EQ(ole_day_from_date(epoch - 1), -1.0);
  // Ten-thousandths of a second since midnight.
  EXPECT_EQ(ole_day_from_time(216000000), 0.25);
  // 216000000 ten-thousandths of a second is 6 hours, a quarter of a day. 432000000 is 12 hours,
  // so the day after the epoch at noon gives 1.5.
  EXPECT_EQ(ole_day_from_timestamp(epoch + 1, 432000000), 1.5);
  // Before the epoch the time stays a positive fraction of the negative day.
  EXPECT_EQ(ole_day_from_timestamp(epoch - 1, 216000000), -1.25);
}

TEST(TrimCharPaddingTest, DropsTrailingBlanksOnly) {
  EXPECT_EQ(trim_char_padding("A   "), "A");
  EXPECT_EQ(trim_char_padding(" A B "), " A B");
  EXPECT_EQ(trim_char_padding("    "), "");
  EXPECT_EQ(trim_char_padding(""), "");
}

TEST(CalendarTest, WeekdaysAndMonthEnds) {
  EXPECT_EQ(day_text(make_day(2024, 2, 29)), "2024-02-29");
  EXPECT_EQ(day_text(last_day_of_month(make_day(2024, 2, 3))), "2024-02-29");
  EXPECT_EQ(day_text(last_day_of_month(make_day(2023, 12, 31))), "2023-12-31");
  EXPECT_TRUE(is_weekday(make_day(2024, 1, 5)));   // a Friday
  EXPECT_FALSE(is_weekday(make_day(2024, 1, 6)));  // a Saturday
  // The 31 days of January plus the 29 of February in a leap year make 60 to the end of February,
  // and one more reaches 1 March.
  EXPECT_EQ(days_between(make_day(2023, 12, 31), make_day(2024, 3, 1)), 61);
}

}  // namespace
}  // namespace tallyra::sim
