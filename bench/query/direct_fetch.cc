/*
 * Copies a SELECT's result into memory. fetch_all is fetch_limited with no practical limit.
 * fetch_limited takes the column list first, then moves rows out of the cursor until it ends or
 * the limit is reached.
 */
#include "bench/query/direct_fetch.h"

#include <cstdint>
#include <memory>
#include <utility>

namespace tallyra::bench {

Result<FetchedRows> fetch_all(sim::Database& database, std::string_view sql) {
  return fetch_limited(database, sql, SIZE_MAX);
}

Result<FetchedRows> fetch_limited(sim::Database& database, std::string_view sql,
                                  std::size_t limit) {
  Result<std::unique_ptr<sim::Cursor>> selected = database.select(sql);
  if (!selected) return std::move(selected).error();
  std::unique_ptr<sim::Cursor> cursor = std::move(*selected);

  FetchedRows fetched;
  fetched.columns = cursor->columns();
  std::vector<sim::Value> row;
  for (;;) {
    Result<bool> next = cursor->next(row);
    if (!next) return std::move(next).error();
    if (!*next) break;
    // Checked after next(), so with limit 2 and three rows the third is read, dropped and marks
    // truncated, while exactly two rows leave truncated false.
    if (fetched.rows.size() == limit) {
      fetched.truncated = true;
      break;
    }
    fetched.rows.push_back(std::move(row));
    row = {};
  }
  return fetched;
}

}  // namespace tallyra::bench
