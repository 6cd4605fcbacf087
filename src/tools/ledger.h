// build_ledger: the ledger of one code (a GL account, or a customer's or supplier's own account)
// over a period, shared by account_ledger and statement.
#pragma once

#include <cstdint>
#include <string>

#include <asio/awaitable.hpp>

#include "common/json.h"
#include "common/result.h"
#include "tallyr/com_worker.h"

namespace tallyra {

// The ledger object of `code` (see shape_ledger) from `date_from` (blank: from the first posting;
// earlier movements become the opening balance) to `date_to` (blank: today), listing at most
// `max_rows` movements (clamped to 1..5000), every balance multiplied by `sign` (+1 or -1).
//
// The code and the dates are taken as the caller received them: the dates are checked here and
// the code is compared trimmed and upper-cased. Runs its SELECTs one after another on the COM
// worker. A failure is a plain message, never logged: a date message, "date_from must not be
// later than date_to", "No account, customer or supplier with code {code as given}", or the text
// of a failed query.
asio::awaitable<Result<Json>> build_ledger(const ComWorker& worker, std::string code,
                                           std::string date_from, std::string date_to,
                                           std::uint64_t max_rows, double sign);

}  // namespace tallyra
