/*
 * Fills a new customer object between its creation and its save: the header fields go into
 * MainDataSet, then the billing address into cdsBranch. Each set and call stops at the first
 * failure and returns it. The branch section either gets a new row or, when the new object already
 * holds one, has its first row edited. In both cases the row is posted.
 */
#include <cstdint>
#include <string>
#include <utility>

#include "tallyr/dataset.h"
#include "tallyr/member_calls.h"
#include "text/unicode.h"
#include "writes/fills.h"

namespace tallyra {
namespace {

Status fill_branch(const CreateCustomerParams& params, platform::ComObject& branch) {
  Result<std::int32_t> rows = get_i32(branch, "RecordCount");
  if (!rows) return std::move(rows).error();
  // A count below one means no branch row exists yet, so one is appended as the billing branch.
  // Otherwise the first existing row is put into edit mode rather than a second row being added.
  if (*rows < 1) {
    if (Status done = call_method(branch, "Append"); !done) return done;
    if (Status done = set_field_text(branch, "BRANCHTYPE", "B"); !done) return done;
    if (Status done = set_field_text(branch, "BRANCHNAME", "BILLING"); !done) return done;
  } else {
    if (Status done = call_method(branch, "First"); !done) return done;
    if (Status done = call_method(branch, "Edit"); !done) return done;
  }
  // Line i goes to ADDRESS(i+1), so two lines fill ADDRESS1 and ADDRESS2 and no other ADDRESS
  // field is set.
  for (std::size_t i = 0; i < params.address.size(); ++i) {
    const std::string field = "ADDRESS" + std::to_string(i + 1);
    if (Status done = set_field_text(branch, field, params.address[i]); !done) return done;
  }
  const std::pair<const char*, const std::string*> texts[] = {
      {"POSTCODE", &params.postcode}, {"CITY", &params.city},   {"STATE", &params.state},
      {"PHONE1", &params.phone},      {"EMAIL", &params.email}, {"ATTENTION", &params.attention}};
  for (const auto& [field, value] : texts) {
    if (Status done = set_field_text(branch, field, *value); !done) return done;
  }
  return call_method(branch, "Post");
}

}  // namespace

Status fill_new_customer(const CreateCustomerParams& params, platform::ComObject& customer) {
  Result<platform::ComRef> main = find_dataset(customer, "MainDataSet");
  if (!main) return std::move(main).error();
  if (Status done = set_field_text(**main, "CODE", text::to_upper(params.code)); !done) return done;
  if (Status done = set_field_text(**main, "COMPANYNAME", params.company_name); !done) return done;
  if (Status done = set_field_text(**main, "CREDITTERM", params.credit_term); !done) return done;
  // CREDITLIMIT is only written when a limit was given.
  if (params.credit_limit) {
    Status done = set_field(**main, "CREDITLIMIT", platform::Variant::r8(*params.credit_limit));
    if (!done) return done;
  }
  const std::pair<const char*, const std::string*> texts[] = {
      {"AREA", &params.area}, {"AGENT", &params.agent}, {"BRN", &params.brn}, {"TIN", &params.tin}};
  for (const auto& [field, value] : texts) {
    if (Status done = set_field_text(**main, field, *value); !done) return done;
  }
  Result<platform::ComRef> branch = find_dataset(customer, "cdsBranch");
  if (!branch) return std::move(branch).error();
  return fill_branch(params, **branch);
}

}  // namespace tallyra
