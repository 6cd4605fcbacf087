/*
 * Reads one record for export through the logged-in application: the company profile by a query,
 * then the record's business object, opened, read section by section and closed, then two queries
 * that fill in the header's party and payment method. Each step passes the first error up
 * unchanged and stops there.
 */
#include "export/fetch_document.h"

#include <string>
#include <utility>

#include "export/document_title.h"
#include "export/page_text.h"
#include "records/open_record.h"
#include "records/record_types.h"
#include "tallyr/business_object.h"
#include "tallyr/dataset.h"
#include "tallyr/profile_fields.h"
#include "tallyr/select.h"
#include "text/sql_quote.h"

namespace tallyra {
namespace {

// The rows of the open object's section `name`.
Result<std::vector<Json>> section_rows(platform::ComObject& object, std::string_view name) {
  Result<platform::ComRef> section = find_section(object, name);
  if (!section) return std::move(section).error();
  return dataset_rows(**section);
}

bool has_name(const std::vector<std::string>& names, std::string_view name) {
  for (const std::string& each : names) {
    if (each == name) return true;  // exact: a section differing in case is another section
  }
  return false;
}

// Step by step over the open business object; the caller closes it.
Status read_sections(platform::ComObject& object, ExportDocument& document) {
  // Only the first row of MainDataSet becomes the header, and with no rows the header keeps its
  // default. The other two sections are read only when list_datasets names them, so a record type
  // without lines or knock-offs is not an error.
  Result<std::vector<Json>> header = section_rows(object, "MainDataSet");
  if (!header) return std::move(header).error();
  if (!header->empty()) document.header = std::move(header->front());
  Result<std::vector<std::string>> names = list_datasets(object);
  if (!names) return std::move(names).error();
  if (has_name(*names, "cdsDocDetail")) {
    Result<std::vector<Json>> lines = section_rows(object, "cdsDocDetail");
    if (!lines) return std::move(lines).error();
    document.lines = std::move(*lines);
  }
  if (has_name(*names, "cdsKnockOff")) {
    Result<std::vector<Json>> rows = section_rows(object, "cdsKnockOff");
    if (!rows) return std::move(rows).error();
    document.knock_offs = keep_knocked_off_rows(std::move(*rows));
  }
  return Ok{};
}

// Adds the party's name and address from its master record where the header has no such key.
Status fill_party(platform::ComObject& app, Json& header) {
  // value_text trims, so a blank CODE counts as none. A header that already has a COMPANYNAME is
  // left alone, and no query runs.
  const std::string code = value_text(header, "CODE");
  if (code.empty() || !value_text(header, "COMPANYNAME").empty()) return Ok{};
  Result<QueryResult> found = execute_select(app, party_sql(code), 1);
  if (!found) return std::move(found).error();
  if (found->rows.empty()) return Ok{};
  const Json& row = found->rows.front();
  // Only keys the header lacks are added, and a key the found row lacks is added as null. With
  // CODE C1 and an ADDRESS1 already present, the other four keys come from C1's row.
  for (const char* key : {"COMPANYNAME", "ADDRESS1", "ADDRESS2", "ADDRESS3", "ADDRESS4"}) {
    if (header.contains(key)) continue;
    const auto it = row.find(key);
    header[key] = it == row.end() ? Json(nullptr) : *it;
  }
  return Ok{};
}

// PAYMENTMETHOD, an account code, becomes "{account description} ({code})" in its place.
Status describe_payment_method(platform::ComObject& app, Json& header) {
  // With PAYMENTMETHOD 310-000 and an account described as Cash, the header gets "Cash (310-000)".
  // No account, or a description that is not text, leaves the code as it was.
  const std::string method = value_text(header, "PAYMENTMETHOD");
  if (method.empty()) return Ok{};
  Result<QueryResult> found = execute_select(
      app, "SELECT FIRST 1 DESCRIPTION FROM GL_ACC WHERE CODE = " + text::quote_sql(method), 1);
  if (!found) return std::move(found).error();
  if (found->rows.empty()) return Ok{};
  const auto it = found->rows.front().find("DESCRIPTION");
  if (it == found->rows.front().end() || !it->is_string()) return Ok{};
  header["PAYMENTMETHOD"] = it->get<std::string>() + " (" + method + ")";
  return Ok{};
}

}  // namespace

std::string profile_sql() {
  std::string sql = "SELECT FIRST 1 ";
  for (std::size_t i = 0; i < PROFILE_FIELDS.size(); ++i) {
    if (i > 0) sql += ", ";
    sql += PROFILE_FIELDS[i];
  }
  return sql + " FROM SY_PROFILE";
}

// The code is quoted once and used in both halves, customers' table then suppliers'. The left
// joins keep a party without a branch row, and its addresses are then null.
std::string party_sql(std::string_view code) {
  const std::string quoted = text::quote_sql(code);
  const std::string gap(18, ' ');
  return "SELECT FIRST 1 p.COMPANYNAME, b.ADDRESS1, b.ADDRESS2, b.ADDRESS3, b.ADDRESS4 FROM "
         "AR_CUSTOMER p" +
         gap + "LEFT JOIN AR_CUSTOMERBRANCH b ON b.CODE = p.CODE WHERE p.CODE = " + quoted +
         " UNION ALL" + gap +
         "SELECT FIRST 1 p.COMPANYNAME, b.ADDRESS1, b.ADDRESS2, b.ADDRESS3, b.ADDRESS4 FROM "
         "AP_SUPPLIER p" +
         gap + "LEFT JOIN AP_SUPPLIERBRANCH b ON b.CODE = p.CODE WHERE p.CODE = " + quoted;
}

// Only the boolean true keeps a row, so 1 or a text such as "T" drops it. Kept rows are moved, not
// copied.
std::vector<Json> keep_knocked_off_rows(std::vector<Json> rows) {
  std::vector<Json> kept;
  for (Json& row : rows) {
    const auto it = row.find("KNOCKOFF");
    if (it != row.end() && it->is_boolean() && it->get<bool>()) kept.push_back(std::move(row));
  }
  return kept;
}

Result<ExportDocument> fetch_export_document(platform::ComObject& app, std::string_view record_type,
                                             std::string_view doc_no) {
  // An unknown record type fails before any query runs.
  Result<const RecordType*> type = find_record_type(record_type);
  if (!type) return std::move(type).error();
  ExportDocument document;
  Result<QueryResult> profile = execute_select(app, profile_sql(), 1);
  if (!profile) return std::move(profile).error();
  if (!profile->rows.empty()) document.profile = std::move(profile->rows.front());

  Result<platform::ComRef> object = open_record(app, **type, doc_no);
  if (!object) return std::move(object).error();
  // The object is closed on both paths and its reference dropped before an error from reading is
  // returned, so no failed export leaves it open.
  Status read = read_sections(**object, document);
  if (read) {
    close_quietly(**object);
  } else {
    cancel_and_close(**object);
  }
  object->reset();
  if (!read) return std::move(read).error();
  document.title = std::string(document_title(**type));

  // Party and payment method are filled only after the object is closed, and an error from either
  // lookup fails the whole reading.
  if (Status party = fill_party(app, document.header); !party) return std::move(party).error();
  if (Status method = describe_payment_method(app, document.header); !method) {
    return std::move(method).error();
  }
  return document;
}

}  // namespace tallyra
