#include <string>
#include <utility>

#include "server/mcp_server.h"
#include "server/tool_result.h"
#include "tallyr/run_on_com_thread.h"
#include "text/unicode.h"
#include "writes/fills.h"
#include "writes/posting_route.h"
#include "writes/save_new.h"

namespace tallyra {
namespace {

constexpr const char* kCustomerDescription =
    "Create a customer (AR_CUSTOMER) with a billing address. code must be unique, e.g. "
    "'300-A0002'. credit_term must exist in TERMS (e.g. '30 Days').";
ToolFuture create_customer(CreateCustomerParams params, const McpServer& server) {
  if (params.address.size() > 4) co_return text_error_result("address takes at most 4 lines");
  auto job = [params = std::move(params)](AppSlot& slot) {
    const std::string code = text::to_upper(params.code);
    const StoredCheck check{"customer " + code,
                            "look for it with search_customers (text " + code + ")"};
    const FillFn fill = [&](platform::ComObject& object) {
      return fill_new_customer(params, object);
    };
    return run_new_record_job(slot, "AR_CUSTOMER", CUSTOMER_KEY_FIELDS, fill, check);
  };
  Result<Json> reply = co_await run_write_on_com_thread(server.com_worker(), std::move(job));
  co_return posting_answer(std::move(reply));
}

}  // namespace

ToolRoute create_customer_route() {
  return posting_route<CreateCustomerParams>("create_customer", kCustomerDescription,
                                             create_customer);
}

}  // namespace tallyra
