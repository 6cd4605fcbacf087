/*
 * Gathers the three posting tool declarations into one list, customer first.
 */
#include "writes/posting_tools.h"

namespace tallyra {

ToolList posting_tools() {
  return {create_customer_tool(), create_sales_invoice_tool(), create_customer_payment_tool()};
}

}  // namespace tallyra
