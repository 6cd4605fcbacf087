/*
 * Fills a newly created business object from a create request and then either previews it or saves
 * it. build_record calls New, builds a working copy of the header fields with defaults, writes it
 * to MainDataSet, and then adds rows in a fixed order: copied lines, given lines, other sections,
 * knock-off marks. The first failing step returns its error at once. A preview reads the header
 * and detail fields named in two fixed lists, sums the line tax and cancels documents afterwards.
 * Otherwise commit_and_read saves, answers with record_summary, and falls back to readable_header.
 */
#include "records/build_record.h"

#include <algorithm>
#include <array>
#include <string>
#include <utility>

#include "records/open_record.h"
#include "records/write_fields.h"
#include "tallyr/dataset.h"
#include "tallyr/knock_off.h"
#include "tallyr/member_calls.h"
#include "tallyr/money.h"
#include "tallyr/select.h"
#include "text/sql_quote.h"
#include "text/unicode.h"

namespace tallyra {
namespace {

// Fields that copy_lines never takes from a source line: the keys and link fields it sets itself
// (SEQ, DTLKEY, FROMDOCTYPE, FROMDOCKEY, FROMDTLKEY), plus amount, tax, quantity and
// local-currency figures. Names are matched exactly, case included.
constexpr std::array<std::string_view, 20> kNotCopied = {
    "SEQ",        "DTLKEY",       "DOCKEY",          "FROMDOCTYPE",   "FROMDOCKEY",
    "FROMDTLKEY", "TRANSFERABLE", "CHANGED",         "AMOUNT",        "LOCALAMOUNT",
    "TAXAMT",     "LOCALTAXAMT",  "TAXABLEAMT",      "AmountWithTax", "LocalAmountWithTax",
    "SQTY",       "SUOMQTY",      "EXEMPTED_TAXAMT", "LOCALDR",       "LOCALCR"};

// Header fields that read_preview returns. kept_fields filters the dataset's own field list, so a
// name missing from MainDataSet simply drops out.
constexpr std::array<std::string_view, 11> kPreviewHeader = {
    "DOCNO",       "CODE",          "COMPANYNAME", "DOCDATE",     "TERMS",       "CURRENCYCODE",
    "DESCRIPTION", "PAYMENTMETHOD", "DOCAMT",      "LOCALDOCAMT", "UNAPPLIEDAMT"};

// Line fields that read_preview returns. total_tax is summed from TAXAMT in rows read with only
// these fields, so it depends on TAXAMT staying listed.
constexpr std::array<std::string_view, 16> kPreviewLine = {
    "ITEMCODE", "CODE", "ACCOUNT", "DESCRIPTION", "QTY",    "UOM", "UNITPRICE", "UNITCOST",
    "DISC",     "TAX",  "TAXRATE", "TAXAMT",      "AMOUNT", "DR",  "CR",        "LOCALAMOUNT"};

// Linear search with exact, case-sensitive comparison.
template <std::size_t N>
bool listed(const std::array<std::string_view, N>& names, std::string_view name) {
  return std::find(names.begin(), names.end(), name) != names.end();
}

// The first key of `object` that matches `name` without regard to ASCII case.
const Json* matching(const Json& object, std::string_view name) {
  // Keys are visited in the Json object's iteration order. When both "docno" and "DOCNO" are
  // present, the one reached first is returned.
  for (const auto& [key, value] : object.items()) {
    if (same_ascii_name(key, name)) return &value;
  }
  // No key matches in any letter case. Callers treat this as "not given" and may add a default.
  return nullptr;
}

// Exact, case-sensitive match against the dataset's field names, unlike matching.
bool has_field(const std::vector<FieldInfo>& fields, std::string_view name) {
  return std::any_of(fields.begin(), fields.end(),
                     [&](const FieldInfo& field) { return field.name == name; });
}

// Adds only what the request left out, and only for fields the main dataset has. DOCNO becomes
// "<<New>>", and POSTDATE and TAXDATE take DOCDATE's value. A key already given in any letter case
// is left alone. Without a DOCDATE, no date default is added.
Status document_defaults(platform::ComObject& main, Json& working) {
  Result<std::vector<FieldInfo>> fields = list_fields(main);
  if (!fields) return std::move(fields).error();
  if (has_field(*fields, "DOCNO") && matching(working, "DOCNO") == nullptr) {
    working["DOCNO"] = "<<New>>";
  }
  if (const Json* date = matching(working, "DOCDATE")) {
    // A copy, so the writes below never read through a pointer into the object they are changing.
    const Json copy = *date;
    for (const char* name : {"POSTDATE", "TAXDATE"}) {
      if (has_field(*fields, name) && matching(working, name) == nullptr) working[name] = copy;
    }
  }
  return Ok{};
}

// SPECIALACCTYPE defaults to "". The parent code comes from a string PARENT. Otherwise it comes
// from a string ACCTYPE in upper case between underscores, so ACCTYPE "bk" looks up "_BK_". The
// code's GL_ACC DOCKEY then replaces PARENT. A PARENT that is not a string returns early and is
// left as given.
Status account_defaults(platform::ComObject& app, Json& working) {
  if (matching(working, "SPECIALACCTYPE") == nullptr) working["SPECIALACCTYPE"] = "";
  std::optional<std::string> parent;
  if (const Json* given = matching(working, "PARENT")) {
    if (!given->is_string()) return Ok{};
    parent = given->get<std::string>();
  } else if (const Json* type = matching(working, "ACCTYPE"); type && type->is_string()) {
    parent = "_" + text::to_upper(type->get<std::string>()) + "_";
  }
  // Neither a string PARENT nor a string ACCTYPE: PARENT stays unset.
  if (!parent) return Ok{};
  // The code goes through quote_sql before it enters the statement text.
  Result<QueryResult> found =
      execute_select(app, "SELECT DOCKEY FROM GL_ACC WHERE CODE = " + text::quote_sql(*parent), 1);
  if (!found) return std::move(found).error();
  // No row, or a row without DOCKEY, is an input error naming the code that was looked up.
  if (found->rows.empty() || !found->rows.front().contains("DOCKEY")) {
    return ToolError::input("Parent account " + *parent + " not found");
  }
  Json key = found->rows.front()["DOCKEY"];
  // Rebuilds working without any key spelled like PARENT in any case. This keeps a lowercase
  // "parent" holding the code from being written next to the new "PARENT" that holds the DOCKEY.
  Json kept = Json::object();
  for (auto& [k, v] : working.items()) {
    if (!same_ascii_name(k, "PARENT")) kept[k] = v;
  }
  kept["PARENT"] = std::move(key);
  working = std::move(kept);
  return Ok{};
}

// Appends one detail row per source line. It refuses record types whose cdsDocDetail has no
// FROMDOCTYPE field. SEQ counts in thousands: three source lines get 1000, 2000 and 3000.
// FROMDTLKEY is null when the source line has no DTLKEY.
Status copy_lines(platform::ComObject& object, const CopySource& copy) {
  Result<platform::ComRef> detail = find_section(object, "cdsDocDetail");
  if (!detail) return std::move(detail).error();
  Result<std::vector<FieldInfo>> fields = list_fields(**detail);
  if (!fields) return std::move(fields).error();
  if (!has_field(*fields, "FROMDOCTYPE")) {
    return ToolError::input("This record type can't be created from another document");
  }
  std::int64_t n = 0;
  for (const Json& source : copy.source_lines) {
    ++n;
    Json line = Json::object();
    for (const auto& [name, value] : source.items()) {
      if (is_not_copied_field(name)) continue;
      const auto target = std::find_if(fields->begin(), fields->end(),
                                       [&](const FieldInfo& f) { return f.name == name; });
      // Skipped: fields the detail dataset lacks (exact name), and fields of data type 15, 16 or
      // 29.
      if (target == fields->end() || target->data_type == 15 || target->data_type == 16 ||
          target->data_type == 29) {
        continue;
      }
      line[name] = value;
    }
    line["SEQ"] = 1000 * n;
    line["FROMDOCTYPE"] = copy.from_doc_type;
    line["FROMDOCKEY"] = copy.source_dockey;
    const auto dtl = source.find("DTLKEY");
    line["FROMDTLKEY"] = dtl == source.end() ? Json(nullptr) : *dtl;
    // Per row, Append opens it, write_fields fills it and Post stores it. A write failure is
    // reported with the 1-based line number, and no later line is copied.
    if (Status append = call_method(**detail, "Append"); !append) return append;
    if (Status written = write_fields(**detail, line); !written) {
      return ToolError::input("copied line " + std::to_string(n) + ": " + written.error().text());
    }
    if (Status post = call_method(**detail, "Post"); !post) return post;
  }
  return Ok{};
}

// Each value must be a list. If the section already has rows, the first given row overwrites the
// first existing one through First, Edit and Post, and the rest are appended. For example, three
// rows given to a section with one row edit that row and append two. With no existing rows, all
// three are appended.
Status other_sections(platform::ComObject& object, const Json& sections) {
  for (const auto& [name, value] : sections.items()) {
    if (!value.is_array()) return ToolError::input(name + " must be a list of rows");
    Result<std::vector<Json>> rows = section_rows(name, value);
    if (!rows) return std::move(rows).error();
    Result<platform::ComRef> section = find_section(object, name);
    if (!section) return std::move(section).error();
    Result<std::int32_t> count = get_i32(**section, "RecordCount");
    if (!count) return std::move(count).error();
    std::vector<Json> appended = std::move(*rows);
    if (*count > 0 && !appended.empty()) {
      if (Status first = call_method(**section, "First"); !first) return first;
      if (Status edit = call_method(**section, "Edit"); !edit) return edit;
      if (Status written = write_fields(**section, appended.front()); !written) return written;
      if (Status post = call_method(**section, "Post"); !post) return post;
      appended.erase(appended.begin());
    }
    if (Status added = append_rows(object, name, appended); !added) return added;
  }
  return Ok{};
}

// Keeps only the fields that `keep` accepts. std::erase_if keeps their original order.
Result<std::vector<FieldInfo>> kept_fields(platform::ComObject& dataset,
                                           bool (*keep)(std::string_view)) {
  Result<std::vector<FieldInfo>> fields = list_fields(dataset);
  if (!fields) return fields;
  std::erase_if(*fields, [&](const FieldInfo& field) { return !keep(field.name); });
  return fields;
}

bool preview_header_field(std::string_view name) { return listed(kPreviewHeader, name); }
bool preview_line_field(std::string_view name) { return listed(kPreviewLine, name); }

// The text of a header field after a save, or nothing.
std::optional<std::string> header_text(platform::ComObject& object, std::string_view name) {
  // Every failure, and an empty text too, gives nothing: no MainDataSet, a failed FindField, or an
  // unreadable AsString. readable_header then leaves that key out.
  Result<platform::ComRef> main = find_section(object, "MainDataSet");
  if (!main) return std::nullopt;
  Result<platform::ComRef> field =
      get_object_opt(**main, "FindField", {platform::Variant::bstr_utf8(name)});
  // A failed call and a call that returns no object both count as "no such field".
  if (!field || !*field) return std::nullopt;
  Result<std::string> text = get_string(**field, "AsString");
  if (!text || text->empty()) return std::nullopt;
  return *text;
}

// Marks the knock-off rows named by `items` (`mark_knock_off`); items that match no row are
// refused together with "These documents are not outstanding for this party: {doc_no, ...}".
Status apply_knock_off(platform::ComObject& object, const std::vector<KnockOffItem>& items) {
  // With no items, cdsKnockOff is never looked up, so record types without that section still
  // pass.
  if (items.empty()) return Ok{};
  Result<platform::ComRef> section = find_section(object, "cdsKnockOff");
  if (!section) return std::move(section).error();
  std::vector<KnockOffRequest> requests;
  requests.reserve(items.size());
  for (const KnockOffItem& item : items) {
    requests.push_back(KnockOffRequest{item.doc_no, item.amount, item.doc_type});
  }
  Result<std::vector<std::string>> unmatched = mark_knock_off(**section, requests);
  if (!unmatched) return std::move(unmatched).error();
  if (unmatched->empty()) return Ok{};
  std::string names;
  // Joins the unmatched numbers with ", ", so ["A1", "B2"] becomes "A1, B2".
  for (const std::string& number : *unmatched) names += (names.empty() ? "" : ", ") + number;
  return ToolError::input("These documents are not outstanding for this party: " + names);
}

}  // namespace

bool is_not_copied_field(std::string_view name) { return listed(kNotCopied, name); }

// CODE and DOCNO are tried independently and errors are swallowed. The result is always an object,
// possibly empty.
Json readable_header(platform::ComObject& object) {
  Json out = Json::object();
  for (const char* name : {"CODE", "DOCNO"}) {
    if (auto value = header_text(object, name)) out[name] = std::move(*value);
  }
  return out;
}

// Reads the unsaved state. The header is limited to kPreviewHeader, then the detail rows to
// kPreviewLine, walked from First to Eof. The TAXAMT values are summed and rounded with
// round_money.
Result<Json> read_preview(platform::ComObject& object, std::string_view code) {
  Result<platform::ComRef> main = find_section(object, "MainDataSet");
  if (!main) return std::move(main).error();
  Result<std::vector<FieldInfo>> header_fields = kept_fields(**main, preview_header_field);
  if (!header_fields) return std::move(header_fields).error();
  Json out = Json::object();
  out["record_type"] = std::string(code);
  out["preview"] = true;
  out["saved"] = false;
  Result<Json> header = row_to_json(**main, *header_fields);
  if (!header) return header;
  out["header"] = std::move(*header);

  Result<std::vector<std::string>> sections = list_datasets(object);
  if (!sections) return std::move(sections).error();
  // The dataset list is checked first, so a type without a detail section gives a header-only
  // preview instead of find_section's error.
  if (std::find(sections->begin(), sections->end(), "cdsDocDetail") == sections->end()) return out;

  Result<platform::ComRef> detail = find_section(object, "cdsDocDetail");
  if (!detail) return std::move(detail).error();
  Result<std::vector<FieldInfo>> line_fields = kept_fields(**detail, preview_line_field);
  if (!line_fields) return std::move(line_fields).error();
  if (Status first = call_method(**detail, "First"); !first) return std::move(first).error();
  Json lines = Json::array();
  double tax = 0;
  for (;;) {
    Result<bool> eof = get_bool(**detail, "Eof");
    if (!eof) return std::move(eof).error();
    if (*eof) break;
    Result<Json> line = row_to_json(**detail, *line_fields);
    if (!line) return line;
    // Read before the row is moved into lines. The tax is added only after Next succeeds.
    const double line_tax = number_field(*line, "TAXAMT");
    lines.push_back(std::move(*line));
    if (Status next = call_method(**detail, "Next"); !next) return std::move(next).error();
    tax += line_tax;
  }
  out["total_tax"] = round_money(tax);
  out["lines"] = std::move(lines);
  return out;
}

// Runs in order: New, header defaults, header write, copied lines, given lines, other sections,
// knock-offs, then preview or Save. Rows are added only after the header is written.
Result<Json> build_record(const RecordType& type, platform::ComObject& app, WriteObject& owner,
                          const NewRecordRequest& request, const std::optional<CopySource>& copy,
                          WriteMark& mark) {
  platform::ComObject& object = *owner;
  if (Status made = call_method(object, "New"); !made) return std::move(made).error();
  Result<platform::ComRef> main = find_section(object, "MainDataSet");
  if (!main) return std::move(main).error();

  Json working = request.fields;
  // The copy source's CODE is used only when the request gives no CODE in any case and the
  // source's CODE was text.
  if (copy && matching(working, "CODE") == nullptr && copy->source_code) {
    working["CODE"] = *copy->source_code;
  }
  if (type.kind == RecordKind::kDocument) {
    if (Status done = document_defaults(**main, working); !done) return std::move(done).error();
  }
  // Account defaults are chosen by the type code, not by kind.
  if (type.code == "GL_ACC") {
    if (Status done = account_defaults(app, working); !done) return std::move(done).error();
  }
  if (Status written = write_fields(**main, working); !written) {
    return std::move(written).error();
  }
  if (copy) {
    if (Status copied = copy_lines(object, *copy); !copied) return std::move(copied).error();
  }
  if (!request.lines.empty()) {
    if (Status added = append_rows(object, "cdsDocDetail", request.lines); !added) {
      return std::move(added).error();
    }
  }
  if (Status others = other_sections(object, request.other_sections); !others) {
    return std::move(others).error();
  }
  if (Status marked = apply_knock_off(object, request.knock_off); !marked) {
    return std::move(marked).error();
  }

  // Nothing is saved here. Documents are cancelled after the preview is read. Other kinds are not
  // cancelled in this function, and a failed preview returns before any cancel.
  if (request.preview) {
    Result<Json> preview = read_preview(object, type.code);
    if (!preview) return preview;
    if (type.kind == RecordKind::kDocument) {
      if (Status cancelled = owner.cancel(); !cancelled) return std::move(cancelled).error();
    }
    return preview;
  }

  // Save, then the record's summary. The two keys below are added only when out holds a value.
  Result<Json> out = commit_and_read(owner, Commit::kSave, mark, record_summary, readable_header);
  if (!out) return out;
  (*out)["record_type"] = std::string(type.code);
  (*out)["created"] = true;
  return out;
}

}  // namespace tallyra
