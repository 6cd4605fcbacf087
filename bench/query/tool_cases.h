// The report tools the query benchmark measures besides run_query, each with its arguments and the
// SELECT statements the tool runs for them, built by the tools' own SQL builders.
#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace tallyra::bench {

// One SELECT of a tool and the row limit the tool reads it with.
struct ToolStatement {
  std::string sql;
  std::uint32_t limit = 0;
  // The index of an earlier statement: this one runs only when that one was cut at its limit
  // (the tools then sum over every row in a second statement). -1: it always runs.
  int when_truncated = -1;
};

struct ToolCase {
  std::string tool;         // e.g. "profit_and_loss"
  std::string description;  // the arguments in words, for the report
  nlohmann::ordered_json arguments;
  std::vector<ToolStatement> statements;  // in the order the tool runs them
};

// The dates and the code the cases use.
struct ToolCaseInputs {
  int last_full_year = 0;   // profit_and_loss covers this calendar year
  std::string today;        // YYYY-MM-DD: balance_sheet's as_at, aging's and the ledger's end
  std::string ledger_code;  // account_ledger's account_code
  std::uint32_t ledger_rows = 500;
};

// profit_and_loss, balance_sheet, aging (customers) and account_ledger, in this order.
std::vector<ToolCase> tool_cases(const ToolCaseInputs& inputs);

}  // namespace tallyra::bench
