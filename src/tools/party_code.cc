/*
 * Checks that a code names an existing customer or supplier. party_code_sql builds a one-row
 * lookup on the party's table, check_party_code runs it on the COM worker, and an empty result
 * becomes an input error worded by no_party_message.
 */
#include "tools/party_code.h"

#include <utility>

#include "tallyr/select.h"
#include "tools/ledger_code.h"
#include "tools/sql_text.h"

namespace tallyra {

std::string party_code_sql(Party party, std::string_view code) {
  std::string sql = "SELECT FIRST 1 CODE FROM ";
  sql += party == Party::kSupplier ? "AP_SUPPLIER" : "AR_CUSTOMER";
  sql += " WHERE CODE = ";
  sql += quote_sql(compared_code(code));
  return sql;
}

std::string no_party_message(Party party, std::string_view code) {
  std::string message = "No ";
  message += party_word(party);
  message += " with code ";
  message += code;
  return message;
}

asio::awaitable<Status> check_party_code(const ComWorker& worker, Party party, std::string code) {
  // Named before it is awaited: see run_on_com_thread.h on temporaries in a co_await expression.
  std::string sql = party_code_sql(party, code);
  Result<QueryResult> found = co_await run_select(worker, std::move(sql), 1);
  if (!found.ok()) co_return std::move(found).error();
  // A query that ran but found no row is reported as an input error; a failed query keeps its own
  // error.
  if (found->rows.empty()) co_return ToolError::input(no_party_message(party, code));
  co_return Ok{};
}

}  // namespace tallyra
