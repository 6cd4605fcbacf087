/*
 * Reads the company name by asking the application's database manager for a dataset over
 * SY_PROFILE, moving to its first row and taking the COMPANYNAME field's Value as trimmed text.
 * Any failing call ends the read with that call's error, and each intermediate object is released
 * as soon as the next one has been obtained.
 */
#include "cli/company_name.h"

#include <utility>

#include "tallyr/member_calls.h"
#include "tallyr/variant_json.h"
#include "text/unicode.h"

namespace tallyra::cli {
namespace {

constexpr std::string_view kCompanyQuery = "SELECT FIRST 1 COMPANYNAME FROM SY_PROFILE";
constexpr std::string_view kCompanyField = "COMPANYNAME";

// The open dataset of the company query. The query's argument and the database manager are
// released when this returns, whatever the outcome.
Result<platform::ComRef> open_company_query(platform::ComObject& app) {
  auto manager = get_object(app, "DBManager");
  if (!manager.ok()) return std::move(manager).error();
  std::vector<platform::Variant> args = {platform::Variant::bstr_utf8(kCompanyQuery)};
  auto dataset = get_object(**manager, "NewDataSet", args);
  // Clearing the arguments frees the query text before the manager itself is released.
  args.clear();
  manager->reset();
  return dataset;
}

}  // namespace

Result<std::string> read_company_name(platform::ComObject& app) {
  auto dataset = open_company_query(app);
  if (!dataset.ok()) return std::move(dataset).error();
  if (auto first = invoke(**dataset, "First", platform::kDispatchMethodOrGet); !first.ok()) {
    return std::move(first).error();
  }
  auto field = get_object(**dataset, "FindField", {platform::Variant::bstr_utf8(kCompanyField)});
  if (!field.ok()) return std::move(field).error();
  auto value = invoke(**field, "Value", platform::kDispatchMethodOrGet);
  // The field is released before the error check, so it goes on both paths.
  field->reset();
  if (!value.ok()) return std::move(value).error();
  return std::string(text::trim(variant_to_text(std::move(*value))));
}

}  // namespace tallyra::cli
