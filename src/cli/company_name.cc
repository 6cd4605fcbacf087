#include "cli/company_name.h"

#include <utility>

#include "tallyr/member_calls.h"
#include "tallyr/variant_json.h"
#include "text/unicode.h"

namespace tallyra::cli {
namespace {

constexpr std::string_view kCompanyQuery = "SELECT FIRST 1 COMPANYNAME FROM SY_PROFILE";
constexpr std::string_view kCompanyField = "COMPANYNAME";

// The open dataset of the company query, or nothing. The query's argument and the database
// manager are released when this returns, whatever the outcome.
platform::ComRef open_company_query(platform::ComObject& app) {
  auto manager = get_object_opt(app, "DBManager");
  if (!manager.ok() || !*manager) return nullptr;
  std::vector<platform::Variant> args = {platform::Variant::bstr_utf8(kCompanyQuery)};
  auto dataset = get_object_opt(**manager, "NewDataSet", args);
  args.clear();
  manager->reset();
  if (!dataset.ok()) return nullptr;
  return std::move(*dataset);
}

}  // namespace

std::string read_company_name(platform::ComObject& app) {
  platform::ComRef dataset = open_company_query(app);
  if (!dataset) return "";
  if (!invoke(*dataset, "First", platform::kDispatchMethodOrGet).ok()) return "";
  auto field = get_object_opt(*dataset, "FindField", {platform::Variant::bstr_utf8(kCompanyField)});
  if (!field.ok() || !*field) return "";
  auto value = invoke(**field, "Value", platform::kDispatchMethodOrGet);
  field->reset();
  if (!value.ok()) return "";
  return std::string(text::trim(variant_to_text(std::move(*value))));
}

}  // namespace tallyra::cli
