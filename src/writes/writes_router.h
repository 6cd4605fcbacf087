// The posting tools create_customer, create_sales_invoice and create_customer_payment, offered
// only when writing is allowed.
#pragma once

#include <memory>

#include "common/json.h"
#include "server/tool_registry.h"

namespace tallyra {

// The input schema of a posting tool's parameter type: the generated schema with the type's name
// as its "title" (after "$schema"), made once per type and shared.
template <typename P>
std::shared_ptr<const Json> titled_input_schema();

ToolRoute create_customer_route();
ToolRoute create_sales_invoice_route();
ToolRoute create_customer_payment_route();

// The three posting tools, in the order create_customer, create_sales_invoice,
// create_customer_payment.
ToolRegistry writes_router();

}  // namespace tallyra
