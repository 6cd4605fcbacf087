// Whether a code belongs to a party of the kind a statement is asked for: a customer's statement
// of a supplier's (or a GL account's) code would show another ledger under the customer's name.
#pragma once

#include <string>
#include <string_view>

#include <asio/awaitable.hpp>
#include "common/result.h"
#include "tallyr/com_worker.h"
#include "tools/party.h"

namespace tallyra {

// The SELECT that finds `code`, compared as the ledger compares it (trimmed, upper-cased), among
// the customers or the suppliers.
std::string party_code_sql(Party party, std::string_view code);

// "No customer with code {}" or "No supplier with code {}", with the code as the caller gave it.
std::string no_party_message(Party party, std::string_view code);

// Ok when `code` is one of the party's codes; otherwise the message above, or the text of a
// failed query (without its HRESULT, as the ledger's own failures).
asio::awaitable<Status> check_party_code(const ComWorker& worker, Party party, std::string code);

}  // namespace tallyra
