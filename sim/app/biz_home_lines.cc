#include "sim/app/biz_home_lines.h"

#include <optional>

#include "sim/app/biz_defaults.h"
#include "sim/app/biz_lookup.h"
#include "sim/app/put_value.h"
#include "sim/app/sql_rows.h"

namespace tallyra::sim {

Result<std::vector<LedgerLine>> home_currency_lines(Database& database, BizRecord& record,
                                                    std::vector<LedgerLine>& lines,
                                                    const AppliedKnockOffs& applied) {
  const std::int64_t rate = document_rate(record.main());
  std::optional<std::vector<LedgerLine>> local = local_lines(lines, rate);
  if (!local) return ToolError::input("The document does not balance in the home currency.");
  // What the knock-offs leave on the party's account in the home currency, debit positive: the
  // documents they pay off were booked at their own rates.
  const std::int64_t side = record.type.party == PartySide::kSupplier ? -1 : 1;
  std::int64_t left = 0;
  for (const auto& [table, target, amount, doc_type] : applied) {
    auto booked = first_row(database, "SELECT CURRENCYRATE FROM " + table +
                                          " WHERE DOCKEY = " + std::to_string(target));
    const std::int64_t target_rate = booked ? units_of((*booked)[0].second, 8) : rate;
    left += side * (local_amount(amount, target_rate > 0 ? target_rate : rate) -
                    local_amount(amount, rate));
  }
  if (left == 0) return std::move(*local);
  const std::string party = text_of(record.main().get("CODE"));
  const std::string description = "Realised exchange difference";
  const std::int64_t gain = left < 0 ? -left : 0;
  const std::int64_t loss = left > 0 ? left : 0;
  lines.push_back({party, 0, 0, description});
  lines.push_back({kExchangeDifferenceAccount, 0, 0, description});
  local->push_back({party, gain, loss, description});
  local->push_back({kExchangeDifferenceAccount, loss, gain, description});
  return std::move(*local);
}

}  // namespace tallyra::sim
