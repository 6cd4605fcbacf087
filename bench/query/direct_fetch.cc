#include "bench/query/direct_fetch.h"

#include <cstdint>
#include <memory>
#include <utility>

namespace tallyra::bench {

std::variant<FetchedRows, std::string> fetch_all(sim::Database& database, std::string_view sql) {
  return fetch_limited(database, sql, SIZE_MAX);
}

std::variant<FetchedRows, std::string> fetch_limited(sim::Database& database, std::string_view sql,
                                                     std::size_t limit) {
  auto selected = database.select(sql);
  if (auto* error = std::get_if<std::string>(&selected)) return std::move(*error);
  std::unique_ptr<sim::Cursor> cursor = std::move(std::get<std::unique_ptr<sim::Cursor>>(selected));

  FetchedRows fetched;
  fetched.columns = cursor->columns();
  std::vector<sim::Value> row;
  std::string error;
  while (cursor->next(row, error)) {
    if (fetched.rows.size() == limit) {
      fetched.truncated = true;
      break;
    }
    fetched.rows.push_back(std::move(row));
    row = {};
  }
  if (!error.empty()) return error;
  return fetched;
}

}  // namespace tallyra::bench
