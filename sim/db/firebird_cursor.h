// A SELECT's live cursor over the engine's result set, in its own read-only transaction.
#pragma once

#include <memory>
#include <string_view>

#include "common/result.h"

#include "sim/db/connection.h"
#include "sim/db/database.h"

namespace tallyra::sim {

// Prepares and opens `sql` in a new read-only transaction of `connection`. The cursor keeps the
// connection, the transaction and the statement until it is dropped.
Result<std::unique_ptr<Cursor>> open_cursor(std::shared_ptr<Connection> connection,
                                            std::string_view sql);

}  // namespace tallyra::sim
