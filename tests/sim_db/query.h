// Small helpers for reading results in the tests: whole results, single values, money as sen.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <map>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "sim/db/database.h"

namespace tallyra::sim::testing {

// "" for success, else the error's text, so that ASSERT_EQ(error_text(...), "") shows the error.
inline std::string error_text(const Status& status) {
  return status.ok() ? std::string() : status.error().text();
}

struct Rows {
  std::vector<Column> columns;
  std::vector<std::vector<Value>> rows;
  std::string error;
};

inline Rows query(Database& db, std::string_view sql) {
  Rows result;
  auto opened = db.select(sql);
  if (!opened) {
    result.error = opened.error().text();
    return result;
  }
  auto& cursor = *opened;
  result.columns = cursor->columns();
  std::vector<Value> row;
  for (;;) {
    auto fetched = cursor->next(row);
    if (!fetched) result.error = fetched.error().text();
    if (!fetched || !*fetched) break;
    result.rows.push_back(row);
  }
  return result;
}

// A NUMERIC value with `places` decimal places ("-1500.50") as a whole number of its smallest
// unit (-150050); a null counts as 0.
inline std::int64_t scaled(const Value& value, std::size_t places) {
  if (std::holds_alternative<std::monostate>(value)) return 0;
  const std::string& text = std::get<std::string>(value);
  const auto point = text.find('.');
  EXPECT_NE(point, std::string::npos) << text;
  EXPECT_EQ(text.size() - point, places + 1) << text;
  const bool negative = !text.empty() && text[0] == '-';
  std::string digits = text.substr(negative ? 1 : 0);
  digits.erase(digits.find('.'), 1);
  const std::int64_t magnitude = std::strtoll(digits.c_str(), nullptr, 10);
  return negative ? -magnitude : magnitude;
}

// Money (NUMERIC with two places) in sen.
inline std::int64_t cents(const Value& value) { return scaled(value, 2); }

// The single value of a one-row, one-column SELECT.
inline Value scalar(Database& db, std::string_view sql) {
  Rows result = query(db, sql);
  EXPECT_EQ(result.error, "") << sql;
  if (result.rows.size() != 1 || result.rows[0].size() != 1) {
    ADD_FAILURE() << "not a single value: " << sql;
    return Value{};
  }
  return result.rows[0][0];
}

inline std::int64_t count(Database& db, std::string_view sql) {
  const Value value = scalar(db, sql);
  const auto* number = std::get_if<std::int64_t>(&value);
  return number ? *number : -1;
}

// Two-column results (text key, NUMERIC value) as a map of the value's smallest units.
inline std::map<std::string, std::int64_t> scaled_by_key(Database& db, std::string_view sql,
                                                         std::size_t places) {
  std::map<std::string, std::int64_t> result;
  Rows rows = query(db, sql);
  EXPECT_EQ(rows.error, "") << sql;
  for (const auto& row : rows.rows) result[std::get<std::string>(row[0])] = scaled(row[1], places);
  return result;
}

inline std::map<std::string, std::int64_t> money_by_key(Database& db, std::string_view sql) {
  return scaled_by_key(db, sql, 2);
}

}  // namespace tallyra::sim::testing
