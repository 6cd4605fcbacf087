// Large companies for benchmarks: the demo company's masters and two years of ordinary trading,
// as much of it as makes the requested number of ledger lines.
#include "sim/db/books.h"
#include "sim/db/calendar.h"
#include "sim/db/company_file.h"
#include "sim/db/database.h"
#include "sim/db/trading.h"

namespace tallyra::sim {

Status generate_large_company(const std::filesystem::path& file, std::size_t ledger_lines) {
  return create_company_file(
      file, Existing::kRefuse, [ledger_lines](SqlWriter& writer, std::int64_t& last_key) -> Status {
        const Day today = local_today();
        const Day start = add_days(today, -729);
        Books books(writer, demo_masters());
        books.write_masters(start);
        TradingPlan plan{start, today, 0, static_cast<std::int64_t>(ledger_lines), 7};
        Trading trading(books, plan);
        trading.run(nullptr);
        books.finish();
        last_key = books.last_key();
        return books.status();
      });
}

}  // namespace tallyra::sim
