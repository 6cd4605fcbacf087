/*
 * Collects the read-only tools into one ToolList for the server's registry, each entry built by
 * its own tool factory. The list holds fifteen declarations in the order written here, and both
 * party searches appear as separate tools.
 */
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

ToolList read_tools() {
  return {account_ledger_tool(),   statement_tool(),
          balance_sheet_tool(),    aging_tool(),
          company_info_tool(),     list_tables_tool(),
          describe_table_tool(),   run_query_tool(),
          search_customers_tool(), search_suppliers_tool(),
          search_items_tool(),     outstanding_invoices_tool(),
          gl_balances_tool(),      profit_and_loss_tool(),
          sales_summary_tool()};
}

}  // namespace tallyra
