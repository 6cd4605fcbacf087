#include "tools/read_tools.h"

#include "tools/account_ledger.h"
#include "tools/aging.h"
#include "tools/balance_sheet.h"
#include "tools/company_info.h"
#include "tools/describe_table.h"
#include "tools/gl_balances.h"
#include "tools/list_tables.h"
#include "tools/outstanding_invoices.h"
#include "tools/profit_and_loss.h"
#include "tools/run_query.h"
#include "tools/sales_summary.h"
#include "tools/search_items.h"
#include "tools/search_parties.h"
#include "tools/statement.h"

namespace tallyra {

ToolRegistry read_tools_router() {
  ToolRegistry registry;
  for (ToolRoute route :
       {account_ledger_route(), statement_route(), balance_sheet_route(), aging_route(),
        company_info_route(), list_tables_route(), describe_table_route(), run_query_route(),
        search_customers_route(), search_suppliers_route(), search_items_route(),
        outstanding_invoices_route(), gl_balances_route(), profit_and_loss_route(),
        sales_summary_route()}) {
    registry.add_route(std::move(route));
  }
  return registry;
}

}  // namespace tallyra
