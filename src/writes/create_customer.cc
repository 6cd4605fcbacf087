/*
 * Registers the create_customer write tool. The coroutine refuses more than four address lines and
 * an out-of-bounds credit limit, and builds the caller naming from the upper-cased code. It then
 * hands a fill closure to run_write on the COM worker, which creates an AR_CUSTOMER record, and
 * returns the saved key fields or the error through posting_answer.
 */
#include <string>
#include <utility>

#include "server/mcp_server.h"
#include "server/tool_result.h"
#include "tallyr/money.h"
#include "text/unicode.h"
#include "writes/fills.h"
#include "writes/posting_answer.h"
#include "writes/posting_tools.h"
#include "writes/save_new.h"

namespace tallyra {
namespace {

constexpr const char* kCustomerDescription =
    "Create a customer (AR_CUSTOMER) with a billing address. code must be unique, e.g. "
    "'300-A0002'. credit_term must exist in TERMS (e.g. '30 Days').";
ToolFuture create_customer(CreateCustomerParams params, const McpServer& server) {
  // fill_new_customer writes one address line per field, ADDRESS1 onward, so only four lines have
  // a field to go to.
  if (params.address.size() > 4)
    co_return error_result(ToolError::input("address takes at most 4 lines"));
  if (params.credit_limit) {
    if (auto refused = amount_out_of_bounds("credit_limit", *params.credit_limit)) {
      co_return error_result(ToolError::input(*refused));
    }
  }
  // The code is upper-cased the same way fill_new_customer does it, so the naming's CODE matches
  // the saved record.
  const std::string code = text::to_upper(params.code);
  const std::string shown = shown_reference(code);
  CallerNaming naming{
      Json::object({{"CODE", code}}),
      {"customer " + shown, "look for it with search_customers (text " + shown + ")"}};
  // The naming is built before this point because this capture moves params into the closure,
  // leaving it unusable afterwards.
  FillFn fill = [params = std::move(params)](platform::ComObject& object) {
    return fill_new_customer(params, object);
  };
  WriteJob job =
      new_record_job("AR_CUSTOMER", CUSTOMER_KEY_FIELDS, std::move(fill), std::move(naming));
  Result<Json> reply = co_await run_write(server.com_worker(), std::move(job));
  co_return posting_answer(std::move(reply));
}

}  // namespace

DeclaredTool create_customer_tool() {
  return declare_tool<CreateCustomerParams>({.name = "create_customer",
                                             .description = kCustomerDescription,
                                             .annotations = {.read_only_hint = false,
                                                             .destructive_hint = false,
                                                             .idempotent_hint = false,
                                                             .open_world_hint = false},
                                             .permission = Permission::kWrite},
                                            create_customer);
}

}  // namespace tallyra
