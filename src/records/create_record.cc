/*
 * Provides the create_record tool. The tool checks the request before queuing any work: the record
 * type, the knock-off amounts, fields given under two keys, and out-of-bounds lines. It then
 * queues a kSave WriteJob through answer_record_write. On the COM side, do_create_record first
 * reads an optional copy source: it opens that document, takes its header and detail rows, and
 * settles it. Only then does it get the write object and pass everything to build_record.
 */
#include <cmath>
#include <optional>
#include <string>
#include <utility>

#include "records/build_record.h"
#include "records/open_record.h"
#include "records/write_fields.h"
#include "records/write_tools.h"
#include "records/write_where.h"
#include "server/mcp_server.h"
#include "server/route.h"
#include "server/tool_result.h"
#include "tallyr/dataset.h"
#include "tallyr/member_calls.h"
#include "tallyr/write_path.h"

namespace tallyra {
namespace {

// Text shown to the tool's caller as its description.
constexpr const char* kDescription =
    "Create any record type (see list_record_types): quotations, orders, delivery orders, "
    "invoices, cash sales, debit/credit notes, purchase documents, supplier invoices and "
    "payments, journal entries, payment vouchers, receipts, stock adjustments/transfers, "
    "customers, suppliers, stock items and more. Posted through Tallyra so its own validation, "
    "numbering and GL posting apply. Check field names with describe_record_type first. Call it "
    "first with preview=true to get Tallyra's exact totals and tax without saving, show those to "
    "the user, and only call again without preview after they confirm.";

// Reads the full header row and all detail rows of the source. It refuses a source without lines.
// CopySource gets the document-type letters, DOCKEY (null when absent) and CODE, the last only
// when CODE is a string.
Status read_source(platform::ComObject& source, const RecordType& type, const CopyFrom& from,
                   CopySource& copy) {
  Result<platform::ComRef> main = find_section(source, "MainDataSet");
  if (!main) return std::move(main).error();
  Result<std::vector<FieldInfo>> fields = list_fields(**main);
  if (!fields) return std::move(fields).error();
  Result<Json> row = row_to_json(**main, *fields);
  if (!row) return std::move(row).error();
  Result<platform::ComRef> detail = find_section(source, "cdsDocDetail");
  if (!detail) return std::move(detail).error();
  Result<std::vector<Json>> lines = dataset_rows(**detail);
  if (!lines) return std::move(lines).error();
  if (lines->empty()) {
    return ToolError::input(std::string(type.label) + " " + from.doc_no +
                            " has no line items to copy");
  }
  copy.from_doc_type = std::string(doc_type_letters(type));
  const auto key = row->find("DOCKEY");
  copy.source_dockey = key == row->end() ? Json(nullptr) : *key;
  const auto code = row->find("CODE");
  if (code != row->end() && code->is_string()) copy.source_code = code->get<std::string>();
  copy.source_lines = std::move(*lines);
  return Ok{};
}

// Only document kinds can be a copy source. The source is opened by doc_no and settled after a
// successful read.
Result<CopySource> copy_source(platform::ComObject& app, const CopyFrom& from) {
  Result<const RecordType*> type = find_record_type(from.record_type);
  if (!type) return std::move(type).error();
  if ((*type)->kind != RecordKind::kDocument) {
    return ToolError::input(std::string((*type)->label) +
                            " is not a document and can't be copied from");
  }
  Result<platform::ComRef> opened = open_record(app, **type, from.doc_no);
  if (!opened) return std::move(opened).error();
  WriteObject source(std::move(*opened));
  CopySource copy;
  if (Status read = read_source(*source, **type, from, copy); !read) return std::move(read).error();
  source.settle();
  return copy;
}

// The refusal of a field given under two keys, in the header, a line or a row of another section.
std::optional<std::string> given_twice(const CreateRecordParams& params) {
  // Returns the first refusal found: header first, then lines, then each other-section list in the
  // object's order. Non-list sections are skipped here, and other_sections in build_record refuses
  // them later.
  if (auto refused = field_given_twice(params.fields)) return refused;
  if (auto refused = field_given_twice_in_rows("cdsDocDetail", params.lines)) return refused;
  if (!params.other_sections.is_object()) return std::nullopt;
  for (const auto& [name, rows] : params.other_sections.items()) {
    if (!rows.is_array()) continue;
    if (auto refused = field_given_twice_in_rows(name, rows.get_ref<const Json::array_t&>())) {
      return refused;
    }
  }
  return std::nullopt;
}

ToolFuture create_record(CreateRecordParams params, const McpServer& server) {
  Result<const RecordType*> type = find_record_type(params.record_type);
  if (!type) co_return error_result(std::move(type).error());
  for (const KnockOffItem& item : params.knock_off) {
    // `!(amount > 0)` also catches NaN, because any comparison with NaN is false. isfinite rejects
    // infinity. So 0, -5, NaN and infinity are all refused.
    if (!(item.amount > 0) || !std::isfinite(item.amount)) {
      co_return error_result(ToolError::input("Knock-off amount for " + item.doc_no +
                                              " must be a number greater than zero"));
    }
  }
  if (auto refused = given_twice(params)) co_return error_result(ToolError::input(*refused));
  if (auto refused = lines_out_of_bounds("cdsDocDetail", params.lines)) {
    co_return error_result(ToolError::input(*refused));
  }
  // Built before params is moved into the lambda.
  WhereToLook where = new_record_where(**type, params.fields);
  WriteWork work = [type = *type, params = std::move(params)](platform::ComObject& app,
                                                              WriteMark& mark) {
    return do_create_record(app, *type, params, mark);
  };
  WriteJob job{WriteVerb::kSave, std::move(where), std::move(work)};
  co_return co_await answer_record_write(server, std::move(job));
}

}  // namespace

// The copy source is read before find_write_object. A failure there returns before any new record
// is started.
Result<Json> do_create_record(platform::ComObject& app, const RecordType& type,
                              const CreateRecordParams& params, WriteMark& mark) {
  std::optional<CopySource> copy;
  if (params.copy_from) {
    Result<CopySource> read = copy_source(app, *params.copy_from);
    if (!read) return std::move(read).error();
    copy = std::move(*read);
  }
  Result<WriteObject> object = find_write_object(app, type.code);
  if (!object) return std::move(object).error();
  // Field-by-field copy of the parts that build_record uses.
  NewRecordRequest request{params.fields, params.lines, params.knock_off, params.other_sections,
                           params.preview};
  return build_record(type, app, *object, request, copy, mark);
}

// Not idempotent: each call without preview creates another record.
DeclaredTool create_record_tool() {
  return declare_tool<CreateRecordParams>({.name = "create_record",
                                           .description = kDescription,
                                           .annotations = {.read_only_hint = false,
                                                           .destructive_hint = false,
                                                           .idempotent_hint = false,
                                                           .open_world_hint = false},
                                           .permission = Permission::kWrite},
                                          create_record);
}

}  // namespace tallyra
