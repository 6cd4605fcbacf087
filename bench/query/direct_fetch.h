// The direct side of the query benchmark: one SELECT through the stand-in's database layer, every
// row fetched into memory, with no object model, JSON or pipe in between.
#pragma once

#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "sim/db/database.h"

namespace tallyra::bench {

struct FetchedRows {
  std::vector<sim::Column> columns;
  std::vector<std::vector<sim::Value>> rows;
};

// Runs `sql` on `database` and reads every row; the cursor (and with it the read-only
// transaction) is closed before this returns. Firebird's error text on failure.
std::variant<FetchedRows, std::string> fetch_all(sim::Database& database, std::string_view sql);

}  // namespace tallyra::bench
