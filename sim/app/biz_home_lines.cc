#include "sim/app/biz_home_lines.h"

#include <optional>

#include "sim/app/biz_defaults.h"
#include "sim/app/biz_lookup.h"
#include "sim/app/put_value.h"
#include "sim/app/sql_rows.h"
#include "sim/app/value_bounds.h"

namespace tallyra::sim {

Result<std::vector<LedgerLine>> home_currency_lines(Database& database, BizRecord& record,
                                                    std::vector<LedgerLine>& lines,
                                                    const AppliedKnockOffs& applied) {
  const std::int64_t rate = document_rate(record.main());
  // The lines of one account were added up, so what each comes to in the company's currency is
  // checked again, before it is converted.
  for (const LedgerLine& line : lines) {
    if (Status held = check_home_amount("LOCALDR", line.dr, rate); !held)
      return std::move(held).error();
    if (Status held = check_home_amount("LOCALCR", line.cr, rate); !held)
      return std::move(held).error();
  }
  std::optional<std::vector<LedgerLine>> local = local_lines(lines, rate);
  if (!local) return ToolError::input("The document does not balance in the home currency.");
  // The cent that rounding leaves over may still take a line past its column.
  for (const LedgerLine& line : *local) {
    if (!units_in_range(line.dr)) return out_of_range("LOCALDR", 2, sql_money(line.dr));
    if (!units_in_range(line.cr)) return out_of_range("LOCALCR", 2, sql_money(line.cr));
  }
  // What the knock-offs leave on the party's account in the home currency, debit positive: the
  // documents they pay off were booked at their own rates. Added up in 128 bits, never wrapped.
  __extension__ using Wide = __int128;
  const std::int64_t side = record.type.party == PartySide::kSupplier ? -1 : 1;
  Wide difference = 0;
  for (const auto& [table, target, amount, doc_type] : applied) {
    auto booked = first_row(database, "SELECT CURRENCYRATE FROM " + table +
                                          " WHERE DOCKEY = " + std::to_string(target));
    const std::int64_t target_rate = booked ? units_of((*booked)[0].second, 8) : rate;
    difference +=
        side * (static_cast<Wide>(local_amount(amount, target_rate > 0 ? target_rate : rate)) -
                local_amount(amount, rate));
  }
  if (difference > kMaxUnits || difference < -kMaxUnits) {
    return out_of_range("LOCALDR", 2, units_text(static_cast<long double>(difference), 2));
  }
  const auto left = static_cast<std::int64_t>(difference);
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
