// The direct side of the query benchmark: one SELECT through the stand-in's database layer, every
// row fetched into memory, with no object model, JSON or pipe in between.
#pragma once

#include <string_view>
#include <vector>

#include "common/result.h"
#include "sim/db/database.h"

namespace tallyra::bench {

struct FetchedRows {
  std::vector<sim::Column> columns;
  std::vector<std::vector<sim::Value>> rows;
  bool truncated = false;  // fetch_limited stopped at its limit with rows left
};

// Runs `sql` on `database` and reads every row; the cursor (and with it the read-only
// transaction) is closed before this returns. Firebird's error on failure.
Result<FetchedRows> fetch_all(sim::Database& database, std::string_view sql);

// Reads at most `limit` rows as the server's SELECT job does: after `limit` rows it asks for one
// more only to learn whether the result goes on (then `truncated`), and keeps none beyond the
// limit.
Result<FetchedRows> fetch_limited(sim::Database& database, std::string_view sql, std::size_t limit);

}  // namespace tallyra::bench
