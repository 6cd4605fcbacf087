// The posting tools create_customer, create_sales_invoice and create_customer_payment, which need
// the write permission.
#pragma once

#include "server/tool_declaration.h"

namespace tallyra {

DeclaredTool create_customer_tool();
DeclaredTool create_sales_invoice_tool();
DeclaredTool create_customer_payment_tool();

// The three posting tools, as one list for the server's registry.
ToolList posting_tools();

}  // namespace tallyra
