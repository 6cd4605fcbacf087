// Parameter types declared the way the tool modules declare theirs, for the params tests.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "common/json.h"
#include "params/params.h"

namespace tallyra::params_test {

namespace params = tallyra::params;

enum class Party { kCustomer, kSupplier };
inline auto declare(params::Type<Party>) {
  return params::enumeration<Party>(
      "Party", {{Party::kCustomer, "customer"}, {Party::kSupplier, "supplier"}});
}

enum class GroupBy { kCustomer, kMonth, kItem };
inline auto declare(params::Type<GroupBy>) {
  return params::enumeration<GroupBy>(
      "GroupBy",
      {{GroupBy::kCustomer, "customer"}, {GroupBy::kMonth, "month"}, {GroupBy::kItem, "item"}});
}

struct StatementParams {
  Party party = Party::kCustomer;
  std::string code;
  std::string date_from;
  std::string date_to;
};
inline auto declare(params::Type<StatementParams>) {
  using P = StatementParams;
  return params::record<P>(
      "StatementParams", params::required("party", &P::party).describe("customer or supplier."),
      params::required("code", &P::code).describe("Customer or supplier code, e.g. 300-A0001."),
      params::with_default("date_from", &P::date_from)
          .describe("YYYY-MM-DD, optional. Earlier movements become the brought-forward balance."),
      params::with_default("date_to", &P::date_to)
          .describe("YYYY-MM-DD, optional; defaults to today."));
}

struct AgingParams {
  Party party = Party::kCustomer;
  std::string as_at;
  std::string code;
};
inline auto declare(params::Type<AgingParams>) {
  using P = AgingParams;
  return params::record<P>(
      "AgingParams",
      params::required("party", &P::party)
          .describe("customer (money owed to you) or supplier (money you owe)."),
      params::with_default("as_at", &P::as_at).describe("YYYY-MM-DD; defaults to today."),
      params::with_default("code", &P::code)
          .describe("Only this customer/supplier code (optional)."));
}

struct OutstandingParams {
  std::string customer_code;
  std::string as_of;
  bool overdue_only = false;
  std::uint64_t max_rows = 200;
};
inline auto declare(params::Type<OutstandingParams>) {
  using P = OutstandingParams;
  return params::record<P>(
      "OutstandingParams",
      params::with_default("customer_code", &P::customer_code)
          .describe("Only this customer code (optional)."),
      params::with_default("as_of", &P::as_of)
          .describe("YYYY-MM-DD; defaults to today. Drives the overdue calculation."),
      params::with_default("overdue_only", &P::overdue_only),
      params::with_default("max_rows", &P::max_rows));
}

struct RunQueryParams {
  std::string sql;
  std::uint64_t max_rows = 200;
};
inline auto declare(params::Type<RunQueryParams>) {
  using P = RunQueryParams;
  return params::record<P>(
      "RunQueryParams",
      params::required("sql", &P::sql).describe("A single Firebird SELECT statement."),
      params::with_default("max_rows", &P::max_rows));
}

// An enumeration whose absent value is not shown as a default.
struct SalesSummaryParams {
  std::string date_from;
  std::string date_to;
  GroupBy group_by = GroupBy::kCustomer;
  std::uint64_t max_rows = 100;
};
inline auto declare(params::Type<SalesSummaryParams>) {
  using P = SalesSummaryParams;
  return params::record<P>(
      "SalesSummaryParams", params::required("date_from", &P::date_from).describe("YYYY-MM-DD"),
      params::required("date_to", &P::date_to).describe("YYYY-MM-DD"),
      params::optional("group_by", &P::group_by), params::with_default("max_rows", &P::max_rows));
}

// Nested records, read from objects or arrays, referred to under "$defs".
struct KnockOffItem {
  std::string doc_no;
  double amount = 0;
  std::optional<std::string> doc_type;
};
inline auto declare(params::Type<KnockOffItem>) {
  using P = KnockOffItem;
  return params::record<P>(
      "KnockOffItem",
      params::required("doc_no", &P::doc_no)
          .describe("Document number to knock off, e.g. IV-00012."),
      params::required("amount", &P::amount),
      params::with_default("doc_type", &P::doc_type)
          .describe("Optional document type in the knock-off list (IV, DN, CN, ...) when numbers "
                    "clash."));
}

struct CopyFrom {
  std::string record_type;
  std::string doc_no;
};
inline auto declare(params::Type<CopyFrom>) {
  using P = CopyFrom;
  return params::record<P>(
      "CopyFrom",
      params::required("record_type", &P::record_type)
          .describe("Record type of the source document, e.g. SL_QT, SL_SO, SL_DO, PH_PO, PH_GR."),
      params::required("doc_no", &P::doc_no).describe("Source document number."));
}

struct CreateRecordParams {
  std::string record_type;
  Json fields = Json::object();
  std::vector<Json> lines;
  std::vector<KnockOffItem> knock_off;
  Json other_sections = Json::object();
  bool preview = false;
  std::optional<CopyFrom> copy_from;
};
inline auto declare(params::Type<CreateRecordParams>) {
  using P = CreateRecordParams;
  return params::record<P>(
      "CreateRecordParams", params::required("record_type", &P::record_type).describe("Type code."),
      params::required("fields", &P::fields).describe("Main record fields by name."),
      params::with_default("lines", &P::lines).describe("Line items."),
      params::optional("knock_off", &P::knock_off).describe("Documents to knock off."),
      params::with_default("other_sections", &P::other_sections).describe("Other sections."),
      params::with_default("preview", &P::preview).describe("Preview only."),
      params::optional("copy_from", &P::copy_from).describe("Copy from a document."));
}

struct UpdateRecordParams {
  std::string record_type;
  std::string reference;
  Json fields = Json::object();
  std::optional<std::vector<Json>> replace_lines;
};
inline auto declare(params::Type<UpdateRecordParams>) {
  using P = UpdateRecordParams;
  return params::record<P>(
      "UpdateRecordParams", params::required("record_type", &P::record_type),
      params::required("reference", &P::reference).describe("Document number or code."),
      params::with_default("fields", &P::fields).describe("Fields to change."),
      params::with_default("replace_lines", &P::replace_lines).describe("New lines."));
}

struct InvoiceLine {
  std::string description;
  double qty = 1.0;
  double unit_price = 0;
  std::string item_code;
  std::string account;
  std::string tax;
  std::string uom;
};
inline auto declare(params::Type<InvoiceLine>) {
  using P = InvoiceLine;
  return params::record<P>(
      "InvoiceLine", params::required("description", &P::description),
      params::with_default("qty", &P::qty), params::required("unit_price", &P::unit_price),
      params::with_default("item_code", &P::item_code).describe("Stock item code."),
      params::with_default("account", &P::account), params::with_default("tax", &P::tax),
      params::with_default("uom", &P::uom));
}

struct CreateInvoiceParams {
  std::string customer_code;
  std::string doc_date;
  std::vector<InvoiceLine> lines;
  std::string description = "Sales";
};
inline auto declare(params::Type<CreateInvoiceParams>) {
  using P = CreateInvoiceParams;
  return params::record<P>(
      "CreateInvoiceParams", params::required("customer_code", &P::customer_code),
      params::required("doc_date", &P::doc_date).describe("YYYY-MM-DD"),
      params::required("lines", &P::lines), params::with_default("description", &P::description));
}

struct CreateCustomerParams {
  std::string code;
  std::optional<double> credit_limit;
  std::vector<std::string> address;
};
inline auto declare(params::Type<CreateCustomerParams>) {
  using P = CreateCustomerParams;
  return params::record<P>(
      "CreateCustomerParams",
      params::required("code", &P::code).describe("Unique customer code, e.g. '300-A0002'."),
      params::with_default("credit_limit", &P::credit_limit),
      params::with_default("address", &P::address).describe("Up to 4 address lines."));
}

// Signed integers, and a record nested two levels deep (its definitions come in first-use order).
struct Offset {
  std::int64_t days = -1;
};
inline auto declare(params::Type<Offset>) {
  return params::record<Offset>("Offset", params::with_default("days", &Offset::days));
}

struct Window {
  Offset start;
  std::optional<Party> party;
};
inline auto declare(params::Type<Window>) {
  return params::record<Window>("Window", params::required("start", &Window::start),
                                params::optional("party", &Window::party));
}

struct PlanParams {
  std::vector<Window> windows;
  Offset shift;
  GroupBy group_by = GroupBy::kMonth;
};
inline auto declare(params::Type<PlanParams>) {
  using P = PlanParams;
  return params::record<P>("PlanParams", params::required("windows", &P::windows),
                           params::with_default("shift", &P::shift),
                           params::with_default("group_by", &P::group_by));
}

}  // namespace tallyra::params_test
