/*
 * Builds the registry of the three posting tool routes and gives each posting parameter type an
 * input schema titled with that type's name.
 */
#include "writes/writes_router.h"

#include <utility>

#include "params/params.h"
#include "server/route.h"
#include "writes/posting_params.h"

namespace tallyra {

template <typename P>
std::shared_ptr<const Json> titled_input_schema() {
  // The function-local static is built on the first call for each P and the same pointer is
  // returned afterwards; the three explicit instantiations below provide it for the posting
  // parameter types.
  static const std::shared_ptr<const Json> schema = [] {
    Json titled = *input_schema_of<P>();
    titled["title"] = params::schema_name<P>();
    return std::make_shared<const Json>(std::move(titled));
  }();
  return schema;
}

template std::shared_ptr<const Json> titled_input_schema<CreateCustomerParams>();
template std::shared_ptr<const Json> titled_input_schema<CreateInvoiceParams>();
template std::shared_ptr<const Json> titled_input_schema<CreatePaymentParams>();

ToolRegistry writes_router() {
  ToolRegistry router;
  router.add_route(create_customer_route());
  router.add_route(create_sales_invoice_route());
  router.add_route(create_customer_payment_route());
  return router;
}

}  // namespace tallyra
